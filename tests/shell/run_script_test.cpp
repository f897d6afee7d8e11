// The README's run command as a person runs it: `bash scripts/run.sh` in a terminal, answers
// typed line by line. Without a display run.sh starts a virtual one and clicks for the person;
// with one, the program starts in that terminal and the person clicks.
#include "support/expected_dialogue.h"
#include "support/expected_listing.h"
#include "support/scratch.h"
#include "support/shipped_entries.h"
#include "support/xsession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using namespace std::chrono_literals;

const fs::path kSource = VORLA2_SOURCE_DIR;
// run.sh may have the program to build first.
constexpr auto kFirstQuestionDeadline = std::chrono::milliseconds(240s);

ProcessOptions RunScript()
{
    ProcessOptions options;
    options.command = {"bash", "scripts/run.sh"};
    options.directory = kSource;
    options.input = ProcessOptions::Input::Terminal;
    options.output = ProcessOptions::Output::Terminal;
    options.unset = {"DISPLAY", "QT_QPA_PLATFORM"};
    options.deadline = kFirstQuestionDeadline;
    return options;
}

// What the listing shows of the shipped entries for the answers 1, 1, 1, 1: head, functionality,
// nervous system, functionality; in file order.
std::vector<std::string> ListedForOnes()
{
    std::vector<std::string> listed;
    for (const touslesorganes::etudie& e : ListedEntries(ReadEntries(kSource / "data/vorla.ref"), {1, 1, 1, 1}))
        listed.push_back("tete\r\nfonctionnalite\r\nsysteme nerveux\r\n" + e.libelle + "\r\nfonctionnalite\r\n");
    return listed;
}

// Types the four answers 1 as a person does, each once its question is on the screen. The
// first takes a person a moment to read: meanwhile run.sh watches for a box that is not there
// yet, which is no reason for it to stop (it once ended there, taking vorla2 with it). Nothing
// shows that moment's end but the clock.
void AnswerOnes(Process& run)
{
    ASSERT_TRUE(run.WaitForOutputEnding(kQuestion1, kFirstQuestionDeadline)) << run.Output() << run.Errors();
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(run.Running()) << run.Errors();
    run.Write("1\r");
    ASSERT_TRUE(run.WaitForOutputEnding(kQuestion2));
    run.Write("1\r");
    ASSERT_TRUE(run.WaitForOutputEnding(kQuestion3));
    run.Write("1\r");
    ASSERT_TRUE(run.WaitForOutputEnding(kQuestion4));
    run.Write("1\r");
}

TEST(RunScript, WithoutADisplayClicksForThePersonAndSavesTheBoxOfTheError)
{
    const std::vector<std::string> listed = ListedForOnes();
    ASSERT_GE(listed.size(), 2u);

    Process run(RunScript());
    AnswerOnes(run);
    // Each entry, and a pause after it: a letter then Enter, or Enter twice.
    std::string listing;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        listing += listed[i];
        ASSERT_TRUE(run.WaitForOutputEnding(listed[i])) << run.Output();
        run.Write(i % 2 == 0 ? "s\r" : "\r\r");
    }
    ASSERT_TRUE(run.WaitForOutputEnding(kClosing + kQuestion1)) << run.Output();
    run.Write("un\r");

    const ProcessResult result = run.Finish();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, Dialogue(1, 1, 1) + listing + kClosing + kQuestion1);

    // It said what goes on, and where the box went.
    EXPECT_NE(result.errors.find("no display"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("the questions are asked here, in this terminal"), std::string::npos);
    EXPECT_NE(result.errors.find("Ctrl-C ends at once"), std::string::npos);
    const std::string saying = "the box is in ";
    const std::size_t at = result.errors.find(saying);
    ASSERT_NE(at, std::string::npos) << result.errors;
    const fs::path shot = result.errors.substr(at + saying.size(), result.errors.find('\n', at) - at - saying.size());
    EXPECT_EQ(shot.extension(), ".png");
    EXPECT_EQ(ReadAll(shot).substr(0, 8), "\x89PNG\r\n\x1a\n") << shot;
    fs::remove(shot);
    // And what the box says, read from the box itself (its caption is the program's title).
    EXPECT_NE(result.errors.find("run.sh: the box, captioned \"vorla2\", says: Saisie numérique incorrecte.\n"),
              std::string::npos)
        << result.errors;
}

TEST(RunScript, WithADisplayStartsTheProgramInThatTerminal)
{
    const std::vector<std::string> listed = ListedForOnes();
    ASSERT_FALSE(listed.empty());

    Session session;
    ProcessOptions options = RunScript();
    options.unset = {"QT_QPA_PLATFORM"};
    options.environment = {"DISPLAY=" + session.Display()};
    Process run(options);
    // Built, started and shown: the person clicks.
    std::string form;
    ASSERT_TRUE(WaitFor([&] { return !(form = session.FindWindow("Form1")).empty(); }, kFirstQuestionDeadline))
        << run.Errors();
    session.ClickButton1(form);
    AnswerOnes(run);
    ASSERT_TRUE(run.WaitForOutputEnding(listed[0])) << run.Output();

    // Ctrl-D at the pause: the rest of the listing, question 1 again, and the box; OK; the
    // window closed as a person closes it.
    run.Write("\x04");
    ASSERT_TRUE(run.WaitForOutputEnding(listed.back() + kClosing + kQuestion1)) << run.Output();
    const std::string box = session.WaitForWindow("vorla2");
    ASSERT_FALSE(box.empty());
    ASSERT_TRUE(session.DismissBox(box));
    session.PressKey(form, "alt+F4");

    const ProcessResult result = run.Finish();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.errors.find("click Button1"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("no display"), std::string::npos) << result.errors;
}

}  // namespace
