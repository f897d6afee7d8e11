// Failures of the window program's own start-up, and their report on standard output.
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

// Raises platform::Exception with `message`, remembering the caller as the raise site.
[[noreturn]] void Raise(std::string message);

// "Exception <class> dans le module <module> à <offset>." LF, then the message, with a period
// unless it ends in one, and CR LF. The offset is eight upper-case hexadecimal digits.
std::string StartupReport(const std::string& className, const std::string& module, std::uintptr_t offset,
                          std::string message);

// Writes the report of the failure being handled to standard output; call it only inside a
// catch block. Returns the exit code, 1.
int ReportStartupFailure() noexcept;

}  // namespace win32
