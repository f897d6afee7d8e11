#include "platform/os.h"

#include "platform/iocodes.h"
#include "platform/os_win32.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace platform::os {

// The I/O error table's codes are Windows error numbers, so GetLastError() is passed on as
// it is: no mapping on this side.
static_assert(iocode::kFileNotFound == ERROR_FILE_NOT_FOUND && iocode::kPathNotFound == ERROR_PATH_NOT_FOUND
              && iocode::kAccessDenied == ERROR_ACCESS_DENIED && iocode::kInvalidHandle == ERROR_INVALID_HANDLE
              && iocode::kDeviceNotFunctioning == ERROR_GEN_FAILURE);

namespace {

constexpr std::size_t kPieceSize = 128;  // what one ReadFile asks for at most

// Windows knows its null device by name, in any directory and any case.
bool NamesTheNullDevice(const std::string& name)
{
    const std::size_t start = name.find_last_of("\\/:");
    const std::string last = name.substr(start == std::string::npos ? 0 : start + 1);
    return last.size() == 3 && std::toupper(static_cast<unsigned char>(last[0])) == 'N' &&
           std::toupper(static_cast<unsigned char>(last[1])) == 'U' &&
           std::toupper(static_cast<unsigned char>(last[2])) == 'L';
}

}  // namespace

std::wstring WideName(const std::string& name)
{
    if (name.empty())
        return {};
    const int size = static_cast<int>(name.size());
    const int length = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length == 0 || ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length) != length)
        return {};
    return wide;
}

int OpenForReading(const std::string& name, FileHandle& handle)
{
    // Others may read it while we hold it, but not write or delete it.
    const HANDLE file = ::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastError();
    // A device (CON, a port) is refused: its data may never end. NUL ends at once and reads as
    // an empty file.
    if (::GetFileType(file) == FILE_TYPE_CHAR && !NamesTheNullDevice(name)) {
        ::CloseHandle(file);
        return iocode::kAccessDenied;
    }
    handle = reinterpret_cast<FileHandle>(file);
    return 0;
}

int Close(FileHandle handle)
{
    return ::CloseHandle(AsHandle(handle)) ? 0 : LastError();
}

Transfer Read(FileHandle handle, char* buffer, std::size_t size)
{
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min(size, kPieceSize));
    if (::ReadFile(AsHandle(handle), buffer, wanted, &count, nullptr))
        return {count, 0};
    const int error = LastError();
    // A pipe whose writer has gone has simply no more data.
    if (error == ERROR_BROKEN_PIPE)
        return {0, 0};
    return {0, error};
}

Transfer Write(FileHandle handle, const char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, MAXDWORD));
        if (!::WriteFile(AsHandle(handle), buffer + done, wanted, &count, nullptr))
            return {done, LastError()};
        // Accepted without error but nothing taken: the device is full.
        if (count == 0)
            return {done, iocode::kDiskFull};
        done += count;
    }
    return {done, 0};
}

FileHandle StandardInputHandle() { return FromHandle(::GetStdHandle(STD_INPUT_HANDLE)); }

FileHandle StandardOutputHandle() { return FromHandle(::GetStdHandle(STD_OUTPUT_HANDLE)); }

int CheckUsable(FileHandle handle)
{
    if (handle == kNoHandle)
        return iocode::kInvalidHandle;
    ::SetLastError(ERROR_SUCCESS);
    if (::GetFileType(AsHandle(handle)) == FILE_TYPE_UNKNOWN && ::GetLastError() != ERROR_SUCCESS)
        return LastError();
    return 0;
}

bool IsCharacterDevice(FileHandle handle)
{
    return handle != kNoHandle && ::GetFileType(AsHandle(handle)) == FILE_TYPE_CHAR;
}

// The console in its default line mode already hands Enter on as CR LF.
bool DeliversEnterAsOneByte(FileHandle) { return false; }

// A console in its line-editing mode always ends a line at Enter.
void LetEnterEndLines(FileHandle) {}

bool CanBeReadAfterItsEnd(FileHandle handle)
{
    DWORD mode = 0;
    return handle != kNoHandle && ::GetConsoleMode(AsHandle(handle), &mode);
}

// Nothing to prepare: a write to a pipe without reader fails with an error of its own (no
// signal), and a missing standard handle shows as none, so no later open can take its place.
void PrepareProcess() {}

std::string ProgramFilePath()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A result that fills the buffer has been cut short.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool SwitchConsoleToUtf8(ConsoleCodePages& previous)
{
    DWORD mode = 0;
    if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        return false;
    previous = {::GetConsoleCP(), ::GetConsoleOutputCP()};
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    return true;
}

void RestoreConsoleCodePages(const ConsoleCodePages& pages)
{
    ::SetConsoleCP(pages.input);
    ::SetConsoleOutputCP(pages.output);
}

}  // namespace platform::os
