#include "xsession.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace xsession {

namespace {

std::vector<std::string> InheritedEnvironment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = name == "QT_QPA_PLATFORM" || name == "DISPLAY";
        for (const std::string& o : overrides)
            replaced = replaced || o.substr(0, o.find('=')) == name;
        if (!replaced)
            result.push_back(text);
    }
    for (const std::string& o : overrides)
        if (o.find('=') != std::string::npos && o.back() != '=')
            result.push_back(o);
    return result;
}

// Reads what is there on `fd` within `timeoutMs`; false at its end.
bool ReadSome(int fd, std::string& into, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0)
        return true;
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count <= 0)
        return count < 0 && errno == EINTR;
    into.append(buffer, static_cast<std::size_t>(count));
    return true;
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline)
{
    const auto end = Clock::now() + deadline;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void Child::Start(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                  const std::filesystem::path& directory, int input, int output, int extraFd)
{
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork");
    if (m_pid == 0) {
        if (input >= 0)
            ::dup2(input, STDIN_FILENO);
        if (output >= 0)
            ::dup2(output, STDOUT_FILENO);
        if (extraFd >= 0)
            ::dup2(extraFd, 3);
        // Nothing else of ours leaks into the child.
        for (int fd = 4; fd < 1024; ++fd)
            ::close(fd);
        if (extraFd < 0)
            ::close(3);
        if (::chdir(directory.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

bool Child::Running()
{
    if (m_pid < 0)
        return false;
    int status = 0;
    const int done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0)
        return true;
    m_status = status;
    m_pid = -1;
    return false;
}

int Child::Wait(std::chrono::milliseconds deadline)
{
    if (!WaitFor([this] { return !Running(); }, deadline))
        return -1;
    if (WIFEXITED(m_status))
        return WEXITSTATUS(m_status);
    return WIFSIGNALED(m_status) ? 128 + WTERMSIG(m_status) : -1;
}

void Child::Kill()
{
    if (!Running())
        return;
    ::kill(m_pid, SIGTERM);
    if (Wait(std::chrono::seconds(5)) == -1 && m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

Session::Session(bool windowManager)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // -displayfd: the server picks a free display and writes its number once it accepts clients.
    m_server.Start({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                   InheritedEnvironment({}), "/", -1, -1, ready[1]);
    ::close(ready[1]);
    std::string number;
    const auto end = Clock::now() + kDeadline;
    while (number.find('\n') == std::string::npos && Clock::now() < end) {
        if (!ReadSome(ready[0], number, 100))
            break;
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos)
        throw std::runtime_error("Xvfb did not start");
    m_display = ":" + number.substr(0, number.find('\n'));

    if (windowManager) {
        const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        m_windowManager.Start({"/usr/bin/openbox"}, Environment(), "/", devNull, devNull);
        ::close(devNull);
        // Ready once it has announced itself on the root window.
        const bool announced = WaitFor([this] {
            return Tool({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") != std::string::npos;
        });
        if (!announced)
            throw std::runtime_error("openbox did not start");
    }
}

Session::~Session()
{
    m_windowManager.Kill();
    m_server.Kill();
}

std::vector<std::string> Session::Environment() const
{
    return InheritedEnvironment({"DISPLAY=" + m_display});
}

Result Session::Tool(const std::vector<std::string>& command) const
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    Child tool;
    tool.Start(command, Environment(), "/", devNull, out[1]);
    ::close(out[1]);
    ::close(devNull);
    Result result;
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end && ReadSome(out[0], result.output, 100)) {
    }
    ::close(out[0]);
    result.exitCode = tool.Wait();
    return result;
}

std::string Session::FindWindow(const std::string& name) const
{
    const Result found = Tool({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
    return found.output.substr(0, found.output.find('\n'));
}

std::string Session::WaitForWindow(const std::string& name) const
{
    std::string window;
    WaitFor([&] { return !(window = FindWindow(name)).empty(); });
    return window;
}

bool Session::WaitUntilGone(const std::string& name) const
{
    return WaitFor([&] { return FindWindow(name).empty(); });
}

Program::Program(const Session& session, const std::filesystem::path& executable, const std::filesystem::path& directory,
                 Console console, std::vector<std::string> extraEnvironment)
{
    std::vector<std::string> environment = session.Environment();
    for (const std::string& e : extraEnvironment)
        environment.push_back(e);
    if (console == Console::Pipes) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        m_child.Start({executable.string()}, environment, directory, in[0], out[1]);
        ::close(in[0]);
        ::close(out[1]);
        m_input = in[1];
        m_output_fd = out[0];
    } else {
        int master = -1, slave = -1;
        // Line mode as a terminal has it, without echo and output processing, so that what
        // is read back is exactly what the program wrote.
        termios mode{};
        ::cfmakeraw(&mode);
        mode.c_iflag |= ICRNL;
        mode.c_lflag |= ICANON | ISIG;
        mode.c_cc[VMIN] = 1;
        if (::openpty(&master, &slave, nullptr, &mode, nullptr) != 0)
            throw std::runtime_error("openpty");
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        m_child.Start({executable.string()}, environment, directory, slave, slave);
        ::close(slave);
        m_input = master;
        m_output_fd = master;
    }
    ::signal(SIGPIPE, SIG_IGN);
}

Program::~Program()
{
    m_child.Kill();
    if (m_input >= 0)
        ::close(m_input);
    if (m_output_fd >= 0 && m_output_fd != m_input)
        ::close(m_output_fd);
}

void Program::Type(const std::string& bytes)
{
    if (::write(m_input, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write to the program");
}

void Program::CloseInput()
{
    if (m_input != m_output_fd) {
        ::close(m_input);
        m_input = -1;
    }
}

void Program::Drain(int timeoutMs)
{
    ReadSome(m_output_fd, m_output, timeoutMs);
}

bool Program::WaitForOutput(const std::string& ending)
{
    return WaitFor([&] {
        Drain(10);
        return m_output.size() >= ending.size() && m_output.compare(m_output.size() - ending.size(), ending.size(), ending) == 0;
    });
}

int Program::Wait()
{
    int code = -1;
    WaitFor([&] {
        Drain(10);
        if (m_child.Running())
            return false;
        code = m_child.Wait();
        return true;
    });
    // The rest, written out by the exit sequence, up to the end of the pipe or terminal.
    for (;;) {
        const std::size_t size = m_output.size();
        if (!ReadSome(m_output_fd, m_output, 100) || m_output.size() == size)
            break;
    }
    return code;
}

Directory::Directory()
{
    char pattern[] = "/tmp/vorla2-window-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp");
    m_path = pattern;
}

Directory::~Directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace xsession
