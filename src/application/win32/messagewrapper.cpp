#include "application/win32/messagewrapper.h"

namespace application::win32 {

LRESULT CALLBACK MessageWrapper(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* handler = reinterpret_cast<MessageHandler*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (handler == nullptr)
        return ::DefWindowProcA(window, message, wParam, lParam);
    try {
        return handler->HandleMessage(window, message, wParam, lParam);
    } catch (...) {
        HandleException();
        return 0;
    }
}

void DetachHandler(HWND window)
{
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

}  // namespace application::win32
