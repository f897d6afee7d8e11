#include "application/qt/qtmessages.h"

#include "application/raisesite.h"
#include "application/startup.h"
#include "platform/stdtext.h"

#include <QString>
#include <QtGlobal>

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace application::qt {

namespace {

std::atomic<bool> startingUp{true};
QtMessageHandler previousHandler = nullptr;

bool IsInModule(void* address, const char* fileNamePrefix)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return false;
    const char* slash = std::strrchr(info.dli_fname, '/');
    return std::strncmp(slash != nullptr ? slash + 1 : info.dli_fname, fileNamePrefix, std::strlen(fileNamePrefix)) == 0;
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

void HandleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt's warnings are for its own developers, in English: not on the dialogue's console.
    if (type != QtFatalMsg)
        return;
    if (startingUp) {
        // Qt's text may run over several lines; the report keeps it whole but for the last line end.
        std::string message = text.toStdString();
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        WriteStartupReport("Exception", SiteOf(FatalMessageSite()), message);
        platform::CloseStandardFiles();
        std::_Exit(1);
    }
    if (previousHandler != nullptr)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

void InstallQtMessageHandler()
{
    previousHandler = qInstallMessageHandler(&HandleQtMessage);
}

void EndOfStartup()
{
    startingUp = false;
}

}  // namespace application::qt
