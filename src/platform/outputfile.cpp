// What the output file does alike on every system: the bytes gathered in a buffer and handed to
// the OS layer a buffer at a time; the first failure is kept, and every later call returns it;
// a file not finished is abandoned, which each system does its own way.
#include "platform/outputfile.h"

#include "platform/os.h"

namespace platform {

OutputFile::~OutputFile()
{
    if (!m_finished)
        Abandon();
}

int OutputFile::Fail(Step step, int error)
{
    if (m_error == 0) {
        m_error = error;
        m_step = step;
    }
    Abandon();
    return m_error;
}

int OutputFile::Flush()
{
    if (m_error == 0 && !m_buffer.empty()) {
        const os::Transfer written = os::Write(m_handle, m_buffer.data(), m_buffer.size());
        if (written.error != 0)
            return Fail(Step::Write, written.error);
    }
    m_buffer.clear();
    return m_error;
}

int OutputFile::Write(std::string_view bytes)
{
    if (m_error != 0)
        return m_error;
    m_buffer.append(bytes);
    return m_buffer.size() >= kBufferSize ? Flush() : 0;
}

}  // namespace platform
