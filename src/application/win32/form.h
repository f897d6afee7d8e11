// The window machinery of a form on Win32: its window and its buttons made from the form
// description, the focus on its first control, a click routed to the handler the description
// names, Enter on a focused button, and the quit message when the main form is closed.
#pragma once

#include "application/win32/formdescription.h"
#include "application/win32/messagewrapper.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace application::win32 {

class TForm : private MessageHandler {
public:
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return m_window; }
    void Show();
    // Enter on one of the form's buttons clicks it, as Space does by the button's own handling.
    // True when `message` was such a key and is handled.
    bool ClickIfEnterOnButton(const MSG& message);

protected:
    // Creates the window of the object `name` of the description, hidden until Show.
    TForm(const FormDescription& description, const std::string& name);
    ~TForm();

    // Creates the button `name` of the description in the window; its click runs `onClick`,
    // which must be the handler the description names.
    HWND AddButton(const FormDescription& description, const std::string& name, const std::string& handlerName,
                   std::function<void()> onClick);

private:
    struct Control {
        HWND window;
        std::function<void()> onClick;
    };

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Click(int id);

    HWND m_window = nullptr;
    HFONT m_font = nullptr;
    std::vector<Control> m_controls;  // in tab order; control i has the id kFirstControlId + i
};

}  // namespace application::win32
