#include "support/pipe.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace testsupport {

namespace {

using platform::os::FileHandle;
using platform::os::kNoHandle;

#ifdef _WIN32
HANDLE AsHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

void Release(FileHandle& handle)
{
    if (handle != kNoHandle)
        ::CloseHandle(AsHandle(handle));
    handle = kNoHandle;
}
#else
void Release(FileHandle& handle)
{
    if (handle != kNoHandle)
        ::close(static_cast<int>(handle));
    handle = kNoHandle;
}
#endif

}  // namespace

#ifdef _WIN32
Pipe::Pipe()
{
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (::CreatePipe(&read, &write, nullptr, 4096)) {
        m_read = reinterpret_cast<FileHandle>(read);
        m_write = reinterpret_cast<FileHandle>(write);
    }
}

bool Pipe::Write(std::string_view bytes) const
{
    DWORD written = 0;
    return ::WriteFile(AsHandle(m_write), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
        && written == bytes.size();
}

std::size_t Pipe::Pending() const
{
    DWORD bytes = 0;
    ::PeekNamedPipe(AsHandle(m_read), nullptr, 0, nullptr, &bytes, nullptr);
    return bytes;
}

std::string Pipe::Take() const
{
    std::string bytes(Pending(), '\0');
    DWORD count = 0;
    if (!bytes.empty())
        ::ReadFile(AsHandle(m_read), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr);
    bytes.resize(count);
    return bytes;
}
#else
Pipe::Pipe()
{
    int ends[2];
    if (::pipe(ends) == 0) {
        m_read = ends[0];
        m_write = ends[1];
    }
}

bool Pipe::Write(std::string_view bytes) const
{
    return ::write(static_cast<int>(m_write), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::size_t Pipe::Pending() const
{
    int bytes = 0;
    ::ioctl(static_cast<int>(m_read), FIONREAD, &bytes);
    return static_cast<std::size_t>(bytes);
}

std::string Pipe::Take() const
{
    std::string bytes(Pending(), '\0');
    const ssize_t count = bytes.empty() ? 0 : ::read(static_cast<int>(m_read), bytes.data(), bytes.size());
    bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return bytes;
}
#endif

Pipe::~Pipe()
{
    CloseRead();
    CloseWrite();
}

void Pipe::CloseRead() { Release(m_read); }
void Pipe::CloseWrite() { Release(m_write); }

}  // namespace testsupport
