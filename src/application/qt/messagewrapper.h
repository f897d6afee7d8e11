// The message wrapper. Every handler our code attaches to Qt runs inside one: a failure that
// escapes the handler stops here and is handed to the application's exception handler, and the
// message counts as handled. Qt's libraries have no unwinding tables, so no exception may ever
// cross one of their frames.
#pragma once

#include <utility>

namespace application::qt {

// Shows the failure being handled; call it only inside a catch block.
void HandleException() noexcept;

template <class Handler>
auto Wrapped(Handler handler)
{
    return [handler = std::move(handler)]() noexcept {
        try {
            handler();
        } catch (...) {
            HandleException();
        }
    };
}

}  // namespace application::qt
