#include "platform/inputfile.h"

#include "platform/iocodes.h"

namespace platform {

InputFile::InputFile(const std::string& path) : m_standardInput(path == kStandardInputName)
{
    if (!m_standardInput) {
        // The OS layer refuses a device by name, as vorla2's own opening does.
        m_error = os::OpenForReading(path, m_handle);
        return;
    }
    const os::FileHandle handle = os::StandardInputHandle();
    m_error = os::CheckUsable(handle);
    if (m_error == 0 && os::IsCharacterDevice(handle))
        m_error = iocode::kAccessDenied;
    if (m_error == 0)
        m_handle = handle;
}

InputFile::~InputFile()
{
    if (!m_standardInput && m_handle != os::kNoHandle)
        os::Close(m_handle);
}

}  // namespace platform
