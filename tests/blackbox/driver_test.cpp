// The query driver as a real process: real files, pipes, a pseudo-terminal, failing devices.
#include "support/process.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

using testsupport::Entry;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::RunProcess;
using testsupport::ScratchDirectory;

// Two entries that differ in every code: the head, nervous system, functional; and the trunk,
// circulatory system, interference. Answers 0, 2, 0, 2 list both, and 1, 2, 1, 2 list only the
// first.
const std::string kTwoEntries = Entry(1, 1, 1, "Le cerveau", 1) + Entry(3, 2, 0, "Le coeur", 0);

// Overwrites the command and directory in its own copy of the options, so a test that needs
// another command must call RunProcess itself.
ProcessResult RunDriver(const ScratchDirectory& scratch, ProcessOptions options)
{
    options.command = {VORLA2_QUERY};
    options.directory = scratch.Path();
    return RunProcess(options);
}

// The dialogue starts again after each listing, so running out of input is how a healthy run ends:
// this message with exit code 3.
constexpr const char* kEndOfInput = "EInOutError 100 Lecture au-delà de la fin de fichier\n";

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(Driver, PipedAnswersListEveryEntryThenEndOfInputStopsIt)
{
    ScratchDirectory scratch;
    scratch.WriteReference(kTwoEntries);
    ProcessOptions options;
    // Four answers select everything, then x and y release the pauses after the two entries. The
    // next cycle asks its first question and meets the end of input, hence two "Quelle partie du
    // corps" below.
    options.inputBytes = "0\r\n2\r\n0\r\n2\r\nx\r\ny\r\n";
    const ProcessResult r = RunDriver(scratch, options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.errors, kEndOfInput);
    EXPECT_EQ(Count(r.output, "Quelle partie du corps"), 2u);
    // The trailing "corps" already belongs to the second entry, which shows that the listing went
    // on after the first pause.
    EXPECT_NE(r.output.find("Le cerveau\r\nfonctionnalite\r\ncorps\r\n"), std::string::npos);
    EXPECT_NE(r.output.find("Le coeur\r\ninterference et liaison\r\nJe ne connais rien d'autres\r\n"), std::string::npos);
    // Nothing is lost at exit: the output ends with the first question of the next cycle.
    EXPECT_TRUE(r.output.ends_with("          0 tout le corps\r\n"));
}

TEST(Driver, EndOfInputNeverSpins)
{
    // Empty input, closed input, and input that ends in mid-dialogue: all end at once.
    ScratchDirectory scratch;
    scratch.WriteReference(kTwoEntries);
    for (auto input : {ProcessOptions::Input::Null, ProcessOptions::Input::Closed, ProcessOptions::Input::Pipe}) {
        ProcessOptions options;
        options.input = input;
        // The pipe answers two questions and ends at the third; the other two kinds of input carry
        // no bytes at all.
        options.inputBytes = input == ProcessOptions::Input::Pipe ? "0\r\n2\r\n" : "";
        const ProcessResult r = RunDriver(scratch, options);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 3);
        // With no descriptor 0 the read itself fails, which gives code 6; an empty input opens
        // properly and reports its end with code 100.
        if (input == ProcessOptions::Input::Closed)
            EXPECT_EQ(r.errors, "EInOutError 6 Erreur E/S 6\n");
        else
            EXPECT_EQ(r.errors, kEndOfInput);
    }
}

TEST(Driver, OutputFailures)
{
    ScratchDirectory scratch;
    scratch.WriteReference(kTwoEntries);
    struct Case {
        ProcessOptions::Output output;
        const char* error;
    };
    // Each way of losing the output has its own code: no descriptor at all, a device that is
    // always full, and a pipe whose reader has left.
    for (const Case& c : {Case{ProcessOptions::Output::Closed, "EInOutError 103 Erreur E/S 103\n"},
                          Case{ProcessOptions::Output::DevFull, "EInOutError 101 Disque plein\n"},
                          Case{ProcessOptions::Output::PipeClosedEarly, "EInOutError 232 Erreur E/S 232\n"}}) {
        ProcessOptions options;
        options.output = c.output;
        options.inputBytes = "0\r\n2\r\n0\r\n2\r\n";
        const ProcessResult r = RunDriver(scratch, options);
        EXPECT_FALSE(r.timedOut);
        // A write to a pipe without a reader raises SIGPIPE, which kills by default. The driver
        // must instead get the error back, report it and exit with 3.
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.errors, c.error);
    }
}

// The reference is read before the first question, so a bad one must leave standard output empty.
// The first run has no file in the scratch directory; the second has one.
TEST(Driver, ReferenceFailuresShowNothing)
{
    ScratchDirectory scratch;
    ProcessOptions options;
    options.inputBytes = "0\r\n";
    ProcessResult r = RunDriver(scratch, options);
    EXPECT_EQ(r.errors, "EInOutError 2 Fichier introuvable\n");
    EXPECT_EQ(r.output, "");

    // Two good entries come before the malformed number, and still nothing is shown: the error
    // must surface before the dialogue begins, not when the listing reaches it.
    scratch.WriteReference(kTwoEntries + "3abc\r\n");
    r = RunDriver(scratch, options);
    EXPECT_EQ(r.errors, "EInOutError 106 Saisie numérique incorrecte\n");
    EXPECT_EQ(r.output, "");
}

TEST(Driver, UnreadableReferenceGivesCodeFive)
{
    ScratchDirectory scratch;
    scratch.WriteReference(kTwoEntries);
    std::filesystem::permissions(scratch.Path() / "vorla.ref", std::filesystem::perms::none);
    ProcessOptions options;
    // File permissions do not stop root, so the test would find a readable file. The scratch
    // directory is opened to all because the substitute user must still be able to enter it.
    if (::geteuid() == 0) {
        // Root reads anything: run as an unprivileged user instead.
        std::filesystem::permissions(scratch.Path(), std::filesystem::perms::all);
        options.command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", VORLA2_QUERY};
    } else {
        options.command = {VORLA2_QUERY};
    }
    options.directory = scratch.Path();
    const ProcessResult r = RunProcess(options);
    EXPECT_EQ(r.errors, "EInOutError 5 Accès au fichier refusé\n");
}

TEST(Driver, WriterHoldingTheLockKeepsTheReferenceOut)
{
    ScratchDirectory scratch;
    scratch.WriteReference(kTwoEntries);
    // A flock lock belongs to the open file description. The driver opens the file by name and
    // gets a description of its own, so it conflicts with this lock although the test is its
    // parent process.
    const int writer = ::open((scratch.Path() / "vorla.ref").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    // The lock is held for the whole run, so the driver has to give up with code 32 rather than
    // wait for the release.
    const ProcessResult r = RunDriver(scratch, {});
    EXPECT_EQ(r.errors, "EInOutError 32 Erreur E/S 32\n");
    ::close(writer);
}

TEST(Driver, TerminalDialogue)
{
    ScratchDirectory scratch;
    scratch.WriteReference(kTwoEntries);
    ProcessOptions options;
    options.input = ProcessOptions::Input::Terminal;
    options.output = ProcessOptions::Output::Terminal;
    // Enter arrives as LF and counts as a line end. The first pause takes a bare Enter and
    // then one more line; the second takes "x". Ctrl-D then ends the input.
    options.inputBytes = "1\n2\n1\n2\n\nsuite\n\x04";
    const ProcessResult r = RunDriver(scratch, options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.errors, kEndOfInput);
    EXPECT_NE(r.output.find("la partie consideree est la :   1\r\n"), std::string::npos);
    // Answers 1, 2, 1, 2 leave out "Le coeur", so the closing line follows the first entry
    // directly.
    EXPECT_NE(r.output.find("Le cerveau\r\nfonctionnalite\r\nJe ne connais rien d'autres\r\n"), std::string::npos);
    EXPECT_EQ(Count(r.output, "Quelle partie du corps"), 2u);
}

// A terminal without ICRNL (stty -icrnl) keeps Enter's CR inside a canonical line: the driver
// gives it ICRNL while it runs, so each Enter ends an answer, and the user's setting back when
// it ends, at the end of its input as at Ctrl-C.
TEST(Driver, EnterEndsAnswersOnATerminalWithoutIcrnl)
{
    for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "Ctrl-C" : "Ctrl-D");
        ScratchDirectory scratch;
        scratch.WriteReference(kTwoEntries);
        ProcessOptions options;
        options.command = {VORLA2_QUERY};
        options.directory = scratch.Path();
        options.input = ProcessOptions::Input::Terminal;
        options.output = ProcessOptions::Output::Terminal;
        options.terminalWithoutIcrnl = true;
        // Process is used instead of RunProcess because the test types in step with the output and
        // looks at the terminal after the driver has ended.
        testsupport::Process driver(options);
        // The terminal translates CR as it arrives. An Enter sent before the driver has turned
        // ICRNL on would stay a CR inside the line, so nothing is typed until the first question
        // is out.
        ASSERT_TRUE(driver.WaitForOutput("0 tout le corps\r\n")) << driver.Output();
        for (const char* answer : {"1\r", "2\r", "1\r", "2\r"})
            driver.Write(answer);
        // Once the entry is shown the driver is at its pause, so both endings start from the same
        // point.
        ASSERT_TRUE(driver.WaitForOutput("Le cerveau\r\nfonctionnalite\r\n")) << driver.Output();
        // Ctrl-C becomes SIGINT in the terminal. In the other case x and Enter release the pause
        // first, because Ctrl-D signals the end of input only at the start of a line.
        driver.Write(interrupted ? "\x03" : "x\r\x04");
        const ProcessResult r = driver.Finish();
        EXPECT_FALSE(r.timedOut);
        if (interrupted) {
            // The driver must still die of the signal, as a shell expects, and not turn it into an
            // ordinary exit code.
            EXPECT_EQ(r.signal, SIGINT);
        } else {
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.errors, kEndOfInput);
        }
        // Checked after Finish, since the setting comes back only as the driver ends.
        EXPECT_FALSE(driver.TerminalHasIcrnl());
    }
}

}  // namespace
