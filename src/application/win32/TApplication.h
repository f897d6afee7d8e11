// The application object of the Win32 port: the title computed from the program file, the
// message loop and the exception handler that shows a failure in the error box.
#pragma once

#include "application/applicationbase.h"

#include <windows.h>

#include <string>

namespace application::win32 {

class TForm;

// The title rule's lower-casing on this port: the name in the ANSI code page, as Windows
// lower-cases it for the user's language, accented capitals included.
std::string LowerCaseAfterFirst(std::string name);
// The UTF-8 bytes of the platform's messages in the ANSI code page, for MessageBoxA.
std::string ToAnsiCodePage(const std::string& utf8);

class TApplication : public ApplicationBase {
public:
    TApplication();

    // Shows the main form and runs the message loop until the quit message; returns its exit
    // code.
    int Run(TForm& mainForm);

    // Shows a failure's message in the error box and returns when the user has dismissed it.
    // No owner window, so the program's own windows are disabled around the box instead.
    void ShowException(const std::string& message) override;

private:
    // A pending mouse action (a button held down) ends before the box comes up.
    void PrepareForBox() override;
};

}  // namespace application::win32
