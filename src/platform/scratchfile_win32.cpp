/*
 * Creates a temporary file that vanishes with its handle, and moves blocks of bytes to and from it
 * at explicit offsets. The handle from the open is what both transfers work on, each answering
 * with a byte count and an I/O code, 0 for success. A write loops until all bytes are out or a
 * call fails, while a read makes one call and may bring fewer bytes than asked.
 */
#include "platform/scratchfile.h"

#include "platform/iocodes.h"
#include "platform/os_win32.h"

#include <windows.h>

#include <algorithm>

namespace platform {

using os::AsHandle;
using os::LastError;

namespace {

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

}  // namespace

int OpenAnonymousFile(os::FileHandle& handle)
{
    wchar_t directory[MAX_PATH + 1] = {}, name[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, directory);
    // With 0 as its number GetTempFileNameW also creates the file, hence TRUNCATE_EXISTING below
    // and the delete when the open fails.
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(directory, L"v2t", 0, name) == 0)
        return LastError();
    // Shared with no one, and deleted by the system when the last handle goes, at the latest
    // when the process ends.
    const HANDLE file = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Taken before DeleteFileW, which can change the thread's last error.
        const int error = LastError();
        ::DeleteFileW(name);
        return error;
    }
    handle = os::FromHandle(file);
    return 0;
}

// Both at an explicit offset: a synchronous handle's position moves with each, so neither
// relies on it.
os::Transfer ScratchFile::WriteAt(os::FileHandle handle, std::uint64_t offset, const char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at = At(offset + done);
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, MAXDWORD));
        if (!::WriteFile(AsHandle(handle), bytes + done, wanted, &count, &at))
            return {done, LastError()};
        // A success that moved nothing would keep the loop turning for ever.
        if (count == 0)
            return {done, iocode::kDiskFull};
        done += count;
    }
    return {done, 0};
}

os::Transfer ScratchFile::ReadAt(os::FileHandle handle, std::uint64_t offset, char* buffer, std::size_t size)
{
    OVERLAPPED at = At(offset);
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    // With an explicit offset, a read at or past the end can fail with ERROR_HANDLE_EOF; that
    // becomes 0 bytes and code 0.
    if (!::ReadFile(AsHandle(handle), buffer, wanted, &count, &at))
        return {0, ::GetLastError() == ERROR_HANDLE_EOF ? 0 : LastError()};
    return {count, 0};
}

}  // namespace platform
