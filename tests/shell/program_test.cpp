// The real program under a virtual X server with a window manager: a window at its place, real
// clicks and keys, the console on a pipe or a terminal, the box, the end and the exit code.
#include "support/expected_dialogue.h"
#include "support/form.h"
#include "support/scratch.h"
#include "support/xsession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using testsupport::Program;
using testsupport::ScratchDirectory;
using testsupport::Session;

const fs::path kProgram = VORLA2_PROGRAM;
const fs::path kFixtures = VORLA2_FIXTURES;
const std::string kTitle = "vorla2";  // the title rule on the program file "vorla2"

const std::string kCerveau =
    "tete\r\nfonctionnalite\r\nsysteme nerveux\r\nle cerveau commande les nerfs\r\nfonctionnalite\r\n";
const std::string kBiceps =
    "bras\r\ninterference et liaison\r\nsysteme musculaire\r\nle biceps plie le bras\r\ninterference et liaison\r\n";

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

int Field(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    return at == std::string::npos ? -100000 : std::stoi(text.substr(at + label.size()));
}

// The client area, as the X server has it.
Geometry ClientGeometry(const Session& session, const std::string& window)
{
    const std::string info = session.Tool({"/usr/bin/xwininfo", "-id", window}).output;
    return {Field(info, "Absolute upper-left X:"), Field(info, "Absolute upper-left Y:"), Field(info, "Width:"),
            Field(info, "Height:")};
}

// The window manager's frame around it: left, right, top, bottom.
std::vector<int> FrameExtents(const Session& session, const std::string& window)
{
    std::string text = session.Tool({"/usr/bin/xprop", "-id", window, "_NET_FRAME_EXTENTS"}).output;
    std::vector<int> extents;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return extents;
    std::istringstream values(text.substr(equals + 1));
    std::string value;
    while (std::getline(values, value, ','))
        extents.push_back(std::stoi(value));
    return extents;
}

std::string ActiveWindow(const Session& session)
{
    const std::string active = session.Tool({"/usr/bin/xdotool", "getactivewindow"}).output;
    return active.substr(0, active.find('\n'));
}

bool Fitted(const Session& session, const std::string& window)
{
    const Geometry client = ClientGeometry(session, window);
    const std::vector<int> frame = FrameExtents(session, window);
    return frame.size() == 4 && client.width + frame[0] + frame[1] == form::kForm1.width
        && client.height + frame[2] + frame[3] == form::kForm1.height;
}

std::string FocusedWindow(const Session& session)
{
    const std::string focused = session.Tool({"/usr/bin/xdotool", "getwindowfocus"}).output;
    return focused.substr(0, focused.find('\n'));
}

// The program in a directory of its own holding `fixture` as vorla.ref (none when empty).
struct Running {
    Running(const Session& session, const std::string& fixture, Program::Console console,
            std::vector<std::string> environment = {}, std::vector<std::string> unset = {})
        : program((Prepare(fixture), session), kProgram, directory.Path(), console, std::move(environment),
                  std::move(unset))
    {
        form = session.WaitForWindow("Form1");
        // As a user would, wait until the window has its final size and the input focus.
        ready = !form.empty() && testsupport::WaitFor([&] { return Fitted(session, form) && FocusedWindow(session) == form; });
    }

    int Prepare(const std::string& fixture)
    {
        if (!fixture.empty())
            fs::copy_file(kFixtures / fixture, directory.Path() / "vorla.ref");
        return 0;
    }

    ScratchDirectory directory;
    Program program;
    std::string form;
    bool ready = false;
};

// The box's text is drawn, not a property; a screenshot of it is kept for whoever wants to look.
void SaveScreenshot(const Session& session, const std::string& name)
{
    const fs::path dir = fs::path(VORLA2_SCREENSHOTS);
    fs::create_directories(dir);
    session.Tool({"/usr/bin/import", "-window", "root", (dir / (name + ".png")).string()});
}

TEST(Window, OpensWithItsFrameAtThePlaceAndSizeAndWritesNothing)
{
    Session session;
    Running run(session, "vorla.ref", Program::Console::Pipes);
    ASSERT_TRUE(run.ready);
    // The frame is known once the window is mapped; the client is fitted into it right after.
    Geometry client;
    std::vector<int> frame;
    const bool fitted = testsupport::WaitFor([&] {
        client = ClientGeometry(session, run.form);
        frame = FrameExtents(session, run.form);
        return frame.size() == 4 && client.width + frame[0] + frame[1] == form::kForm1.width
            && client.height + frame[2] + frame[3] == form::kForm1.height;
    });
    ASSERT_TRUE(fitted) << client.width << "x" << client.height;
    EXPECT_EQ(client.x - frame[0], form::kForm1.left);
    EXPECT_EQ(client.y - frame[2], form::kForm1.top);
    EXPECT_GT(frame[2], 0);  // openbox did draw a title bar
    EXPECT_EQ(ActiveWindow(session), run.form);
    SaveScreenshot(session, "window");

    session.Tool({"/usr/bin/wmctrl", "-c", "Form1"});
    EXPECT_EQ(run.program.Finish().exitCode, 0);
    EXPECT_EQ(run.program.Output(), "");
}

TEST(Window, AMouseClickRunsTheQueryWithAnswersFromAPipe)
{
    Session session;
    Running run(session, "vorla.ref", Program::Console::Pipes);
    ASSERT_TRUE(run.ready);
    // Redirected input is taken byte for byte: each line ends with CR LF.
    run.program.Write("1\r\n1\r\n1\r\n1\r\n\r\n");
    run.program.CloseInput();
    session.ClickButton1(run.form);

    // The second cycle's first answer meets the end of the input.
    const std::string box = session.WaitForWindow(kTitle);
    ASSERT_FALSE(box.empty());
    SaveScreenshot(session, "box-end-of-input");
    ASSERT_TRUE(session.DismissBox(box));
    // The program makes the form active again once the box has gone.
    EXPECT_TRUE(testsupport::WaitFor([&] { return ActiveWindow(session) == run.form; }))
        << ActiveWindow(session);

    session.Tool({"/usr/bin/wmctrl", "-c", "Form1"});
    EXPECT_EQ(run.program.Finish().exitCode, 0);
    // On a pipe the last piece is written out by the exit sequence.
    EXPECT_EQ(run.program.Output(), Dialogue(1, 1, 1) + kCerveau + kClosing + kQuestion1);
}

TEST(Window, SpaceRunsTheQueryOnATerminalAndAWordGivesABox)
{
    Session session;
    Running run(session, "vorla.ref", Program::Console::Terminal);
    ASSERT_TRUE(run.ready);
    session.PressKey(run.form, "space");
    ASSERT_TRUE(run.program.WaitForOutputEnding(kQuestion1));
    // On a terminal Enter arrives as LF; each line shows as soon as it ends.
    run.program.Write("0\n");
    ASSERT_TRUE(run.program.WaitForOutputEnding("L'etude effectuee porte-t-elle sur\r\n" + kKinds));
    run.program.Write("2\n0\n2\n");
    ASSERT_TRUE(run.program.WaitForOutputEnding(kCerveau));
    // A pause on an empty line takes a second Enter: the character read is the line end's CR.
    run.program.Write("\n\n");
    ASSERT_TRUE(run.program.WaitForOutputEnding(kBiceps)) << run.program.Output();
    run.program.Write("x\n");
    ASSERT_TRUE(run.program.WaitForOutputEnding(kClosing + kQuestion1));
    EXPECT_EQ(run.program.Output(), Dialogue(0, 2, 0) + kCerveau + kBiceps + kClosing + kQuestion1);
    EXPECT_EQ(session.FindWindow(kTitle), "");

    run.program.Write("deux\n");
    const std::string box = session.WaitForWindow(kTitle);
    ASSERT_FALSE(box.empty());
    SaveScreenshot(session, "box-word");
    ASSERT_TRUE(session.DismissBox(box));
    // The program makes the form active again once the box has gone.
    EXPECT_TRUE(testsupport::WaitFor([&] { return ActiveWindow(session) == run.form; }))
        << ActiveWindow(session);

    // The window is usable again: Alt+F4 closes it and ends the program.
    session.PressKey(run.form, "alt+F4");
    EXPECT_EQ(run.program.Finish().exitCode, 0);
    EXPECT_EQ(run.program.Output(), Dialogue(0, 2, 0) + kCerveau + kBiceps + kClosing + kQuestion1);
}

// Ctrl-D ends the click that meets it; the next click waits for, and reads, what is typed.
TEST(Window, AfterCtrlDOnTheTerminalTheNextClickReadsNewAnswers)
{
    Session session;
    Running run(session, "vorla.ref", Program::Console::Terminal);
    ASSERT_TRUE(run.ready);
    session.PressKey(run.form, "space");
    ASSERT_TRUE(run.program.WaitForOutputEnding(kQuestion1));
    run.program.Write("\x04");
    std::string box = session.WaitForWindow(kTitle);
    ASSERT_FALSE(box.empty());
    ASSERT_TRUE(session.DismissBox(box));

    session.PressKey(run.form, "space");
    ASSERT_TRUE(run.program.WaitForOutputEnding(kQuestion1 + kQuestion1));
    run.program.Write("0\n2\n0\n2\n");
    ASSERT_TRUE(run.program.WaitForOutputEnding(kCerveau)) << run.program.Output();
    EXPECT_EQ(session.FindWindow(kTitle), "");
    run.program.Write("x\ny\n\x04");
    box = session.WaitForWindow(kTitle);
    ASSERT_FALSE(box.empty());
    ASSERT_TRUE(session.DismissBox(box));

    session.PressKey(run.form, "alt+F4");
    EXPECT_EQ(run.program.Finish().exitCode, 0);
    EXPECT_EQ(run.program.Output(), kQuestion1 + Dialogue(0, 2, 0) + kCerveau + kBiceps + kClosing + kQuestion1);
}

// A program file whose title comes out empty (".Cache": nothing before the first dot) gives the
// box an empty caption, not the program's name that Qt puts in a window without a title.
TEST(Window, AnEmptyTitleGivesTheBoxAnEmptyCaption)
{
    Session session;
    ScratchDirectory directory;  // no vorla.ref: a click gives "Fichier introuvable"
    const fs::path program = directory.Path() / ".Cache";
    fs::copy_file(kProgram, program);
    Program running(session, program, directory.Path(), Program::Console::Pipes);
    const std::string form = session.WaitForWindow("Form1");
    ASSERT_FALSE(form.empty());
    ASSERT_TRUE(testsupport::WaitFor([&] { return Fitted(session, form) && FocusedWindow(session) == form; }));
    session.ClickButton1(form);

    // The box is the program's other visible window.
    const auto box = [&] {
        const std::string pid = std::to_string(running.Pid());
        std::istringstream windows(session.Tool({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", pid}).output);
        for (std::string window; std::getline(windows, window);) {
            if (!window.empty() && window != form)
                return window;
        }
        return std::string();
    };
    std::string found;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(found = box()).empty(); }));
    SaveScreenshot(session, "box-empty-title");
    // What the window manager draws in the title bar: one zero-width space, nothing visible.
    const std::string caption = session.Tool({"/usr/bin/xprop", "-id", found, "_NET_WM_NAME"}).output;
    EXPECT_EQ(caption, "_NET_WM_NAME(UTF8_STRING) = \"\xE2\x80\x8B\"\n");
    EXPECT_TRUE(session.DismissBox(found));
    EXPECT_TRUE(testsupport::WaitFor([&] { return box().empty(); }));

    session.Tool({"/usr/bin/wmctrl", "-c", "Form1"});
    EXPECT_EQ(running.Finish().exitCode, 0);
    EXPECT_EQ(running.Output(), "");
}

// Started from a terminal as the README's commands start it, as root with no runtime
// directory, or with one that Qt finds wrong: nothing on the terminal until the click.
struct RuntimeDirectoryCase {
    const char* name;
    bool wrongMode;  // else unset
};

void PrintTo(const RuntimeDirectoryCase& c, std::ostream* out) { *out << c.name; }

class OrdinaryStart : public testing::TestWithParam<RuntimeDirectoryCase> {};

TEST_P(OrdinaryStart, WritesNothingBeforeTheFirstClick)
{
    Session session;
    ScratchDirectory runtime;
    fs::permissions(runtime.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                        | fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::string> environment;
    std::vector<std::string> unset;
    if (GetParam().wrongMode)
        environment.push_back("XDG_RUNTIME_DIR=" + runtime.Path().string());
    else
        unset.push_back("XDG_RUNTIME_DIR");
    Running run(session, "vorla.ref", Program::Console::Terminal, environment, unset);
    ASSERT_TRUE(run.ready);
    session.PressKey(run.form, "space");
    ASSERT_TRUE(run.program.WaitForOutputEnding(kQuestion1));
    EXPECT_EQ(run.program.Output(), kQuestion1);
}

INSTANTIATE_TEST_SUITE_P(Table, OrdinaryStart, testing::Values(
    RuntimeDirectoryCase{"RuntimeDirectoryUnset", false},
    RuntimeDirectoryCase{"RuntimeDirectoryOfTheWrongMode", true}),
    [](const testing::TestParamInfo<RuntimeDirectoryCase>& info) { return std::string(info.param.name); });

class EnterKeys : public testing::TestWithParam<const char*> {};

TEST_P(EnterKeys, StartTheQueryAgainAfterEachBox)
{
    Session session;
    Running run(session, "", Program::Console::Pipes);  // no vorla.ref: each query fails at once
    ASSERT_TRUE(run.ready);
    for (int click = 0; click < 2; ++click) {
        session.PressKey(run.form, GetParam());
        const std::string box = session.WaitForWindow(kTitle);
        ASSERT_FALSE(box.empty()) << "click " << click;
        if (click == 0)
            SaveScreenshot(session, std::string("box-missing-file-") + GetParam());
        ASSERT_TRUE(session.DismissBox(box));
    }
    session.Tool({"/usr/bin/wmctrl", "-c", "Form1"});
    EXPECT_EQ(run.program.Finish().exitCode, 0);
    EXPECT_EQ(run.program.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterKeys, testing::Values("Return", "KP_Enter", "space"));

// Start-up failures: the report on standard output, exit code 1, no window.
struct StartupCase {
    const char* name;
    std::vector<std::string> environment;
    std::string classAndModule;
    std::string message;
};

void PrintTo(const StartupCase& c, std::ostream* out) { *out << c.name; }

class StartupFailure : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupFailure, IsReportedOnStandardOutputWithExitCode1)
{
    // No server is needed for these: the program is started without one.
    ScratchDirectory directory;
    testsupport::ProcessOptions options;
    options.command = {kProgram.string()};
    options.directory = directory.Path();
    options.input = testsupport::ProcessOptions::Input::Null;
    options.unset = {"DISPLAY", "QT_QPA_PLATFORM"};
    options.environment = GetParam().environment;
    const testsupport::ProcessResult result = testsupport::RunProcess(options);
    EXPECT_EQ(result.exitCode, 1);
    const std::string& output = result.output;

    // "Exception <class> dans le module <module> à <eight hex digits>." LF, the message, CR LF.
    const std::string head = "Exception " + GetParam().classAndModule + " à ";
    ASSERT_EQ(output.substr(0, head.size()), head) << output;
    const std::string offset = output.substr(head.size(), 8);
    EXPECT_EQ(offset.find_first_not_of("0123456789ABCDEF"), std::string::npos) << output;
    ASSERT_EQ(output.substr(head.size() + 8, 2), ".\n") << output;
    ASSERT_GE(output.size(), head.size() + 12);
    EXPECT_EQ(output.substr(output.size() - 2), "\r\n");
    const std::string message = output.substr(head.size() + 10, output.size() - head.size() - 12);
    if (!GetParam().message.empty()) {
        EXPECT_EQ(message, GetParam().message);
    } else {
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find("\r\n"), std::string::npos);
        EXPECT_EQ(message.back(), '.');
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StartupFailure, testing::Values(
    StartupCase{"NoDisplaySet", {}, "EDisplayError dans le module vorla2",
                "Aucun affichage : DISPLAY n'est pas défini."},
    StartupCase{"NoServer", {"DISPLAY=:64999"}, "EDisplayError dans le module vorla2",
                "Impossible de se connecter à l'affichage :64999."},
    // Qt's own fatal start-up message, for a platform the program did not check.
    StartupCase{"UnknownPlatform", {"QT_QPA_PLATFORM=nowhere"}, "Exception dans le module libQt6Gui.so.6", ""}),
    [](const testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

}  // namespace
