// In a web page every file is the page's memory: the records stay in ours, which is the same.
#include "platform/scratchfile.h"

#include "platform/iocodes.h"

namespace platform {

int OpenAnonymousFile(os::FileHandle&) { return iocode::kAccessDenied; }

os::Transfer ScratchFile::WriteAt(os::FileHandle, std::uint64_t, const char*, std::size_t)
{
    return {0, iocode::kAccessDenied};
}

os::Transfer ScratchFile::ReadAt(os::FileHandle, std::uint64_t, char*, std::size_t)
{
    return {0, iocode::kAccessDenied};
}

}  // namespace platform
