#include "win32/application.h"

#include "platform/ioerror.h"

#include <windows.h>

#include <vector>

namespace win32 {

std::string TitleFromModulePath(std::string path)
{
    const auto backslash = path.rfind('\\');
    if (backslash != std::string::npos)
        path.erase(0, backslash + 1);
    const auto period = path.find('.');
    if (period != std::string::npos)
        path.erase(period);
    // Lower-cased by the user's language, accented capitals included.
    if (path.size() > 1)
        ::CharLowerBuffA(path.data() + 1, static_cast<DWORD>(path.size() - 1));
    return path;
}

std::string WithBoxPeriod(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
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

Application::Application()
{
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            m_title = TitleFromModulePath(std::string(path.data(), length));
            return;
        }
        path.resize(path.size() * 2);
    }
}

void Application::HandleCurrentFailure() const noexcept
{
    try {
        // A pending mouse action (a button held down) ends before the box comes up.
        if (const HWND capture = ::GetCapture())
            ::SendMessageA(capture, WM_CANCELMODE, 0, 0);
        const platform::FailureReport failure = platform::DescribeCurrentFailure();
        ShowMessageBox(WithBoxPeriod(ToAnsiCodePage(failure.message)));
    } catch (...) {
        // Nothing is left to show a failure of the report in.
    }
}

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

// No owner window, so the program's own windows are disabled around the box instead.
void Application::ShowMessageBox(const std::string& text) const
{
    const HWND active = ::GetActiveWindow();
    std::vector<HWND> disabled;
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    ::MessageBoxA(nullptr, text.c_str(), m_title.c_str(), MB_OK | MB_ICONERROR);
    for (HWND window : disabled) {
        if (::IsWindow(window))
            ::EnableWindow(window, TRUE);
    }
    if (active != nullptr && ::IsWindow(active))
        ::SetActiveWindow(active);
}

}  // namespace win32
