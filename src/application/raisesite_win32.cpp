// Every throw goes through __cxa_throw, which the link wraps (--wrap=__cxa_throw): the wrapper
// records the caller and hands on to the C++ library's own. The program is linked statically,
// so every site, the C++ library's included, is in the program file.
#include "application/raisesite.h"

#include "platform/os.h"

#include <windows.h>

#include <typeinfo>

namespace {

thread_local const void* lastRaise = nullptr;

}  // namespace

extern "C" [[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*));

extern "C" [[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*))
{
    // One byte back: inside the call itself, even when it ends its function.
    lastRaise = static_cast<const char*>(__builtin_return_address(0)) - 1;
    __real___cxa_throw(object, type, destructor);
}

namespace application {

// The wrapper is bound by the link: nothing is left to find.
void PrepareRaiseSites() {}

RaiseSite SiteOf(const void* address)
{
    const std::string path = platform::os::ProgramFilePath();
    const auto base = reinterpret_cast<std::uintptr_t>(::GetModuleHandleA(nullptr));
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    return {path.substr(path.find_last_of('\\') + 1), at > base ? at - base : 0};
}

RaiseSite LastRaiseSite()
{
    return SiteOf(lastRaise);
}

}  // namespace application
