#include "application/startup.h"

#include "application/rules.h"
#include "platform/ioerror.h"
#include "platform/stdtext.h"

#include <cstdio>

namespace application {

std::string StartupReport(const std::string& className, const RaiseSite& site, const std::string& message)
{
    char offset[24];
    std::snprintf(offset, sizeof offset, "%08llX", static_cast<unsigned long long>(site.offset));
    return "Exception " + className + " dans le module " + site.module + " à " + offset + ".\n"
        + WithReportPeriod(message) + "\r\n";
}

void WriteStartupReport(const std::string& className, const RaiseSite& site, const std::string& message)
{
    platform::Output().WriteText(StartupReport(className, site, message));
    platform::SetInOutResult(0);  // nothing is left to report a failed report to
}

int ReportStartupFailure() noexcept
{
    try {
        const platform::FailureReport failure = platform::DescribeCurrentFailure();
        WriteStartupReport(failure.className, LastRaiseSite(), failure.message);
    } catch (...) {
        // Out of memory for the report itself: the exit code still tells.
        platform::SetInOutResult(0);
    }
    return 1;
}

int RunWithStartupGuard(const std::function<int()>& program)
{
    platform::StartProgram();
    PrepareRaiseSites();
    int exitCode = 0;
    try {
        exitCode = program();
    } catch (...) {
        exitCode = ReportStartupFailure();
    }
    platform::CloseStandardFiles();
    return exitCode;
}

}  // namespace application
