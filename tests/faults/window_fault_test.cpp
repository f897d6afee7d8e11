// The real program under a virtual X server: a click whose query runs out of memory shows its
// box like any other failure, and the window is usable afterwards; failed clicks do not use
// up the descriptors the window needs; a display that goes away loses no output.
#include "support/expected_dialogue.h"
#include "support/openfiles.h"
#include "support/sanitizer.h"
#include "support/scratch.h"
#include "support/xsession.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::kUnderAddressSanitizer;
using testsupport::Program;
using testsupport::ScratchDirectory;
using testsupport::Session;

const std::string kTitle = "vorla2";  // the box's title, by the title rule

long StatusField(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

TEST(WindowFaults, MemoryExhaustedInAClickThenTheNextClickWorks)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "an address-space limit cannot hold a sanitized process";
    Session session;
    ScratchDirectory directory;
    const fs::path reference = directory.Path() / "vorla.ref";
    testsupport::WriteHugeReference(reference);  // one entry whose label is a 100 MB line
    // The program keeps its own name and process: the script records its id and becomes it.
    const fs::path launcher = directory.Path() / "launch";
    {
        std::ofstream out(launcher);
        out << "#!/bin/sh\necho $$ > pid\nexec '" << VORLA2_PROGRAM << "'\n";
    }
    fs::permissions(launcher, fs::perms::owner_all);

    // A terminal for the console: each line is shown as it ends, so the test can wait for the
    // question that ends the listing.
    Program program(session, launcher, directory.Path(), Program::Console::Terminal);
    const std::string form = session.WaitForWindow("Form1");
    ASSERT_FALSE(form.empty());
    pid_t pid = 0;
    std::ifstream(directory.Path() / "pid") >> pid;
    ASSERT_GT(pid, 0);

    // Room for the window and its box, not for the line (a string of it doubles past 128 MB):
    // the limit is set once the window is up.
    const long sizeKilobytes = StatusField(pid, "VmSize");
    ASSERT_GT(sizeKilobytes, 0);
    const rlim_t bytes = static_cast<rlim_t>(sizeKilobytes + 150 * 1024) * 1024;
    const rlimit limit{bytes, bytes};
    ASSERT_EQ(::prlimit(pid, RLIMIT_AS, &limit, nullptr), 0);

    session.PressKey(form, "space");
    const std::string box = session.WaitForWindow(kTitle);
    ASSERT_FALSE(box.empty()) << "no box after running out of memory";
    ASSERT_TRUE(session.DismissBox(box));
    EXPECT_EQ(program.Output(), "");

    // The next click starts over, with a reference that fits, and lists it.
    {
        std::ofstream out(reference, std::ios::binary | std::ios::trunc);
        out << "1\r\n1\r\n1\r\nLe cerveau\r\nt5\r\nt6\r\n1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n";
    }
    program.Write("0\n2\n0\n2\nx\n");
    session.PressKey(form, "space");
    const std::string& question1 = testsupport::kQuestion1;
    const std::string listing = "tete\r\nfonctionnalite\r\nsysteme nerveux\r\nLe cerveau\r\nfonctionnalite\r\n"
                                + testsupport::kClosing;
    ASSERT_TRUE(program.WaitForOutputEnding(listing + question1)) << program.Output();
    EXPECT_TRUE(program.Output().starts_with(question1 + "la partie consideree est la :   0\r\n"));
    // The query now waits for the next answer; the program is ended with the test.
}

// With room for only 32 descriptors, twice as many failed clicks as it took to use them up
// when each kept the reference open (the box of the 21st could no longer be drawn): each
// box comes and goes, and the click after them lists.
TEST(WindowFaults, FailedClicksKeepNoDescriptor)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizers' run-time needs descriptors of its own";
    Session session;
    ScratchDirectory directory;
    directory.WriteReference("1\r\n1\r\nx\r\n");  // fails before any question, the file open
    Program program(session, VORLA2_PROGRAM, directory.Path(), Program::Console::Terminal);
    const std::string form = session.WaitForWindow("Form1");
    ASSERT_FALSE(form.empty());
    const rlimit limit{32, 32};
    ASSERT_EQ(::prlimit(program.Pid(), RLIMIT_NOFILE, &limit, nullptr), 0);

    std::size_t afterFirst = 0;
    for (int click = 1; click <= 42; ++click) {
        session.PressKey(form, "space");
        const std::string box = session.WaitForWindow(kTitle);
        ASSERT_FALSE(box.empty()) << "click " << click;
        ASSERT_TRUE(session.DismissBox(box));
        if (click == 1)
            afterFirst = testsupport::OpenFileCount(program.Pid());
    }
    EXPECT_EQ(testsupport::OpenFileCount(program.Pid()), afterFirst);

    directory.WriteReference("1\r\n1\r\n1\r\nLe cerveau\r\nt5\r\nt6\r\n1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n");
    program.Write("0\n2\n0\n2\nx\n");
    session.PressKey(form, "space");
    const std::string listing = "tete\r\nfonctionnalite\r\nsysteme nerveux\r\nLe cerveau\r\nfonctionnalite\r\n"
                                + testsupport::kClosing + testsupport::kQuestion1;
    ASSERT_TRUE(program.WaitForOutputEnding(listing)) << program.Output();
    EXPECT_EQ(program.Output(), testsupport::Dialogue(0, 2, 0) + listing);
}

// The X server goes away while the dialogue waits for an answer, standard output to a file.
// When the click then ends, Qt finds the display gone and ends the process itself: what
// standard output held is written out all the same, and the exit code is Qt's.
TEST(WindowFaults, DisplayGoneWhileTheDialogueWaitsLosesNoOutput)
{
    Session session;
    ScratchDirectory directory;
    directory.WriteReference("1\r\n1\r\n1\r\nLe cerveau\r\nt5\r\nt6\r\n1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n");
    const fs::path written = directory.Path() / "standard-output";
    testsupport::ProcessOptions options =
        session.Options({"/bin/sh", "-c", "exec \"$0\" > standard-output", VORLA2_PROGRAM});
    options.directory = directory.Path();
    options.errors = testsupport::ProcessOptions::Errors::Pipe;  // Xlib says its last word there
    testsupport::Process program(options);
    const std::string form = session.WaitForWindow("Form1");
    ASSERT_FALSE(form.empty());
    session.PressKey(form, "space");

    // The first answer; the second question then waits, most of it still in the buffer.
    program.Write("1\r\n");
    const std::string shown = testsupport::kQuestion1 + "la partie consideree est la :   1\r\n" + testsupport::kQuestion2;
    ASSERT_TRUE(testsupport::WaitFor([&] { return fs::file_size(written) == shown.size() / 128 * 128; }));
    session.KillServer();
    program.CloseInput();
    const testsupport::ProcessResult end = program.Finish();
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(testsupport::ReadAll(written), shown);
}

}  // namespace
