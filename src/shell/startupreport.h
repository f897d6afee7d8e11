// The report of a failure outside the message loop: two lines on standard output, then the
// exit sequence and exit code 1.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Where a failure was raised: the file name of the module holding the code, without
// directory, and the code's offset from the start of that module.
struct RaiseSite {
    std::string module;
    std::uintptr_t offset = 0;
};

RaiseSite SiteOf(const void* address);
// The raise site of the exception thrown last on this thread, or null before any.
const void* LastRaiseAddress();

// The report's period rule: any last character other than a period gets one.
std::string WithReportPeriod(std::string message);

// "Exception <class> dans le module <module> à <offset>." LF, the message with its period, CR LF.
std::string StartupReport(const std::string& className, const RaiseSite& site, const std::string& message);

// Writes the report of the failure being handled; call it only inside a catch block.
// Returns the exit code, 1.
int ReportStartupFailure() noexcept;

// Until EndOfStartup, a fatal message of Qt is such a failure instead of an abort.
void InstallStartupMessageFallback();
void EndOfStartup();

}  // namespace shell
