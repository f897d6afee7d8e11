#include "application/win32/form.h"

#include "platform/ioerror.h"

namespace application::win32 {

namespace {

constexpr int kFirstControlId = 100;

// Without a display Windows (Wine) may fail to make a window without saying why.
std::string ErrorSuffix(DWORD error) { return error == 0 ? "" : " (erreur " + std::to_string(error) + ")"; }

void Expect(const FormDescription& description, const std::string& property, const std::string& value)
{
    if (description.Text(property) != value)
        throw platform::Exception("Valeur non prise en charge pour " + property + " : " + description.Text(property));
}

// The form font's style is empty (no bold, italic, underline or strike-out) and its colour
// is the system's window-text colour, which is what controls draw with anyway.
HFONT CreateFormFont(const FormDescription& description, const std::string& name)
{
    Expect(description, name + ".Font.Charset", "DEFAULT_CHARSET");
    Expect(description, name + ".Font.Color", "clWindowText");
    Expect(description, name + ".Font.Style", "");
    return ::CreateFontA(description.Number(name + ".Font.Height"), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, description.Text(name + ".Font.Name").c_str());
}

// The program file's own icon at `size` pixels: its first icon group, the one Explorer shows
// for it; Windows' default one for a program without an icon.
HICON ProgramIcon(int size)
{
    const HMODULE program = ::GetModuleHandleA(nullptr);
    struct FirstGroup {
        std::string name;  // empty for a number
        WORD number = 0;
        bool found = false;
    } first;
    ::EnumResourceNamesA(
        program, MAKEINTRESOURCEA(14),  // RT_GROUP_ICON
        [](HMODULE, LPCSTR, LPSTR name, LONG_PTR found) -> BOOL {
            auto* group = reinterpret_cast<FirstGroup*>(found);
            if (IS_INTRESOURCE(name))
                group->number = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
            else
                group->name = name;
            group->found = true;
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    HANDLE icon = nullptr;
    if (first.found)
        icon = ::LoadImageA(program, first.name.empty() ? MAKEINTRESOURCEA(first.number) : first.name.c_str(),
                            IMAGE_ICON, size, size, LR_SHARED);
    if (icon == nullptr)
        return ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512));  // IDI_APPLICATION
    return static_cast<HICON>(icon);
}

}  // namespace

TForm::TForm(const FormDescription& description, const std::string& name)
{
    const std::string& className = description.Text(name + ".Class");
    Expect(description, name + ".Color", "clBtnFace");

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MessageWrapper;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // A form has the program's icon, in its title bar and its taskbar entry.
    windowClass.hIcon = ProgramIcon(::GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = ProgramIcon(::GetSystemMetrics(SM_CXSMICON));
    windowClass.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className.c_str();
    if (::RegisterClassExA(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw platform::Exception("Impossible d'enregistrer la classe de fenetre " + className
                                  + ErrorSuffix(::GetLastError()));

    // The described size is the outer size, frame included, as CreateWindowEx takes it.
    m_window = ::CreateWindowExA(0, className.c_str(), description.Text(name + ".Caption").c_str(),
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, description.Number(name + ".Left"),
                                 description.Number(name + ".Top"), description.Number(name + ".Width"),
                                 description.Number(name + ".Height"), nullptr, nullptr, windowClass.hInstance,
                                 static_cast<MessageHandler*>(this));
    if (m_window == nullptr)
        throw platform::Exception("Impossible de creer la fenetre " + name + ErrorSuffix(::GetLastError()));
    m_font = CreateFormFont(description, name);
    ::SendMessageA(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
}

TForm::~TForm()
{
    DetachHandler(m_window);
    ::DestroyWindow(m_window);
    if (m_font != nullptr)
        ::DeleteObject(m_font);
}

HWND TForm::AddButton(const FormDescription& description, const std::string& name, const std::string& handlerName,
                      std::function<void()> onClick)
{
    Expect(description, name + ".Class", "TButton");
    Expect(description, name + ".OnClick", handlerName);
    Expect(description, name + ".TabOrder", std::to_string(m_controls.size()));
    const int id = kFirstControlId + static_cast<int>(m_controls.size());
    const HWND button = ::CreateWindowExA(
        0, "BUTTON", description.Text(name + ".Caption").c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
        description.Number(name + ".Left"), description.Number(name + ".Top"), description.Number(name + ".Width"),
        description.Number(name + ".Height"), m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        ::GetModuleHandleA(nullptr), nullptr);
    if (button == nullptr)
        throw platform::Exception("Impossible de creer le bouton " + name + ErrorSuffix(::GetLastError()));
    ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    m_controls.push_back({button, std::move(onClick)});
    return button;
}

void TForm::Show()
{
    ::ShowWindow(m_window, SW_SHOWNORMAL);
    ::UpdateWindow(m_window);
    ::SetForegroundWindow(m_window);
}

bool TForm::ClickIfEnterOnButton(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN)
        return false;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i].window == message.hwnd) {
            const int id = kFirstControlId + static_cast<int>(i);
            ::SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(message.hwnd));
            return true;
        }
    }
    return false;
}

void TForm::Click(int id)
{
    const int index = id - kFirstControlId;
    if (index >= 0 && index < static_cast<int>(m_controls.size()))
        m_controls[static_cast<std::size_t>(index)].onClick();
}

LRESULT TForm::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Until CreateWindowEx has returned, the window is still being made.
    if (m_window == nullptr)
        return ::DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            Click(LOWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        // The first control takes the focus whenever the form becomes active.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && !m_controls.empty())
            ::SetFocus(m_controls.front().window);
        return 0;
    case WM_SETFOCUS:
        if (!m_controls.empty())
            ::SetFocus(m_controls.front().window);
        return 0;
    case WM_CLOSE:
        // The main form closing ends the program: the quit message, with the form still up.
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcA(m_window, message, wParam, lParam);
    }
}

}  // namespace application::win32
