/*
 * Runs a command as a child process with its standard files on three pipes, so that a caller can
 * alternate writes with waits for output. Waiting and finishing both read through Pump, which
 * serves the output and error pipes together so that the child does not stall on a full one while
 * the other is awaited. Received text accumulates from the start, and a descriptor of -1 marks a
 * pipe as closed. Finish comes last: it reaps the child and gives up its pid.
 */
#include "dialogue_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace faults {

namespace {

void ThrowIf(bool failed, const char* what)
{
    if (failed)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The -1 makes a repeated call harmless and tells the reading loops that this pipe has ended.
void CloseIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

DialogueProcess::DialogueProcess(const std::vector<std::string>& command, const std::filesystem::path& directory)
{
    int in[2], out[2], err[2];
    // Close-on-exec matters for the input: a child that kept its own copy of the write end would
    // never see the end of its input. The dup2 copies do not inherit the flag.
    ThrowIf(::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0, "pipe");
    m_pid = ::fork();
    ThrowIf(m_pid < 0, "fork");
    if (m_pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (::chdir(directory.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    m_input = in[1];
    m_outputPipe = out[0];
    m_errorsPipe = err[0];
    // Our own writes to a process that has ended must fail, not end the test.
    ::signal(SIGPIPE, SIG_IGN);
}

DialogueProcess::~DialogueProcess()
{
    // Finish leaves -1 here, so a pid already reaped, which the system may reuse, is not
    // signalled.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    CloseIfOpen(m_input);
    CloseIfOpen(m_outputPipe);
    CloseIfOpen(m_errorsPipe);
}

void DialogueProcess::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_input, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        ThrowIf(n < 0, "write to the process");
        // A pipe may accept only part of the bytes; the loop sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool DialogueProcess::Pump(std::chrono::steady_clock::time_point until)
{
    pollfd fds[2] = {{m_outputPipe, POLLIN, 0}, {m_errorsPipe, POLLIN, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // A deadline already past is clamped to 0, because poll takes a negative timeout as waiting
    // forever.
    const int ready = ::poll(fds, 2, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready <= 0)
        return false;
    bool any = false;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
        // Poll ignores negative descriptors, and reports a hang-up even though only POLLIN was
        // asked for; the read then returns 0 and the pipe is closed.
        if (fds[i].fd < 0 || fds[i].revents == 0)
            continue;
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
            (i == 0 ? m_output : m_errorText).append(buffer, static_cast<std::size_t>(n));
            any = true;
        } else {
            CloseIfOpen(i == 0 ? m_outputPipe : m_errorsPipe);
        }
    }
    return any || m_outputPipe >= 0 || m_errorsPipe >= 0;
}

bool DialogueProcess::WaitForOutput(std::string_view text, std::chrono::seconds deadline)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (m_output.find(text) == std::string::npos) {
        if (m_outputPipe < 0 || std::chrono::steady_clock::now() >= until)
            return false;
        Pump(until);
    }
    return true;
}

void DialogueProcess::StopReadingOutput() { CloseIfOpen(m_outputPipe); }

void DialogueProcess::CloseInput() { CloseIfOpen(m_input); }

Ending DialogueProcess::Finish(std::chrono::seconds deadline)
{
    // The child must see the end of its input, or it could wait for an answer until the deadline.
    CloseInput();
    Ending ending;
    const auto until = std::chrono::steady_clock::now() + deadline;
    while ((m_outputPipe >= 0 || m_errorsPipe >= 0) && std::chrono::steady_clock::now() < until)
        Pump(until);
    int status = 0;
    rusage usage {};
    pid_t done = 0;
    // wait4 also returns the child's own resource usage, the source of the peak memory.
    while ((done = ::wait4(m_pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < until) {
        pollfd none {};
        ::poll(&none, 0, 10);  // the pipes are closed: only the exit is left to come
    }
    if (done == 0) {
        ending.timedOut = true;
        ::kill(m_pid, SIGKILL);
        ::wait4(m_pid, &status, 0, &usage);
    }
    m_pid = -1;
    if (WIFEXITED(status))
        ending.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        ending.signal = WTERMSIG(status);
    ending.output = m_output;
    ending.errors = m_errorText;
    ending.peakMemoryKilobytes = usage.ru_maxrss;
    return ending;
}

}  // namespace faults
