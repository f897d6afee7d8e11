// The message wrapper. Every window of ours has MessageWrapper as its window procedure and its
// handler as its creation parameter: a failure that escapes the handling of a message stops
// here and is handed to the application's exception handler, and the message counts as handled,
// so the message loop goes on.
#pragma once

#include "application/applicationbase.h"

#include <windows.h>

namespace application::win32 {

class MessageHandler {
public:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~MessageHandler() = default;
};

LRESULT CALLBACK MessageWrapper(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// From now on the window's messages get the default handling only, as before it is destroyed.
void DetachHandler(HWND window);

}  // namespace application::win32
