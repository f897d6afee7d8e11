// Just enough of the POSIX pipe, poll and terminal calls for the shared text-file test file
// to compile for Windows. Every call fails: the tests that need them are filtered out on
// Windows and replaced by their Win32 counterparts (textfile_output_test.cpp).
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <io.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef FIONREAD
#define FIONREAD 0x541B
#endif
#ifndef POLLIN
#define POLLIN 1
struct pollfd {
    int fd;
    short events;
    short revents;
};
#endif

inline int Unavailable()
{
    errno = ENOSYS;
    return -1;
}

inline int pipe(int* ends)
{
    ends[0] = ends[1] = -1;
    return Unavailable();
}
inline int poll(pollfd*, unsigned long, int) { return Unavailable(); }
inline int ioctl(int, unsigned long, int*) { return Unavailable(); }
inline int openpty(int* master, int* slave, char*, const void*, const void*)
{
    *master = *slave = -1;
    return Unavailable();
}
