// The application object of the Windows program: its title, its handler of the failures that
// escape a message, and the message box that shows them.
#pragma once

#include <string>

namespace win32 {

// The title rule: the program file's name after the last backslash, cut at its first period,
// every character after the first in lower case.
std::string TitleFromModulePath(std::string path);
// The box's period rule: a period is appended unless the text is empty or its last character
// has a code not above that of the period.
std::string WithBoxPeriod(std::string message);
// The UTF-8 bytes of the platform's messages in the ANSI code page, for MessageBoxA.
std::string ToAnsiCodePage(const std::string& utf8);

class Application {
public:
    // Computes the title from the program file as Windows reports it for this process.
    Application();

    const std::string& Title() const { return m_title; }

    // The message wrapper's handler: shows the failure being handled in the message box and
    // returns. Call it only inside a catch block.
    void HandleCurrentFailure() const noexcept;

private:
    void ShowMessageBox(const std::string& text) const;

    std::string m_title;
};

}  // namespace win32
