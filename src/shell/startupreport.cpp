#include "shell/startupreport.h"

#include "platform/ioerror.h"
#include "platform/stdtext.h"

#include <QString>
#include <QtGlobal>

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace shell {

namespace {

std::atomic<bool> startingUp{true};
QtMessageHandler previousHandler = nullptr;

std::string FileNameOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

std::string ProgramFileName()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    path[length] = '\0';
    return FileNameOf(path);
}

// Written through standard output's text file, so that the exit sequence writes it out.
void WriteReport(const std::string& report)
{
    platform::Output().WriteText(report);
    platform::SetInOutResult(0);  // nothing is left to report a failed report to
}

bool IsInModule(void* address, const char* fileNamePrefix)
{
    Dl_info info{};
    return ::dladdr(address, &info) != 0 && info.dli_fname != nullptr
        && FileNameOf(info.dli_fname).rfind(fileNamePrefix, 0) == 0;
}

// A fatal message is raised by whoever called Qt's logging: the first frame outside this
// handler and outside the library that does the logging.
const void* FatalMessageSite()
{
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    Dl_info own{};
    ::dladdr(reinterpret_cast<void*>(&FatalMessageSite), &own);
    for (int i = 1; i < count; ++i) {
        Dl_info info{};
        if (::dladdr(frames[i], &info) == 0)
            continue;
        if (info.dli_fbase == own.dli_fbase || IsInModule(frames[i], "libQt6Core"))
            continue;
        return static_cast<const char*>(frames[i]) - 1;
    }
    return count > 1 ? frames[1] : nullptr;
}

void StartupMessageFallback(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg && startingUp) {
        // Qt's text may run over several lines; the report keeps it whole but for the last line end.
        std::string message = text.toStdString();
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        WriteReport(StartupReport("Exception", SiteOf(FatalMessageSite()), message));
        platform::CloseStandardFiles();
        std::_Exit(1);
    }
    if (previousHandler != nullptr)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

RaiseSite SiteOf(const void* address)
{
    RaiseSite site;
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0) {
        site.module = ProgramFileName();
        return site;
    }
    Dl_info own{};
    ::dladdr(reinterpret_cast<void*>(&ProgramFileName), &own);
    // The program's own entry may carry no usable name; its file is the one the OS reports.
    const bool program = info.dli_fbase == own.dli_fbase || info.dli_fname == nullptr || *info.dli_fname == '\0';
    site.module = program ? ProgramFileName() : FileNameOf(info.dli_fname);
    site.offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return site;
}

std::string WithReportPeriod(std::string message)
{
    if (!message.empty() && message.back() != '.')
        message += '.';
    return message;
}

std::string StartupReport(const std::string& className, const RaiseSite& site, const std::string& message)
{
    char offset[24];
    std::snprintf(offset, sizeof offset, "%08lX", static_cast<unsigned long>(site.offset));
    return "Exception " + className + " dans le module " + site.module + " à " + offset + ".\n"
        + WithReportPeriod(message) + "\r\n";
}

int ReportStartupFailure() noexcept
{
    try {
        const platform::FailureReport failure = platform::DescribeCurrentFailure();
        WriteReport(StartupReport(failure.className, SiteOf(LastRaiseAddress()), failure.message));
    } catch (...) {
        // Out of memory for the report itself: the exit code still tells.
    }
    return 1;
}

void InstallStartupMessageFallback()
{
    previousHandler = qInstallMessageHandler(&StartupMessageFallback);
}

void EndOfStartup()
{
    startingUp = false;
}

}  // namespace shell
