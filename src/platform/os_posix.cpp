#include "platform/os.h"

#include "platform/errnocodes.h"
#include "platform/iocodes.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

// The table's codes are Windows error numbers; errno values are mapped onto them so that a
// raw errno, whose numbers collide with the table's, never shows. Beyond the codes the web
// page's file system reports too (errnocodes.h): those of disks, pipes and locks.
int MapError(int error)
{
    using namespace iocode;
    switch (error) {
    case EROFS: return kWriteProtected;
    case EWOULDBLOCK: return kSharingViolation;  // a writer holds the file
    case ETXTBSY: return kSharingViolation;
    case EDQUOT: return kDiskFull;
    case EINVAL: return kInvalidParameter;
    case EFBIG: return kFileTooLarge;
    case EPIPE: return kPipeClosing;
    case EIO: return kDeviceError;
    default: return MapErrno(error);
    }
}

namespace {

// A descriptor left non-blocking by whoever started us must not make us spin: wait for it.
bool WaitUntilReady(int fd, short events)
{
    pollfd entry{static_cast<int>(fd), events, 0};
    while (poll(&entry, 1, -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The null device ends at once: it reads as an empty file.
bool IsNullDevice(const struct stat& status)
{
    struct stat null {};
    return S_ISCHR(status.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           status.st_rdev == null.st_rdev;
}

// What is refused as a file to read: a directory, and a device, whose data may never end.
bool IsRefused(const struct stat& status)
{
    return S_ISDIR(status.st_mode) || (S_ISCHR(status.st_mode) && !IsNullDevice(status)) ||
           S_ISBLK(status.st_mode);
}

}  // namespace

int OpenForReading(const std::string& name, FileHandle& handle)
{
    // A device is refused before it is opened: opening one may act on it. The open's own
    // check below still catches a device put in its place meanwhile.
    struct stat named {};
    if (::stat(name.c_str(), &named) == 0 && IsRefused(named))
        return iocode::kAccessDenied;
    // O_NONBLOCK only so that opening a FIFO cannot hang; it is cleared again below.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return MapError(errno);
    struct stat status {};
    int error = 0;
    if (::fstat(fd, &status) != 0)
        error = MapError(errno);
    else if (IsRefused(status))
        error = iocode::kAccessDenied;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = MapError(errno);
    // Readers share; a writer that honours locks holds it exclusively and keeps us out.
    else if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno != ENOLCK && errno != EINVAL)
        error = MapError(errno);
    return HandOutOrClose(fd, error, handle);
}

int Close(FileHandle handle)
{
    return ::close(static_cast<int>(handle)) == 0 || errno == EINTR ? 0 : MapError(errno);
}

Transfer Read(FileHandle handle, char* buffer, std::size_t size)
{
    const int fd = static_cast<int>(handle);
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count >= 0)
            return {static_cast<std::size_t>(count), 0};
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilReady(fd, POLLIN))
            continue;
        return {0, MapError(errno)};
    }
}

Transfer Write(FileHandle handle, const char* buffer, std::size_t size)
{
    const int fd = static_cast<int>(handle);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::write(fd, buffer + done, size - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilReady(fd, POLLOUT))
            continue;
        return {done, count < 0 ? MapError(errno) : iocode::kDeviceNotFunctioning};
    }
    return {done, 0};
}

namespace {
bool startedWithout[3] = {false, false, false};
}

FileHandle StandardInputHandle() { return startedWithout[STDIN_FILENO] ? kNoHandle : STDIN_FILENO; }

FileHandle StandardOutputHandle() { return startedWithout[STDOUT_FILENO] ? kNoHandle : STDOUT_FILENO; }

int CheckUsable(FileHandle handle)
{
    if (handle == kNoHandle)
        return iocode::kInvalidHandle;
    return ::fcntl(static_cast<int>(handle), F_GETFD) < 0 ? MapError(errno) : 0;
}

bool IsCharacterDevice(FileHandle handle)
{
    struct stat status {};
    return ::fstat(static_cast<int>(handle), &status) == 0 && S_ISCHR(status.st_mode);
}

void PrepareProcess()
{
    std::signal(SIGPIPE, SIG_IGN);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // Opens take the lowest free number, so this lands on `fd`. O_PATH: it reads and
        // writes nothing.
        const int placeholder = ::open("/dev/null", O_PATH);
        startedWithout[fd] = placeholder == fd;
        if (placeholder >= 0 && placeholder != fd)
            ::close(placeholder);
    }
}

std::string ProgramFilePath()
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length <= 0)
            return {};
        // A result that fills the buffer may have been cut short.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A terminal takes the bytes as they are, in the locale's character set.
bool SwitchConsoleToUtf8(ConsoleCodePages&) { return false; }

void RestoreConsoleCodePages(const ConsoleCodePages&) {}

}  // namespace platform::os
