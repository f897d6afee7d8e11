#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

void ThrowIf(bool failed, const char* what)
{
    if (failed)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void CloseIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Ours, less the names taken out and those the options set.
std::vector<std::string> ChildEnvironment(const ProcessOptions& options)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = NameOf(text);
        const bool dropped = std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end()
            || std::any_of(options.environment.begin(), options.environment.end(),
                           [&](const std::string& set) { return NameOf(set) == name; });
        if (!dropped)
            result.push_back(text);
    }
    result.insert(result.end(), options.environment.begin(), options.environment.end());
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A terminal in its usual line mode (Enter as LF, Ctrl-D ends the input, Ctrl-C interrupts),
// but without echo and without output processing, so what the program writes is read back
// byte for byte.
termios TerminalMode()
{
    termios mode{};
    mode.c_iflag = ICRNL;
    mode.c_oflag = 0;
    mode.c_cflag = CS8 | CREAD;
    mode.c_lflag = ICANON | ISIG;
    mode.c_cc[VEOF] = 4;
    mode.c_cc[VINTR] = 3;
    mode.c_cc[VMIN] = 1;
    ::cfsetspeed(&mode, B38400);
    return mode;
}

void Redirect(int from, int to)
{
    if (from != to) {
        ::dup2(from, to);
        ::close(from);
    }
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void Become(const ProcessOptions& options, int input, int output, int errors, int terminal, char** argv,
                         char** envp)
{
    using Input = ProcessOptions::Input;
    using Output = ProcessOptions::Output;
    // As a shell starts it: a program that must survive a reader that has gone ignores SIGPIPE
    // itself, and the tests see that it does.
    ::signal(SIGPIPE, SIG_DFL);
    if (terminal >= 0) {
        // Its own session, with the terminal as its controlling terminal, as a shell gives it.
        ::setsid();
        ::ioctl(terminal, TIOCSCTTY, 0);
    }
    if (errors >= 0)
        ::dup2(errors, STDERR_FILENO);
    switch (options.input) {
    case Input::Pipe: ::dup2(input, STDIN_FILENO); break;
    case Input::Null: Redirect(::open("/dev/null", O_RDONLY), STDIN_FILENO); break;
    case Input::Closed: ::close(STDIN_FILENO); break;
    case Input::Terminal: ::dup2(terminal, STDIN_FILENO); break;
    }
    switch (options.output) {
    case Output::Pipe:
    case Output::PipeClosedEarly: ::dup2(output, STDOUT_FILENO); break;
    case Output::Null: Redirect(::open("/dev/null", O_WRONLY), STDOUT_FILENO); break;
    case Output::Closed: ::close(STDOUT_FILENO); break;
    case Output::DevFull: Redirect(::open("/dev/full", O_WRONLY), STDOUT_FILENO); break;
    case Output::Terminal: ::dup2(terminal, STDOUT_FILENO); break;
    }
    if (options.errors == ProcessOptions::Errors::Terminal)
        ::dup2(terminal, STDERR_FILENO);
    if (options.descriptor3 == 3)
        ::fcntl(3, F_SETFD, 0);
    else if (options.descriptor3 >= 0)
        ::dup2(options.descriptor3, 3);
    // Nothing else of ours leaks into it.
    for (int fd = options.descriptor3 >= 0 ? 4 : 3; fd < 1024; ++fd)
        ::close(fd);
    if (::chdir(options.directory.c_str()) != 0)
        ::_exit(126);
    ::execvpe(argv[0], argv, envp);
    ::_exit(127);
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

Process::Process(const ProcessOptions& options)
{
    using Input = ProcessOptions::Input;
    using Output = ProcessOptions::Output;
    // Our own writes to a process that has ended must fail, not end the test.
    ::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> words = options.command;
    std::vector<std::string> environment = ChildEnvironment(options);
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(environment);

    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    int terminal = -1;
    if (options.input == Input::Terminal) {
        termios mode = TerminalMode();
        if (options.terminalWithoutIcrnl)
            mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
        ThrowIf(::openpty(&m_input, &terminal, nullptr, &mode, nullptr) != 0, "openpty");
        ::fcntl(m_input, F_SETFD, FD_CLOEXEC);
        ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
        m_terminal = true;
        if (options.output == Output::Terminal)
            m_outputEnd = m_input;
    }
    if (options.input == Input::Pipe)
        ThrowIf(::pipe2(inPipe, O_CLOEXEC) != 0, "pipe");
    if (options.output == Output::Pipe || options.output == Output::PipeClosedEarly)
        ThrowIf(::pipe2(outPipe, O_CLOEXEC) != 0, "pipe");
    if (options.errors == ProcessOptions::Errors::Pipe)
        ThrowIf(::pipe2(errPipe, O_CLOEXEC) != 0, "pipe");

    m_pid = ::fork();
    ThrowIf(m_pid < 0, "fork");
    if (m_pid == 0)
        Become(options, inPipe[0], outPipe[1], errPipe[1], terminal, argv.data(), envp.data());

    m_exitHandle = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    CloseIfOpen(terminal);
    CloseIfOpen(inPipe[0]);
    CloseIfOpen(outPipe[1]);
    CloseIfOpen(errPipe[1]);
    if (options.input == Input::Pipe)
        m_input = inPipe[1];
    if (options.output == Output::PipeClosedEarly)
        CloseIfOpen(outPipe[0]);
    else if (outPipe[0] >= 0)
        m_outputEnd = outPipe[0];
    m_errorsEnd = errPipe[0];
    // Written a piece at a time while its output is read, so neither side waits on the other.
    if (m_input >= 0)
        ::fcntl(m_input, F_SETFL, ::fcntl(m_input, F_GETFL) | O_NONBLOCK);
}

Process::~Process()
{
    Kill();
    if (m_outputEnd == m_input)
        m_outputEnd = -1;
    CloseIfOpen(m_input);
    CloseIfOpen(m_outputEnd);
    CloseIfOpen(m_errorsEnd);
    CloseIfOpen(m_exitHandle);
}

bool Process::TerminalHasIcrnl() const
{
    termios mode{};
    return m_terminal && ::tcgetattr(m_input, &mode) == 0 && (mode.c_iflag & ICRNL) != 0;
}

void Process::Send(std::string_view bytes)
{
    m_queued.append(bytes);
}

void Process::Write(std::string_view bytes)
{
    Send(bytes);
    const auto until = Clock::now() + kDeadline;
    while (m_written < m_queued.size()) {
        if (m_input < 0 || Clock::now() >= until)
            throw std::runtime_error("write to the process");
        Pump(until);
    }
}

void Process::CloseInput()
{
    if (m_terminal)
        return;
    CloseIfOpen(m_input);
}

void Process::StopReadingOutput()
{
    if (!m_terminal)
        CloseIfOpen(m_outputEnd);
}

bool Process::WaitForOutput(std::string_view text, std::chrono::milliseconds deadline)
{
    const auto until = Clock::now() + deadline;
    while (m_output.find(text) == std::string::npos) {
        if (m_outputEnd < 0 || Clock::now() >= until)
            return false;
        Pump(until);
    }
    return true;
}

bool Process::WaitForOutputEnding(std::string_view ending, std::chrono::milliseconds deadline)
{
    const auto until = Clock::now() + deadline;
    while (!std::string_view(m_output).ends_with(ending)) {
        if (m_outputEnd < 0 || Clock::now() >= until)
            return false;
        Pump(until);
    }
    return true;
}

bool Process::Running()
{
    Reap(false);
    return !m_ended;
}

void Process::Reap(bool wait)
{
    if (m_ended || m_pid <= 0)
        return;
    if (::wait4(m_pid, &m_status, wait ? 0 : WNOHANG, &m_usage) == m_pid)
        m_ended = true;
}

void Process::Kill()
{
    if (!Running())
        return;
    ::kill(m_pid, SIGTERM);
    pollfd exit{m_exitHandle, POLLIN, 0};
    ::poll(&exit, 1, 5000);
    if (Running())
        ::kill(m_pid, SIGKILL);
    Reap(true);
}

void Process::WriteQueued()
{
    const ssize_t count = ::write(m_input, m_queued.data() + m_written, m_queued.size() - m_written);
    if (count > 0)
        m_written += static_cast<std::size_t>(count);
    else if (count < 0 && errno != EAGAIN && errno != EINTR) {
        // The reader has gone: nothing more can be written.
        if (m_outputEnd == m_input)
            m_outputEnd = -1;
        CloseIfOpen(m_input);
    }
}

bool Process::ReadFrom(int& fd)
{
    char buffer[65536];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
        (fd == m_errorsEnd ? m_errors : m_output).append(buffer, static_cast<std::size_t>(count));
        return true;
    }
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    // The end of a pipe; a terminal whose last user has gone reports an error instead.
    if (fd == m_input)
        m_input = -1;
    CloseIfOpen(fd);
    return false;
}

bool Process::Pump(Clock::time_point until)
{
    const bool writing = m_input >= 0 && m_written < m_queued.size();
    std::vector<pollfd> fds;
    if (m_outputEnd >= 0)
        fds.push_back({m_outputEnd, static_cast<short>(POLLIN | (writing && m_input == m_outputEnd ? POLLOUT : 0)), 0});
    if (m_errorsEnd >= 0)
        fds.push_back({m_errorsEnd, POLLIN, 0});
    if (writing && m_input != m_outputEnd)
        fds.push_back({m_input, POLLOUT, 0});
    if (!m_ended && m_exitHandle >= 0)
        fds.push_back({m_exitHandle, POLLIN, 0});
    if (fds.empty())
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(left, 0))) <= 0)
        return false;
    bool moved = false;
    for (const pollfd& entry : fds) {
        if (entry.revents == 0)
            continue;
        if (entry.fd == m_exitHandle) {
            Reap(false);
        } else if (entry.fd == m_outputEnd || entry.fd == m_errorsEnd) {
            if ((entry.revents & POLLOUT) && m_input >= 0 && m_written < m_queued.size()) {
                const std::size_t before = m_written;
                WriteQueued();
                moved = moved || m_written != before;
            }
            if (entry.revents & (POLLIN | POLLHUP | POLLERR))
                moved = ReadFrom(entry.fd == m_outputEnd ? m_outputEnd : m_errorsEnd) || moved;
        } else if (entry.fd == m_input) {
            const std::size_t before = m_written;
            WriteQueued();
            moved = moved || m_written != before;
        }
    }
    return moved;
}

ProcessResult Process::Finish(std::chrono::milliseconds deadline)
{
    ProcessResult result;
    const auto until = Clock::now() + deadline;
    while (!m_ended) {
        if (m_written == m_queued.size())
            CloseInput();
        if (Clock::now() >= until) {
            ::kill(m_pid, SIGKILL);
            Reap(true);
            result.timedOut = true;
            break;
        }
        Pump(until);
    }
    CloseInput();
    // The rest of what it wrote, up to the end of each pipe or of the terminal; a process it
    // left behind may hold them open, so not for long.
    const auto drained = Clock::now() + std::chrono::seconds(2);
    while ((m_outputEnd >= 0 || m_errorsEnd >= 0) && Clock::now() < drained)
        Pump(drained);
    if (WIFEXITED(m_status))
        result.exitCode = WEXITSTATUS(m_status);
    else if (WIFSIGNALED(m_status))
        result.signal = WTERMSIG(m_status);
    result.output = m_output;
    result.errors = m_errors;
    result.peakMemoryKilobytes = m_usage.ru_maxrss;
    return result;
}

ProcessResult RunProcess(const ProcessOptions& options)
{
    Process process(options);
    process.Send(options.inputBytes);
    return process.Finish(options.deadline);
}

}  // namespace testsupport
