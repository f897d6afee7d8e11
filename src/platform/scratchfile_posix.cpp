/*
 * Opens the scratch file's nameless temporary file and moves bytes to and from it at explicit
 * offsets, without using the file position. Reads and writes interrupted by a signal are repeated.
 * A write goes on until all is written or it fails, while a read may return fewer bytes and leaves
 * the caller to ask for the rest.
 */
#include "platform/scratchfile.h"

#include "platform/errnocodes.h"
#include "platform/fatalsignals.h"
#include "platform/iocodes.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

int OpenAnonymousFile(os::FileHandle& handle)
{
    // A size limit is then a failed write, which keeps the rest in memory.
    MakeSizeLimitAWriteError();
    const char* variable = std::getenv("TMPDIR");
    const std::string directory = variable && *variable ? variable : "/tmp";
    int fd = -1;
#ifdef O_TMPFILE
    // A file that never has a name, where the file system allows it.
    do
        fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
#endif
    // Also the way on when O_TMPFILE is refused: the file has a name until the unlink, and the
    // descriptor keeps it alive after that.
    if (fd < 0) {
        std::string name = directory + "/.vorla2.XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return os::MapError(errno);
        ::unlink(name.c_str());
    }
    handle = fd;
    return 0;
}

os::Transfer ScratchFile::WriteAt(os::FileHandle handle, std::uint64_t offset, const char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pwrite(static_cast<int>(handle), bytes + done, size - done,
                                       static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        // Bytes already written are reported with the error: if 40000 of 65536 went out before the
        // disk filled, Flush advances by 40000 and keeps 25536 in its buffer.
        if (count <= 0)
            return {done, count < 0 ? os::MapError(errno) : iocode::kDiskFull};
        done += static_cast<std::size_t>(count);
    }
    return {done, 0};
}

os::Transfer ScratchFile::ReadAt(os::FileHandle handle, std::uint64_t offset, char* buffer, std::size_t size)
{
    ssize_t count;
    do
        count = ::pread(static_cast<int>(handle), buffer, size, static_cast<off_t>(offset));
    while (count < 0 && errno == EINTR);
    if (count < 0)
        return {0, os::MapError(errno)};
    return {static_cast<std::size_t>(count), 0};
}

}  // namespace platform
