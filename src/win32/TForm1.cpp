#include "win32/TForm1.h"

#include "touslesorganes/requete.h"
#include "win32/startupreport.h"

namespace win32 {

namespace {

constexpr int kButton1Id = 100;

// Without a display Windows (Wine) may fail to make a window without saying why.
std::string ErrorSuffix(DWORD error) { return error == 0 ? "" : " (erreur " + std::to_string(error) + ")"; }

void Expect(const FormDescription& description, const std::string& property, const std::string& value)
{
    if (description.Text(property) != value)
        Raise("Valeur non prise en charge pour " + property + " : " + description.Text(property));
}

// The form font's style is empty (no bold, italic, underline or strike-out) and its colour
// is the system's window-text colour, which is what controls draw with anyway.
HFONT CreateFormFont(const FormDescription& description)
{
    Expect(description, "Form1.Font.Charset", "DEFAULT_CHARSET");
    Expect(description, "Form1.Font.Color", "clWindowText");
    Expect(description, "Form1.Font.Style", "");
    return ::CreateFontA(description.Number("Form1.Font.Height"), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, description.Text("Form1.Font.Name").c_str());
}

}  // namespace

TForm1::TForm1(const FormDescription& description, const Application& application) : m_application(application)
{
    const std::string& className = description.Text("Form1.Class");
    Expect(description, "Form1.Color", "clBtnFace");
    Expect(description, "Button1.Class", "TButton");
    Expect(description, "Button1.OnClick", "Button1Click");
    Expect(description, "Button1.TabOrder", "0");

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MessageWrapper;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.hIcon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512));      // IDI_APPLICATION
    windowClass.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className.c_str();
    if (::RegisterClassExA(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        Raise("Impossible d'enregistrer la classe de fenetre " + className + ErrorSuffix(::GetLastError()));

    // The described size is the outer size, frame included, as CreateWindowEx takes it.
    m_window = ::CreateWindowExA(0, className.c_str(), description.Text("Form1.Caption").c_str(),
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, description.Number("Form1.Left"),
                                 description.Number("Form1.Top"), description.Number("Form1.Width"),
                                 description.Number("Form1.Height"), nullptr, nullptr, windowClass.hInstance, this);
    if (m_window == nullptr)
        Raise("Impossible de creer la fenetre Form1" + ErrorSuffix(::GetLastError()));

    Button1 = ::CreateWindowExA(0, "BUTTON", description.Text("Button1.Caption").c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, description.Number("Button1.Left"),
                                description.Number("Button1.Top"), description.Number("Button1.Width"),
                                description.Number("Button1.Height"), m_window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButton1Id)), windowClass.hInstance,
                                nullptr);
    if (Button1 == nullptr) {
        const DWORD error = ::GetLastError();
        ::DestroyWindow(m_window);
        Raise("Impossible de creer le bouton Button1" + ErrorSuffix(error));
    }
    m_font = CreateFormFont(description);
    ::SendMessageA(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    ::SendMessageA(Button1, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
}

TForm1::~TForm1()
{
    ::SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
    if (m_font != nullptr)
        ::DeleteObject(m_font);
}

void TForm1::Show()
{
    ::ShowWindow(m_window, SW_SHOWNORMAL);
    ::UpdateWindow(m_window);
    ::SetForegroundWindow(m_window);
}

void TForm1::Button1Click() { touslesorganes::InterrogerReference(); }

// Every message of the form passes here: a failure escaping its handling is shown by the
// application and the message counts as handled, so the loop goes on.
LRESULT CALLBACK TForm1::MessageWrapper(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (form == nullptr || form->m_window == nullptr)
        return ::DefWindowProcA(window, message, wParam, lParam);
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (...) {
        form->m_application.HandleCurrentFailure();
        return 0;
    }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kButton1Id && HIWORD(wParam) == BN_CLICKED)
            Button1Click();
        return 0;
    case WM_ACTIVATE:
        // The only control takes the focus whenever the form becomes active.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            ::SetFocus(Button1);
        return 0;
    case WM_SETFOCUS:
        ::SetFocus(Button1);
        return 0;
    case WM_CLOSE:
        // The main form closing ends the program: the quit message, with the form still up.
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcA(m_window, message, wParam, lParam);
    }
}

int Run(TForm1& form)
{
    form.Show();
    MSG message{};
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Enter on the focused button clicks it, as Space does by the button's own handling.
        if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && message.hwnd == form.Button1) {
            ::SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(kButton1Id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(form.Button1));
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace win32
