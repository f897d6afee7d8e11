// Test support: an anonymous pipe, its two ends as the platform layer's handles, for the tests
// of one rule on both systems: a POSIX pipe, or a Win32 one.
#pragma once

#include "platform/os.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

class Pipe {
public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    platform::os::FileHandle ReadEnd() const { return m_read; }
    platform::os::FileHandle WriteEnd() const { return m_write; }
    void CloseRead();
    void CloseWrite();

    // Writes the bytes whole to the write end; false when it cannot.
    bool Write(std::string_view bytes) const;
    // The bytes written and not yet read, and those bytes taken.
    std::size_t Pending() const;
    std::string Take() const;

private:
    platform::os::FileHandle m_read = platform::os::kNoHandle;
    platform::os::FileHandle m_write = platform::os::kNoHandle;
};

}  // namespace testsupport
