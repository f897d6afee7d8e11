#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

void ThrowIf(bool failed, const char* what)
{
    if (failed)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

[[noreturn]] void Exec(const ProcessOptions& options)
{
    if (::chdir(options.directory.c_str()) != 0)
        ::_exit(126);
    for (const std::string& variable : options.environment)
        ::putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> argv;
    for (const std::string& word : options.command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void Redirect(int from, int to)
{
    if (from != to) {
        ::dup2(from, to);
        ::close(from);
    }
}

}  // namespace

ProcessResult RunProcess(const ProcessOptions& options)
{
    using Input = ProcessOptions::Input;
    using Output = ProcessOptions::Output;
    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    ThrowIf(::pipe2(errPipe, O_CLOEXEC) != 0, "pipe");
    if (options.input == Input::Pipe)
        ThrowIf(::pipe2(inPipe, O_CLOEXEC) != 0, "pipe");
    if (options.output == Output::Pipe || options.output == Output::PipeClosedEarly)
        ThrowIf(::pipe2(outPipe, O_CLOEXEC) != 0, "pipe");

    int terminal = -1;
    pid_t pid;
    if (options.input == Input::Terminal) {
        // A terminal in its usual line mode, but without echo and without output
        // processing, so what the program writes is seen byte for byte.
        termios mode{};
        mode.c_iflag = ICRNL;
        mode.c_oflag = 0;
        mode.c_cflag = CS8 | CREAD;
        mode.c_lflag = ICANON | ISIG;
        mode.c_cc[VEOF] = 4;
        mode.c_cc[VINTR] = 3;
        mode.c_cc[VMIN] = 1;
        cfsetspeed(&mode, B38400);
        pid = ::forkpty(&terminal, nullptr, &mode, nullptr);
    } else {
        pid = ::fork();
    }
    ThrowIf(pid < 0, "fork");

    if (pid == 0) {
        ::dup2(errPipe[1], 2);
        switch (options.input) {
        case Input::Pipe: Redirect(inPipe[0], 0); break;
        case Input::Null: Redirect(::open("/dev/null", O_RDONLY), 0); break;
        case Input::Closed: ::close(0); break;
        case Input::Terminal: break;
        }
        switch (options.output) {
        case Output::Pipe:
        case Output::PipeClosedEarly: Redirect(outPipe[1], 1); break;
        case Output::Closed: ::close(1); break;
        case Output::DevFull: Redirect(::open("/dev/full", O_WRONLY), 1); break;
        case Output::Terminal: break;
        }
        Exec(options);
    }

    ProcessResult result;
    ::close(errPipe[1]);
    if (inPipe[0] >= 0)
        ::close(inPipe[0]);
    if (outPipe[1] >= 0)
        ::close(outPipe[1]);
    if (options.output == Output::PipeClosedEarly) {
        ::close(outPipe[0]);
        outPipe[0] = -1;
    }

    int inputFd = options.input == Input::Terminal ? terminal : inPipe[1];
    int outputFd = options.input == Input::Terminal ? terminal : outPipe[0];
    std::size_t written = 0;
    if (inputFd >= 0 && inputFd != terminal && options.inputBytes.empty()) {
        ::close(inputFd);
        inputFd = -1;
    }
    if (inputFd >= 0)
        ::fcntl(inputFd, F_SETFL, ::fcntl(inputFd, F_GETFL) | O_NONBLOCK);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
    int status = 0;
    bool exited = false;
    int errFd = errPipe[0];
    char buffer[65536];
    for (;;) {
        if (!exited && ::waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        // Once the program has exited, collect what its pipes still hold, then stop.
        std::vector<pollfd> fds;
        if (outputFd >= 0)
            fds.push_back({outputFd, POLLIN, 0});
        if (errFd >= 0)
            fds.push_back({errFd, POLLIN, 0});
        const bool wantWrite = inputFd >= 0 && written < options.inputBytes.size() && !exited;
        if (wantWrite && inputFd != outputFd)
            fds.push_back({inputFd, POLLOUT, 0});
        else if (wantWrite)
            fds[0].events |= POLLOUT;
        if (fds.empty() && exited)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline && !exited) {
            ::kill(pid, SIGKILL);
            result.timedOut = true;
            ::waitpid(pid, &status, 0);
            exited = true;
            continue;
        }
        const int ready = ::poll(fds.data(), fds.size(), exited ? 0 : 20);
        if (ready <= 0) {
            if (exited)
                break;
            continue;
        }
        for (const pollfd& entry : fds) {
            if (entry.revents & POLLOUT) {
                const auto count = ::write(entry.fd, options.inputBytes.data() + written, options.inputBytes.size() - written);
                if (count > 0)
                    written += static_cast<std::size_t>(count);
                if (written == options.inputBytes.size() && entry.fd != terminal) {
                    ::close(inputFd);
                    inputFd = -1;
                }
            }
            if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
                const auto count = ::read(entry.fd, buffer, sizeof buffer);
                if (count > 0) {
                    (entry.fd == errFd ? result.errors : result.output).append(buffer, static_cast<std::size_t>(count));
                } else {
                    ::close(entry.fd);
                    if (entry.fd == errFd)
                        errFd = -1;
                    if (entry.fd == outputFd)
                        outputFd = -1;
                    if (entry.fd == inputFd)
                        inputFd = -1;
                }
            }
        }
    }
    for (int fd : {inputFd, outputFd, errFd})
        if (fd >= 0)
            ::close(fd);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

}  // namespace testsupport
