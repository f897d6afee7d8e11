// Faults met by the query driver as a real process: the reference file going wrong before
// or between two cycles, a line far larger than any buffer, memory running out, and a
// reader of standard output that goes away. Each case checks the code and message, and
// that the output already written is intact.
#include "support/expected_dialogue.h"
#include "support/process.h"
#include "support/sanitizer.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::Entry;
using testsupport::kUnderAddressSanitizer;
using testsupport::Process;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::RunProcess;
using testsupport::ScratchDirectory;

// How long a driver talked to step by step may take to finish once its input is closed.
constexpr std::chrono::seconds kFinishDeadline{60};

constexpr const char* kAll = "0\r\n2\r\n0\r\n2\r\n";
// The pause takes one character and the rest of its line: a bare Enter would take the next
// line too.
constexpr const char* kPause = "x\r\n";
const std::string kNothingMore = testsupport::kClosing;
constexpr const char* kEndOfInput = "EInOutError 100 Lecture au-delà de la fin de fichier\n";

const std::string kFirst = Entry(1, 1, 1, "Le cerveau", 1);
const std::string kSecond = Entry(3, 2, 0, "Le coeur", 0);

// What one cycle writes from its first question to its last question, for the answers kAll.
const std::string kQuestionsForAll = testsupport::Dialogue(0, 2, 0);

const std::string kFirstShown = "tete\r\nfonctionnalite\r\nsysteme nerveux\r\nLe cerveau\r\nfonctionnalite\r\n";
const std::string kSecondShown = "corps\r\ninterference et liaison\r\nsysteme circulatoire\r\nLe coeur\r\n"
                                 "interference et liaison\r\n";
const std::string kFirstQuestion = testsupport::kQuestion1;

// The driver with its three standard files on pipes, for a test that acts between two cycles.
Process StartDriver(const ScratchDirectory& scratch)
{
    ProcessOptions options;
    options.command = {VORLA2_QUERY};
    options.directory = scratch.Path();
    return Process(options);
}

// The driver in `scratch` with the answers kAll and nothing more, to its end.
ProcessResult RunDriverToItsEnd(const ScratchDirectory& scratch)
{
    ProcessOptions options;
    options.command = {VORLA2_QUERY};
    options.directory = scratch.Path();
    options.inputBytes = kAll;
    return RunProcess(options);
}

TEST(ReferenceFaults, CannotBeOpened)
{
    struct Case {
        const char* name;
        void (*make)(const fs::path& reference);
        std::string error;
    };
    const Case cases[] = {
        {"a directory", [](const fs::path& reference) { fs::create_directory(reference); },
         "EInOutError 5 Accès au fichier refusé\n"},
        {"a link to nothing", [](const fs::path& reference) { fs::create_symlink("absent", reference); },
         "EInOutError 2 Fichier introuvable\n"},
        {"a link to itself", [](const fs::path& reference) { fs::create_symlink("vorla.ref", reference); },
         "EInOutError 3 Nom de fichier incorrect\n"},
        // A device whose bytes never end: refused, where reading it would never stop.
        {"a link to /dev/zero", [](const fs::path& reference) { fs::create_symlink("/dev/zero", reference); },
         "EInOutError 5 Accès au fichier refusé\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        c.make(scratch.Path() / "vorla.ref");
        const ProcessResult r = RunDriverToItsEnd(scratch);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.errors, c.error);
        EXPECT_EQ(r.output, "");
    }
}

// The null device ends at once: a reference linked to it is an empty file, so a click asks its
// questions and finds nothing, exactly as with an empty vorla.ref.
TEST(ReferenceFaults, NullDeviceReadsAsAnEmptyFile)
{
    std::string outputs[2];
    for (int linked = 0; linked < 2; ++linked) {
        SCOPED_TRACE(linked ? "a link to /dev/null" : "an empty file");
        ScratchDirectory scratch;
        if (linked)
            fs::create_symlink("/dev/null", scratch.Path() / "vorla.ref");
        else
            std::ofstream(scratch.Path() / "vorla.ref");
        const ProcessResult r = RunDriverToItsEnd(scratch);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.errors, kEndOfInput);
        outputs[linked] = r.output;
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[1].substr(0, kQuestionsForAll.size() + kNothingMore.size()), kQuestionsForAll + kNothingMore);
}

TEST(InputFaults, StandardInputRefusesReads)
{
    // The first question is written whole before the read that fails.
    struct Case {
        const char* redirection;
        std::string error;
    };
    const Case cases[] = {
        {"exec \"$0\" < /", "EInOutError 5 Accès au fichier refusé\n"},      // a directory
        {"exec \"$0\" 0> /dev/null", "EInOutError 6 Erreur E/S 6\n"},  // open for writing only
    };
    ScratchDirectory scratch;
    scratch.WriteReference(kFirst);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirection);
        ProcessOptions options;
        options.command = {"/bin/sh", "-c", c.redirection, VORLA2_QUERY};
        options.directory = scratch.Path();
        const ProcessResult r = RunProcess(options);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.errors, c.error);
        EXPECT_EQ(r.output, kFirstQuestion);
    }
}

// The file changes while the second cycle's questions wait for their answers; the rewind
// that follows them opens it by name again.
TEST(ReferenceFaults, ChangedBetweenTwoCycles)
{
    struct Case {
        const char* name;
        void (*change)(const fs::path& reference, pid_t driver);
        std::string secondListing;  // what the second cycle shows after its questions
        int pauses;  // entries the second cycle lists
        std::string error;
        // The sanitizers' run-time needs descriptors of its own to check a pointer (a pipe),
        // and without them reports a sound object as broken.
        bool withoutSanitizers = false;
    };
    const Case cases[] = {
        {"removed", [](const fs::path& reference, pid_t) { fs::remove(reference); }, "", 0,
         "EInOutError 2 Fichier introuvable\n"},
        {"replaced by a new file",
         [](const fs::path& reference, pid_t) {
             testsupport::WriteAll(reference.string() + ".new", kSecond);
             fs::rename(reference.string() + ".new", reference);
         },
         kSecondShown + kNothingMore + kFirstQuestion, 1, kEndOfInput},
        {"rewritten in place",
         [](const fs::path& reference, pid_t) { testsupport::WriteAll(reference, kSecond + kFirst); },
         kSecondShown + kFirstShown + kNothingMore + kFirstQuestion, 2, kEndOfInput},
        // Standard files 0 to 2 and the reference at 3: the rewind closes 3 and may not open it
        // again.
        {"no descriptor left for it",
         [](const fs::path&, pid_t driver) {
             ProcessOptions limit;
             limit.command = {"prlimit", "--pid=" + std::to_string(driver), "--nofile=3"};
             ASSERT_EQ(RunProcess(limit).exitCode, 0);
         },
         "", 0, "EInOutError 4 Trop de fichiers ouverts\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withoutSanitizers && kUnderAddressSanitizer)
            continue;
        ScratchDirectory scratch;
        scratch.WriteReference(kFirst);
        Process driver = StartDriver(scratch);
        driver.Write(kAll);
        driver.Write(kPause);  // after the one entry
        // The next cycle's first question, longer than the 128-byte buffer, pushes the end of
        // the listing out; the rewind waits for that cycle's answers.
        ASSERT_TRUE(driver.WaitForOutput(kNothingMore)) << driver.Output();
        c.change(scratch.Path() / "vorla.ref", driver.Pid());
        driver.Write(kAll);
        for (int i = 0; i < c.pauses; ++i)
            driver.Write(kPause);
        const ProcessResult end = driver.Finish(kFinishDeadline);
        EXPECT_FALSE(end.timedOut);
        EXPECT_EQ(end.signal, 0);
        EXPECT_EQ(end.exitCode, 3);
        EXPECT_EQ(end.errors, c.error);
        EXPECT_EQ(end.output, kQuestionsForAll + kFirstShown + kNothingMore + kQuestionsForAll + c.secondListing);
    }
}

TEST(OutputFaults, ReaderGoneAfterTheFirstCycle)
{
    // What the reader took before it left is whole; the next write fails as an I/O error
    // and the process still ends by itself.
    ScratchDirectory scratch;
    scratch.WriteReference(kFirst + kSecond);
    Process driver = StartDriver(scratch);
    driver.Write(kAll);
    driver.Write(std::string(kPause) + kPause);
    const std::string firstCycle = kQuestionsForAll + kFirstShown + kSecondShown + kNothingMore;
    ASSERT_TRUE(driver.WaitForOutput(firstCycle)) << driver.Output();
    EXPECT_EQ(driver.Output().substr(0, firstCycle.size()), firstCycle);
    driver.StopReadingOutput();
    driver.Write(kAll);
    const ProcessResult end = driver.Finish(kFinishDeadline);
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, 3);
    EXPECT_EQ(end.errors, "EInOutError 232 Erreur E/S 232\n");
}

TEST(InputFaults, PipeClosedWhileAQuestionWaits)
{
    // The writer goes away in the middle of the second question, with no line end after the
    // last answer it gave.
    ScratchDirectory scratch;
    scratch.WriteReference(kFirst);
    Process driver = StartDriver(scratch);
    driver.Write("0\r\n");
    ASSERT_TRUE(driver.WaitForOutput("la partie consideree est la :   0\r\n")) << driver.Output();
    driver.Write("2");
    const ProcessResult end = driver.Finish(kFinishDeadline);
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.exitCode, 3);
    // The unended "2" is still an answer; the input ends at the third question.
    EXPECT_EQ(end.errors, kEndOfInput);
    const std::string upToThird = kQuestionsForAll.substr(0, kQuestionsForAll.find("le systeme considere"));
    EXPECT_EQ(end.output, upToThird);
}

TEST(ResourceFaults, HundredMegabyteLineIsReadWhole)
{
    ScratchDirectory scratch;
    testsupport::WriteHugeReference(scratch.Path() / "vorla.ref");
    Process driver = StartDriver(scratch);
    driver.Write(kAll);
    driver.Write(kPause);
    const ProcessResult end = driver.Finish(std::chrono::seconds(120));
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.exitCode, 3);
    EXPECT_EQ(end.errors, kEndOfInput);
    const std::string shownBefore = "tete\r\nfonctionnalite\r\nsysteme nerveux\r\n";
    const std::size_t label = end.output.find(shownBefore);
    ASSERT_NE(label, std::string::npos);
    const std::size_t start = label + shownBefore.size();
    const std::size_t stop = end.output.find("\r\n", start);
    ASSERT_NE(stop, std::string::npos);
    EXPECT_EQ(stop - start, testsupport::kHugeLabel);
    EXPECT_EQ(end.output.find_first_not_of('a', start), stop);
    EXPECT_EQ(end.output.substr(stop), "\r\nfonctionnalite\r\n" + kNothingMore + kFirstQuestion);

    // The line is held once, not once per read or per copy: a string grows by doubling,
    // but only the pages written count. The address sanitizer keeps freed blocks in
    // quarantine, so its bound is looser.
    const long lineKilobytes = static_cast<long>(testsupport::kHugeLabel / 1024);
    EXPECT_GE(end.peakMemoryKilobytes, lineKilobytes);
    EXPECT_LE(end.peakMemoryKilobytes, (kUnderAddressSanitizer ? 4 : 2) * lineKilobytes + 64 * 1024);
    RecordProperty("peak_memory_kilobytes", std::to_string(end.peakMemoryKilobytes));
}

TEST(ResourceFaults, MemoryExhaustedEndsTheQuery)
{
    // The sanitizers reserve terabytes of address space at start-up; a lowered limit stops
    // them before the query runs at all.
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "an address-space limit cannot hold a sanitized process";
    ScratchDirectory scratch;
    testsupport::WriteHugeReference(scratch.Path() / "vorla.ref");
    ProcessOptions options;
    options.command = {"prlimit", "--as=67108864", VORLA2_QUERY};
    options.directory = scratch.Path();
    options.inputBytes = kAll;
    const ProcessResult r = RunProcess(options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.errors, "EOutOfMemory 0 Mémoire insuffisante\n");
    EXPECT_EQ(r.output, "");
}

}  // namespace
