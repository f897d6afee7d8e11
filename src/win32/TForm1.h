// The main form of the Windows program: one window and its button, made with the Win32 API
// from the form description TFORM1. A click on the button runs the whole reference query.
#pragma once

#include "win32/application.h"
#include "win32/formdescription.h"

#include <windows.h>

namespace win32 {

class TForm1 {
public:
    // Creates the window and its button, both hidden until Show.
    TForm1(const FormDescription& description, const Application& application);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return m_window; }
    HWND Button1 = nullptr;

    void Show();
    // The whole query. It never returns: the failure that ends it passes on unchanged, to the
    // message wrapper around the click.
    [[noreturn]] void Button1Click();

private:
    static LRESULT CALLBACK MessageWrapper(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    const Application& m_application;
    HWND m_window = nullptr;
    HFONT m_font = nullptr;
};

// Shows the form and runs the message loop until the quit message; returns its exit code.
int Run(TForm1& form);

}  // namespace win32
