// Records where each exception is thrown, for the start-up report. Every throw, ours or a
// library's, goes through __cxa_throw; this definition comes first in the program's symbol
// lookup and hands on to the next one.
#include "shell/startupreport.h"

#include <dlfcn.h>

#include <cstdlib>
#include <typeinfo>

namespace {
thread_local const void* lastRaise = nullptr;
}

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*))
{
    // One byte back: inside the call itself, even when it ends its function.
    lastRaise = static_cast<const char*>(__builtin_return_address(0)) - 1;
    using Throw = void (*)(void*, std::type_info*, void (*)(void*));
    static const auto next = reinterpret_cast<Throw>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    if (next == nullptr)
        std::abort();
    next(object, type, destructor);
    std::abort();
}

namespace shell {

const void* LastRaiseAddress()
{
    return lastRaise;
}

}  // namespace shell
