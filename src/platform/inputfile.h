// A file an author names to the tools: a path, or "-" for standard input. It is opened as
// vorla2 opens its reference, and a device is refused as vorla2 refuses one (standard input
// on a terminal or /dev/null included), so that nothing can feed a reader for ever.
#pragma once

#include "platform/os.h"

#include <string>

namespace platform {

// The name of standard input on the command line.
inline constexpr const char* kStandardInputName = "-";

class InputFile {
public:
    explicit InputFile(const std::string& path);
    // Closes what it opened; standard input stays open.
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The I/O code of the failed opening, 0 when the file is open.
    int Error() const { return m_error; }
    os::FileHandle Handle() const { return m_handle; }

private:
    os::FileHandle m_handle = os::kNoHandle;
    bool m_standardInput = false;
    int m_error = 0;
};

}  // namespace platform
