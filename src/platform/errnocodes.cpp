#include "platform/errnocodes.h"

#include "platform/iocodes.h"

#include <cerrno>
#include <unistd.h>

namespace platform::os {

int MapErrno(int error)
{
    using namespace iocode;
    switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kNotEnoughMemory;
    case ENOSPC: return kDiskFull;
    default: return kDeviceNotFunctioning;
    }
}

int HandOutOrClose(int fd, int error, FileHandle& handle)
{
    if (error != 0) {
        ::close(fd);
        return error;
    }
    handle = fd;
    return 0;
}

}  // namespace platform::os
