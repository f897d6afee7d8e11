#include "win32/startupreport.h"

#include "platform/ioerror.h"
#include "platform/stdtext.h"

#include <windows.h>

#include <cstdio>

namespace win32 {

namespace {

const void* lastRaiseSite = nullptr;

std::string ProgramFileName()
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, length);
    const auto backslash = full.rfind('\\');
    return backslash == std::string::npos ? full : full.substr(backslash + 1);
}

}  // namespace

__attribute__((noinline)) void Raise(std::string message)
{
    // The call instruction's own address, inside the caller.
    lastRaiseSite = static_cast<const char*>(__builtin_return_address(0)) - 1;
    throw platform::Exception(std::move(message));
}

std::string StartupReport(const std::string& className, const std::string& module, std::uintptr_t offset,
                          std::string message)
{
    char address[24];
    std::snprintf(address, sizeof address, "%08llX", static_cast<unsigned long long>(offset));
    if (!message.empty() && message.back() != '.')
        message += '.';
    return "Exception " + className + " dans le module " + module + " à " + address + ".\n" + message + "\r\n";
}

int ReportStartupFailure() noexcept
{
    try {
        const platform::FailureReport failure = platform::DescribeCurrentFailure();
        const auto base = reinterpret_cast<std::uintptr_t>(::GetModuleHandleA(nullptr));
        const auto site = reinterpret_cast<std::uintptr_t>(lastRaiseSite);
        platform::Output().WriteText(
            StartupReport(failure.className, ProgramFileName(), site > base ? site - base : 0, failure.message));
    } catch (...) {
    }
    platform::SetInOutResult(0);  // nothing is left to report a failed report to
    return 1;
}

}  // namespace win32
