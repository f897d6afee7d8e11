// What the scratch file does alike on every system: appends gathered in a buffer and written a
// buffer at a time; a read served from the file, from the buffer, or from both.
#include "platform/scratchfile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

ScratchFile::ScratchFile()
{
    if (OpenAnonymousFile(m_handle) != 0)
        m_handle = os::kNoHandle;
}

ScratchFile::~ScratchFile()
{
    if (m_handle != os::kNoHandle)
        os::Close(m_handle);
}

void ScratchFile::Append(std::string_view bytes)
{
    m_buffer.append(bytes);
    if (!InMemory() && m_buffer.size() >= kBufferSize)
        Flush();
}

void ScratchFile::Flush()
{
    const os::Transfer written = WriteAt(m_handle, m_onDisk, m_buffer.data(), m_buffer.size());
    m_onDisk += written.bytes;
    m_buffer.erase(0, written.bytes);
    // A full disk or a size limit: what the file holds stays readable, the rest stays here.
    if (written.error != 0)
        m_failed = true;
}

void ScratchFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size)
{
    if (offset < m_onDisk) {
        const std::size_t fromFile = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_onDisk - offset));
        for (std::size_t done = 0; done < fromFile;) {
            const os::Transfer read = ReadAt(m_handle, offset + done, buffer + done, fromFile - done);
            if (read.error != 0 || read.bytes == 0)
                throw std::bad_alloc();
            done += read.bytes;
        }
        offset += fromFile;
        buffer += fromFile;
        size -= fromFile;
    }
    if (size > 0)
        std::memcpy(buffer, m_buffer.data() + (offset - m_onDisk), size);
}

}  // namespace platform
