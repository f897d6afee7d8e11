// The message wrapper. The page hands each click to the handler of its control inside one: a
// failure that escapes the handler stops here and is handed to the application's exception
// handler, and the click counts as handled.
#pragma once

#include "application/applicationbase.h"

#include <utility>

namespace application::web {

template <class Handler>
void RunWrapped(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        HandleException();
    }
}

}  // namespace application::web
