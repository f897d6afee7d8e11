// A scratch file: an anonymous temporary file the process appends records to and reads back at
// an offset, for state that grows with the input and need not stay in memory. No name reaches
// it, and it goes when the process ends, however it ends. When no temporary file can be made
// (no writable temporary folder), or the disk fills up on the way, the records are kept in
// memory instead, silently: those who use it never fail for it.
#pragma once

#include "platform/os.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// An anonymous file open for reading and writing, in $TMPDIR (else /tmp) on POSIX and in the
// user's temporary folder on Windows, deleted as soon as made (POSIX) or at its close, which the
// system does when the process ends (Windows). The I/O code of the failure, 0 on success.
int OpenAnonymousFile(os::FileHandle& handle);

class ScratchFile {
public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // What was appended so far, in bytes.
    std::uint64_t Size() const { return m_onDisk + m_buffer.size(); }
    void Append(std::string_view bytes);
    // Reads back `size` bytes appended earlier from `offset`. A temporary file that can no
    // longer be read loses the records: that is told as std::bad_alloc, as memory running out.
    void ReadAt(std::uint64_t offset, char* buffer, std::size_t size);

    // Whether the records since `Size()` go to memory (never a temporary file, or a failed write).
    bool InMemory() const { return m_handle == os::kNoHandle || m_failed; }

private:
    // Appends gathered before they are written: the pass is sequential, reads are rare.
    static constexpr std::size_t kBufferSize = 1 << 16;

    // The OS's part, one file per system.
    static os::Transfer WriteAt(os::FileHandle handle, std::uint64_t offset, const char* bytes, std::size_t size);
    static os::Transfer ReadAt(os::FileHandle handle, std::uint64_t offset, char* buffer, std::size_t size);
    void Flush();

    os::FileHandle m_handle = os::kNoHandle;
    bool m_failed = false;     // a write failed: from m_onDisk on, everything stays in m_buffer
    std::uint64_t m_onDisk = 0;  // the bytes [0, m_onDisk) are in the file
    std::string m_buffer;        // the bytes from m_onDisk on
};

}  // namespace platform
