// The output file's steps on Windows, through the wide (...W) functions, so that a target's
// final path, which may hold any character, is used as the system gives it.
#include "platform/outputfile.h"

#include "platform/iocodes.h"
#include "platform/os_win32.h"

#include <windows.h>

#include <system_error>

namespace platform {

using os::AsHandle;
using os::FromHandle;
using os::LastError;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The attributes a replacing file takes over; read-only is refused before, the others
// (directory, compressed, encrypted, reparse point) are the file system's to set.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::uint64_t FromFileTime(const FILETIME& time)
{
    return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// A name beside `target`, ".NAME.XXXXXXXX", different at each call.
std::filesystem::path NameBeside(const std::filesystem::path& target)
{
    static unsigned counter = ::GetCurrentProcessId() * 2654435761u ^ static_cast<unsigned>(::GetTickCount64());
    std::wstring suffix = L".";
    const unsigned number = ++counter;
    for (int shift = 28; shift >= 0; shift -= 4)
        suffix += L"0123456789abcdef"[(number >> shift) & 0xfu];
    return target.parent_path() / (L"." + target.filename().native() + suffix);
}

std::wstring FinalPath(HANDLE file)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

}  // namespace

void OutputFile::PrepareForWriting() {}

int OutputFile::Inspect(const std::string& name, Target& target)
{
    const std::wstring wide = os::WideName(name);
    if (wide.empty())
        return ERROR_INVALID_NAME;
    // Opened to be written first: a pipe's instance is taken once, by the handle that writes
    // into it. A file Windows will not let us write (read-only, a directory, held by a reader
    // that shares no writing, the input among them) is opened again to be looked at only.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD writeError = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (writeError == ERROR_ACCESS_DENIED || writeError == ERROR_SHARING_VIOLATION)
        file = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const int error = LastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return error;
        // The name is there, but what it names is not: a link to nothing.
        WIN32_FIND_DATAW found {};
        const HANDLE search = ::FindFirstFileW(wide.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
            ::FindClose(search);
        target.kind = search != INVALID_HANDLE_VALUE ? Target::Kind::LinkToNothing : Target::Kind::New;
        std::error_code failed;
        target.path = std::filesystem::absolute(wide, failed);
        return failed ? ERROR_INVALID_NAME : 0;
    }
    // A device (NUL, CON) or a pipe is written into, never replaced.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        if (writeError != ERROR_SUCCESS) {
            ::CloseHandle(file);
            return static_cast<int>(writeError);
        }
        target.kind = Target::Kind::Other;
        target.direct = FromHandle(file);
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION information {};
    const bool known = ::GetFileInformationByHandle(file, &information);
    const std::wstring final = known ? FinalPath(file) : std::wstring();
    const int error = known && !final.empty() ? 0 : LastError();
    ::CloseHandle(file);
    if (error != 0)
        return error;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        target.kind = Target::Kind::Directory;
        return 0;
    }
    // Links and junctions are followed to the file they reach.
    target.kind = Target::Kind::Regular;
    target.path = final;
    target.kept.attributes = information.dwFileAttributes & kKeptAttributes;
    target.kept.created = FromFileTime(information.ftCreationTime);
    target.readOnly = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return 0;
}

int OutputFile::MakeBeside(const Kept* kept, Step&)
{
    const DWORD attributes = kept && kept->attributes != 0 ? kept->attributes : FILE_ATTRIBUTE_NORMAL;
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path temporary = NameBeside(m_target);
        const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS && attempt < 100)
            continue;
        if (file == INVALID_HANDLE_VALUE)
            return LastError();
        m_handle = FromHandle(file);
        m_temporary = temporary;
        break;
    }
    if (kept) {
        // ReplaceFileW gives the new file the attributes and creation time of the one it
        // replaces; set here as well, they stay where it does not (Wine's keeps neither).
        FILE_BASIC_INFO basic {};
        basic.CreationTime.QuadPart = static_cast<LONGLONG>(kept->created);
        basic.FileAttributes = attributes;
        ::SetFileInformationByHandle(AsHandle(m_handle), FileBasicInfo, &basic, sizeof basic);
    }
    return 0;
}

int OutputFile::SyncToDisk(os::FileHandle handle)
{
    return ::FlushFileBuffers(AsHandle(handle)) ? 0 : LastError();
}

int OutputFile::PutInPlace()
{
    constexpr DWORD kMoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!m_replacing) {
        // A new file: ReplaceFileW needs the file it replaces, and here nothing is there to keep.
        if (!::MoveFileExW(m_temporary.c_str(), m_target.c_str(), kMoveFlags))
            return LastError();
        m_temporary.clear();
        return 0;
    }
    // With a backup name, every failure leaves each file under a name we know: without one,
    // a failed move could leave the target under a name of the system's choosing, or none.
    const std::filesystem::path backup = NameBeside(m_target);
    if (::ReplaceFileW(m_target.c_str(), m_temporary.c_str(), backup.c_str(), 0, nullptr, nullptr)) {
        ::DeleteFileW(backup.c_str());
        m_temporary.clear();
        return 0;
    }
    const int error = LastError();
    switch (error) {
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        // The target went to the backup name, the new file could not take its place: the
        // target goes back.
        ::MoveFileExW(backup.c_str(), m_target.c_str(), MOVEFILE_WRITE_THROUGH);
        return error;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        // The target was removed meanwhile, so nothing is left to keep; or a file system that
        // has no replacing (some network shares): the new file is moved over, with the
        // attributes and creation time already set on it, and the target's security and
        // streams lost, as any program that saves there loses them.
        if (!::MoveFileExW(m_temporary.c_str(), m_target.c_str(), kMoveFlags))
            return LastError();
        m_temporary.clear();
        return 0;
    default:
        return error;
    }
}

void OutputFile::RemoveTemporary()
{
    ::DeleteFileW(m_temporary.c_str());
    m_temporary.clear();
}

namespace {

bool IdentityOfHandle(HANDLE handle, bool regularOnly, std::uint64_t& volume, std::uint64_t& file)
{
    BY_HANDLE_FILE_INFORMATION information {};
    if (!::GetFileInformationByHandle(handle, &information))
        return false;
    if (regularOnly && (::GetFileType(handle) != FILE_TYPE_DISK || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0))
        return false;
    volume = information.dwVolumeSerialNumber;
    file = static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    return true;
}

}  // namespace

bool OutputFile::IdentityOf(os::FileHandle handle, bool regularOnly, Identity& identity)
{
    return IdentityOfHandle(AsHandle(handle), regularOnly, identity.device, identity.file);
}

bool OutputFile::IdentityOf(const std::filesystem::path& path, Identity& identity)
{
    const HANDLE file = ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = IdentityOfHandle(file, false, identity.device, identity.file);
    ::CloseHandle(file);
    return known;
}

}  // namespace platform
