#include "platform/fatalsignals.h"

#include <atomic>
#include <csignal>
#include <cstddef>

namespace platform {

namespace {

constexpr int kFatalSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGXFSZ};
constexpr std::size_t kMaxCleanUps = 4;

// Filled before the count is raised, so that a handler sees only complete entries.
std::atomic<FatalSignalCleanUp> cleanUps[kMaxCleanUps] = {};
std::atomic<std::size_t> cleanUpCount{0};

void RunCleanUpsAndEnd(int signal)
{
    const std::size_t count = cleanUpCount.load();
    for (std::size_t i = 0; i < count; ++i)
        if (const FatalSignalCleanUp cleanUp = cleanUps[i].load())
            cleanUp();
    // The default action was put back on entry (SA_RESETHAND), and the signal is not blocked
    // (SA_NODEFER): it ends the process here.
    ::raise(signal);
}

void InstallHandler()
{
    for (const int signal : kFatalSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction handler {};
        handler.sa_handler = RunCleanUpsAndEnd;
        handler.sa_flags = SA_RESETHAND | SA_NODEFER;
        // Another ending signal waits until the clean-ups are done, then finds the process gone.
        sigemptyset(&handler.sa_mask);
        for (const int other : kFatalSignals)
            if (other != signal)
                sigaddset(&handler.sa_mask, other);
        ::sigaction(signal, &handler, nullptr);
    }
}

}  // namespace

void RunAtFatalSignal(FatalSignalCleanUp cleanUp)
{
    static const bool installed = (InstallHandler(), true);
    (void)installed;
    const std::size_t count = cleanUpCount.load();
    for (std::size_t i = 0; i < count; ++i)
        if (cleanUps[i].load() == cleanUp)
            return;
    if (count == kMaxCleanUps)
        return;
    cleanUps[count].store(cleanUp);
    cleanUpCount.store(count + 1);
}

void MakeSizeLimitAWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
