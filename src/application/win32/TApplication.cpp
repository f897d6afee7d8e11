#include "application/win32/TApplication.h"

#include "application/win32/form.h"
#include "application/win32/messagewrapper.h"

#include <vector>

namespace application::win32 {

namespace {

BOOL CALLBACK DisableWindow(HWND window, LPARAM disabled)
{
    if (::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
        ::EnableWindow(window, FALSE);
        reinterpret_cast<std::vector<HWND>*>(disabled)->push_back(window);
    }
    return TRUE;
}

}  // namespace

std::string LowerCaseAfterFirst(std::string name)
{
    if (name.size() > 1)
        ::CharLowerBuffA(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

std::string ToAnsiCodePage(const std::string& utf8)
{
    if (utf8.empty())
        return utf8;
    const int wide = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                           nullptr, 0);
    if (wide <= 0)
        return utf8;  // not UTF-8: shown as it is
    std::vector<wchar_t> text(static_cast<std::size_t>(wide));
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), wide);
    const int narrow = ::WideCharToMultiByte(CP_ACP, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(narrow), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), wide, ansi.data(), narrow, nullptr, nullptr);
    return ansi;
}

TApplication::TApplication() : ApplicationBase(LowerCaseAfterFirst) {}

int TApplication::Run(TForm& mainForm)
{
    mainForm.Show();
    MSG message{};
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (mainForm.ClickIfEnterOnButton(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

void TApplication::PrepareForBox()
{
    if (const HWND capture = ::GetCapture())
        ::SendMessageA(capture, WM_CANCELMODE, 0, 0);
}

void TApplication::ShowException(const std::string& message)
{
    const std::string text = WithBoxPeriod(ToAnsiCodePage(message));
    const HWND active = ::GetActiveWindow();
    std::vector<HWND> disabled;
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    ::MessageBoxA(nullptr, text.c_str(), Title().c_str(), MB_OK | MB_ICONERROR);
    for (HWND window : disabled) {
        if (::IsWindow(window))
            ::EnableWindow(window, TRUE);
    }
    if (active != nullptr && ::IsWindow(active))
        ::SetActiveWindow(active);
}

}  // namespace application::win32
