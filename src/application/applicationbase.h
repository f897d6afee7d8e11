// What the application objects of the ports without a toolkit object of their own (Win32, the
// web page) share: one per process, the title computed from the program file by the title
// rule, and the exception handler. Each port's TApplication adds its message loop and its
// error box.
#pragma once

#include "application/rules.h"

#include <string>

namespace application {

class ApplicationBase {
public:
    ApplicationBase(const ApplicationBase&) = delete;
    ApplicationBase& operator=(const ApplicationBase&) = delete;

    // The process's application object, or none.
    static ApplicationBase* Instance();

    const std::string& Title() const { return m_title; }

    // The exception handler: shows the failure being handled. Call it only inside a catch
    // block.
    void HandleException() noexcept;

    // Shows a failure's message in the port's error box and returns when the user has
    // dismissed it.
    virtual void ShowException(const std::string& message) = 0;

protected:
    // Computes the title from the program file as the OS reports it for this process; fails
    // when the process already has an application object.
    explicit ApplicationBase(LowerCasing lowerCase);
    virtual ~ApplicationBase();

    // What the port does before its box comes up; nothing by default.
    virtual void PrepareForBox() {}

private:
    std::string m_title;
};

// Hands the failure being handled to the process's application object, if there is one; call
// it only inside a catch block.
void HandleException() noexcept;

}  // namespace application
