// Test support: a virtual X server with a window manager, the X tools that drive it, and the
// real program started in it with a pipe or a pseudo-terminal for its console. Every process
// started here is ended by its id when its owner goes, so no server outlives a test.
#pragma once

#include "support/process.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Xvfb on a free display number, with openbox; both ended with the session.
class Session {
public:
    explicit Session(bool windowManager = true);
    const std::string& Display() const { return m_display; }

    // Options for a process that runs on this display, whatever display or Qt platform the
    // tests themselves were given.
    ProcessOptions Options(std::vector<std::string> command) const;
    // Runs an X tool to its end; its standard error is kept in the result.
    ProcessResult Tool(const std::vector<std::string>& command) const;
    // The id of the first visible window whose name is exactly `name`, or "" when none.
    std::string FindWindow(const std::string& name) const;
    std::string WaitForWindow(const std::string& name) const;
    bool WaitUntilGone(const std::string& name) const;

    // What a person does, through the keyboard and the pointer (XTEST): clicks Button1 at the
    // centre the form description gives it in `form`; presses `key` once `window` is active,
    // to whichever of its controls has the focus; dismisses the box `box` with its OK (Return,
    // the key of its only, focused button), false when it is still shown at the deadline.
    void ClickButton1(const std::string& form) const;
    void PressKey(const std::string& window, const std::string& key) const;
    bool DismissBox(const std::string& box) const;
    // Kills the X server, as when the display goes away under its clients.
    void KillServer();

private:
    // Maps a probe window and waits a little for the window manager to take it.
    bool ManagesAWindow() const;

    std::string m_display;
    // Declared after the display: started once it is known, ended before the server.
    std::unique_ptr<Process> m_server;
    std::unique_ptr<Process> m_windowManager;
};

// The program under test on the session's display, with its console on a pipe pair (its
// standard error then the test's own) or on a pseudo-terminal that has all three, as when a
// user starts it from a terminal.
class Program : public Process {
public:
    enum class Console { Pipes, Terminal };

    // `environment` is added to the test's own, less the names in `unset`.
    Program(const Session& session, const std::filesystem::path& executable, const std::filesystem::path& directory,
            Console console, std::vector<std::string> environment = {}, std::vector<std::string> unset = {});

private:
    static ProcessOptions OptionsFor(const Session& session, const std::filesystem::path& executable,
                                     const std::filesystem::path& directory, Console console,
                                     std::vector<std::string> environment, std::vector<std::string> unset);
};

}  // namespace testsupport
