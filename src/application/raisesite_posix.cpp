// Every throw goes through __cxa_throw. The program exports this definition, so it comes first
// in every module's symbol lookup, the C++ library's own included; it records the caller and
// hands on to the next definition, the C++ library's, found at start-up.
#include "application/raisesite.h"

#include "platform/os.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace {

using Throw = void (*)(void*, std::type_info*, void (*)(void*));

thread_local const void* lastRaise = nullptr;
std::atomic<Throw> nextThrow{nullptr};

Throw FindNextThrow()
{
    return reinterpret_cast<Throw>(::dlsym(RTLD_NEXT, "__cxa_throw"));
}

std::string FileNameOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*))
{
    // One byte back: inside the call itself, even when it ends its function.
    lastRaise = static_cast<const char*>(__builtin_return_address(0)) - 1;
    Throw next = nextThrow.load(std::memory_order_relaxed);
    if (next == nullptr) {
        // A throw before start-up, in some library's own initialisation.
        next = FindNextThrow();
        nextThrow.store(next, std::memory_order_relaxed);
    }
    if (next == nullptr)
        std::abort();
    next(object, type, destructor);
    std::abort();
}

namespace application {

void PrepareRaiseSites()
{
    // Found now, not at the first throw, which may be the very std::bad_alloc being reported.
    if (nextThrow.load(std::memory_order_relaxed) == nullptr)
        nextThrow.store(FindNextThrow(), std::memory_order_relaxed);
}

RaiseSite SiteOf(const void* address)
{
    RaiseSite site;
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0) {
        site.module = FileNameOf(platform::os::ProgramFilePath());
        return site;
    }
    Dl_info own{};
    ::dladdr(reinterpret_cast<void*>(&FileNameOf), &own);
    // The program's own entry may carry no usable name; its file is the one the OS reports.
    const bool program = info.dli_fbase == own.dli_fbase || info.dli_fname == nullptr || *info.dli_fname == '\0';
    site.module = FileNameOf(program ? platform::os::ProgramFilePath() : std::string(info.dli_fname));
    site.offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return site;
}

RaiseSite LastRaiseSite()
{
    return SiteOf(lastRaise);
}

}  // namespace application
