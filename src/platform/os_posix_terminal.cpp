// The terminal's Enter while the program runs. A canonical terminal without ICRNL keeps Enter's
// CR inside the line and ends none: it gets ICRNL from us, and the user's setting back at exit,
// at an ending signal and for the time the process is stopped.
#include "platform/os.h"

#include "platform/fatalsignals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform::os {

// Whatever mode the terminal is in (canonical or not, with or without ICRNL): a mode can
// change between two reads, Enter stays one byte.
bool DeliversEnterAsOneByte(FileHandle handle) { return ::isatty(static_cast<int>(handle)) == 1; }

bool CanBeReadAfterItsEnd(FileHandle handle) { return ::isatty(static_cast<int>(handle)) == 1; }

namespace {

// The terminal that got ICRNL from us, told apart from whatever may take its number later.
// Everything below that the signal handlers run is async-signal-safe.
int changedTerminal = -1;
dev_t changedDevice = 0;

bool IsTheChangedTerminal()
{
    struct stat status {};
    return changedTerminal >= 0 && ::fstat(changedTerminal, &status) == 0 && S_ISCHR(status.st_mode) &&
           status.st_rdev == changedDevice;
}

// Changing a terminal from the background stops the process (SIGTTOU): only a terminal that is
// not our controlling one, or ours with us in its foreground, is changed.
bool IsOurs(int fd)
{
    const pid_t group = ::tcgetpgrp(fd);
    return group < 0 ? errno == ENOTTY : group == ::getpgrp();
}

bool EndsLinesOnlyAtLineFeed(const termios& settings)
{
    return (settings.c_lflag & ICANON) != 0 && (settings.c_iflag & (ICRNL | IGNCR)) == 0;
}

void GiveEnterBack()
{
    if (!IsTheChangedTerminal())
        return;
    termios settings {};
    if (::tcgetattr(changedTerminal, &settings) != 0 || (settings.c_iflag & ICRNL) == 0)
        return;
    settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    // Even from the background: the user's setting matters more than the job control's stop.
    sigset_t stopOnWrite;
    sigset_t previous;
    sigemptyset(&stopOnWrite);
    sigaddset(&stopOnWrite, SIGTTOU);
    ::pthread_sigmask(SIG_BLOCK, &stopOnWrite, &previous);
    ::tcsetattr(changedTerminal, TCSANOW, &settings);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void TakeEnter(int fd)
{
    termios settings {};
    if (::tcgetattr(fd, &settings) != 0 || !EndsLinesOnlyAtLineFeed(settings) || !IsOurs(fd))
        return;
    settings.c_iflag |= ICRNL;
    ::tcsetattr(fd, TCSANOW, &settings);
}

// A stop (Ctrl-Z) gives the terminal back for the time the process is stopped; the signals that
// end the process give it back through the fatal-signal clean-ups.
void GiveEnterBackWhileStopped(int)
{
    const int savedErrno = errno;
    GiveEnterBack();
    ::raise(SIGSTOP);
    if (IsTheChangedTerminal())
        TakeEnter(changedTerminal);
    errno = savedErrno;
}

void GiveEnterBackAtExit() { GiveEnterBack(); }

void HandleSignalsThatLeaveTheTerminal()
{
    RunAtFatalSignal(GiveEnterBack);
    struct sigaction current {};
    // A signal the process was started ignoring (nohup, a background job) stays ignored.
    if (::sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction handler {};
    sigemptyset(&handler.sa_mask);
    handler.sa_handler = GiveEnterBackWhileStopped;
    handler.sa_flags = SA_RESTART;
    ::sigaction(SIGTSTP, &handler, nullptr);
}

}  // namespace

void LetEnterEndLines(FileHandle handle)
{
    const int fd = static_cast<int>(handle);
    termios settings {};
    if (::tcgetattr(fd, &settings) != 0 || !EndsLinesOnlyAtLineFeed(settings) || !IsOurs(fd))
        return;
    // One terminal at a time: the standard input's.
    if (fd != changedTerminal && IsTheChangedTerminal())
        return;
    if (fd != changedTerminal) {
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            return;
        static const bool handled = [] {
            HandleSignalsThatLeaveTheTerminal();
            return std::atexit(GiveEnterBackAtExit) == 0;
        }();
        (void)handled;
        changedDevice = status.st_rdev;
        changedTerminal = fd;
    }
    TakeEnter(fd);
}

}  // namespace platform::os
