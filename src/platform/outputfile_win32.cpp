#include "platform/outputfile.h"

#include "platform/iocodes.h"
#include "platform/scratchfile.h"
#include "platform/win32handles.h"

#include <windows.h>

namespace platform {

using os::AsHandle;
using os::FromHandle;
using os::LastError;

// Windows: a file, new or existing, is written beside and moved over; standard output, a
// device and a pipe are written into at the end, never replaced.
OutputFile::OutputFile(const std::string& path)
{
    if (path == kStandardOutputName) {
        m_directIsStandardOutput = true;
        const os::FileHandle output = os::StandardOutputHandle();
        if (const int error = os::CheckUsable(output))
            Fail(Step::Open, error);
        else
            BeginStaged(output);
        return;
    }
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Fail(Step::Open, iocode::kAccessDenied);
        return;
    }
    // A device (NUL, CON) or a pipe is written into, never replaced.
    const HANDLE existing = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE && ::GetFileType(existing) != FILE_TYPE_DISK) {
        BeginStaged(FromHandle(existing));
        return;
    }
    if (existing != INVALID_HANDLE_VALUE)
        ::CloseHandle(existing);
    BeginBeside(path, nullptr);
}

void OutputFile::BeginStaged(os::FileHandle direct)
{
    m_direct = direct;
    // An anonymous file for the bytes, written into the target at the end.
    os::FileHandle staging = os::kNoHandle;
    if (const int error = OpenAnonymousFile(staging))
        Fail(Step::Open, error);
    else
        m_handle = staging;
}

void OutputFile::BeginBeside(const std::string& target, const Kept*)
{
    m_target = target;
    const std::size_t slash = target.find_last_of("\\/");
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    char temporary[MAX_PATH + 1] = {};
    if (::GetTempFileNameA(directory.c_str(), "v2t", 0, temporary) == 0) {
        Fail(Step::Open, LastError());
        return;
    }
    m_temporary = temporary;
    const HANDLE file = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(Step::Open, LastError());
    else
        m_handle = FromHandle(file);
}

void OutputFile::Abandon()
{
    if (m_handle != os::kNoHandle)
        ::CloseHandle(AsHandle(m_handle));
    m_handle = os::kNoHandle;
    if (m_direct != os::kNoHandle && !m_directIsStandardOutput)
        ::CloseHandle(AsHandle(m_direct));
    m_direct = os::kNoHandle;
    if (!m_temporary.empty())
        ::DeleteFileA(m_temporary.c_str());
    m_temporary.clear();
}

int OutputFile::Finish()
{
    if (Flush() != 0)
        return m_error;
    const HANDLE file = AsHandle(m_handle);
    if (m_direct != os::kNoHandle) {
        if (::SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
            return Fail(Step::Write, LastError());
        char piece[kBufferSize];
        DWORD count = 0;
        while (::ReadFile(file, piece, sizeof piece, &count, nullptr) && count > 0) {
            const os::Transfer written = os::Write(m_direct, piece, count);
            if (written.error != 0)
                return Fail(Step::Write, written.error);
        }
    } else if (!::FlushFileBuffers(file)) {
        return Fail(Step::Write, LastError());
    }
    const bool closed = ::CloseHandle(file);
    m_handle = os::kNoHandle;
    if (!closed)
        return Fail(Step::Write, LastError());
    if (!m_temporary.empty() &&
        !::MoveFileExA(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(Step::Finish, LastError());
    m_temporary.clear();
    if (m_direct != os::kNoHandle && !m_directIsStandardOutput)
        ::CloseHandle(AsHandle(m_direct));
    m_direct = os::kNoHandle;
    m_finished = true;
    return 0;
}

bool OutputFile::IsTheFileOf(os::FileHandle handle) const
{
    BY_HANDLE_FILE_INFORMATION input {}, output {};
    if (handle == os::kNoHandle || !::GetFileInformationByHandle(AsHandle(handle), &input))
        return false;
    const HANDLE target = m_direct != os::kNoHandle
                              ? nullptr
                              : ::CreateFileA(m_target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE compared = m_direct != os::kNoHandle ? AsHandle(m_direct) : target;
    const bool known = compared != INVALID_HANDLE_VALUE && compared != nullptr &&
                       ::GetFileInformationByHandle(compared, &output);
    if (target != nullptr && target != INVALID_HANDLE_VALUE)
        ::CloseHandle(target);
    return known && input.dwVolumeSerialNumber == output.dwVolumeSerialNumber &&
           input.nFileIndexHigh == output.nFileIndexHigh && input.nFileIndexLow == output.nFileIndexLow;
}

}  // namespace platform
