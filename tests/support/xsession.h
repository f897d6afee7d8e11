// Black-box support: a virtual X server with a window manager, the real program started in it
// with a pipe or a pseudo-terminal for its console, and the X tools that drive it. Every process
// started here is ended by its id when its owner goes, so no server outlives a test.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace xsession {

using Clock = std::chrono::steady_clock;
inline constexpr std::chrono::seconds kDeadline{20};

// Polls `done` every few milliseconds until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDeadline);

struct Result {
    int exitCode = -1;
    std::string output;
};

class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    void Start(const std::vector<std::string>& command, const std::vector<std::string>& environment,
               const std::filesystem::path& directory, int input, int output, int extraFd = -1);
    bool Running();
    // Waits for the end; -1 when the deadline passed, 128 + n after signal n.
    int Wait(std::chrono::milliseconds deadline = kDeadline);
    void Kill();
    int Pid() const { return m_pid; }

private:
    int m_pid = -1;
    int m_status = -1;
};

// Xvfb on a free display number, with openbox; both ended with the session.
class Session {
public:
    explicit Session(bool windowManager = true);
    ~Session();
    const std::string& Display() const { return m_display; }
    std::vector<std::string> Environment() const;

    // Runs an X tool to its end and returns its exit code and standard output.
    Result Tool(const std::vector<std::string>& command) const;
    // The id of the first visible window whose name is exactly `name`, or "" when none.
    std::string FindWindow(const std::string& name) const;
    std::string WaitForWindow(const std::string& name) const;
    bool WaitUntilGone(const std::string& name) const;

private:
    Child m_server;
    Child m_windowManager;
    std::string m_display;
};

// The program under test, with its console on a pipe pair or on a pseudo-terminal.
class Program {
public:
    enum class Console { Pipes, Terminal };

    Program(const Session& session, const std::filesystem::path& executable, const std::filesystem::path& directory,
            Console console, std::vector<std::string> extraEnvironment = {});
    ~Program();

    void Type(const std::string& bytes);
    void CloseInput();
    // Everything read so far from its standard output.
    const std::string& Output() const { return m_output; }
    bool WaitForOutput(const std::string& ending);
    // Waits for the end, collecting the rest of the output.
    int Wait();

private:
    void Drain(int timeoutMs);

    Child m_child;
    int m_input = -1;
    int m_output_fd = -1;
    std::string m_output;
};

// A directory of its own, removed at the end.
class Directory {
public:
    Directory();
    ~Directory();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace xsession
