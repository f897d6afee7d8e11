#include "verifier/input.h"

#include "platform/iocodes.h"

namespace verifier {

namespace os = platform::os;

InputFile::InputFile(const std::string& path) : m_standardInput(path == kStandardInputName)
{
    os::FileHandle handle = os::kNoHandle;
    if (m_standardInput) {
        handle = os::StandardInputHandle();
        m_error = os::CheckUsable(handle);
    } else {
        m_error = os::OpenForReading(path, handle);
    }
    if (m_error == 0 && os::IsCharacterDevice(handle))
        m_error = platform::iocode::kAccessDenied;
    if (m_error == 0)
        m_handle = handle;
    else if (!m_standardInput && handle != os::kNoHandle)
        os::Close(handle);
}

InputFile::~InputFile()
{
    if (!m_standardInput && m_handle != os::kNoHandle)
        os::Close(m_handle);
}

}  // namespace verifier
