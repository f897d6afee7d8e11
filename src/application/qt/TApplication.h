// The application object of the Qt port: the one QApplication of the process, with the title
// computed from the program file, the message loop and the exception handler that shows a
// failure in the error box.
#pragma once

#include "platform/ioerror.h"

#include <QApplication>
#include <QString>

#include <string>

class QWidget;

namespace application::qt {

// The title rule's lower-casing on this port: the name as UTF-8, lower-cased as Qt does it for
// the user's language; the first character may take two UTF-16 units.
std::string LowerCaseAfterFirst(std::string name);

// The window system cannot be reached: a start-up failure.
class EDisplayError : public platform::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const override { return "EDisplayError"; }
};

class TApplication : public QApplication {
public:
    // Qt is handed the program's name only, so that no option of its own changes anything.
    // Fails, before Qt is started, when the window system cannot be reached; until Run, a fatal
    // message of Qt is a start-up failure too.
    explicit TApplication(char* programName);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    static TApplication* Instance();

    const QString& Title() const { return m_title; }

    // Shows the main form at its described place and size and runs the message loop until
    // the form is closed; returns the exit code.
    int Run(QWidget& mainForm);

    // The exception handler: ends any mouse capture and shows the failure being handled.
    // Call it only inside a catch block.
    void HandleException() noexcept;

    // Shows a failure's message in the error box, modal for the application, and returns when
    // the user has dismissed it.
    void ShowException(const std::string& message);

private:
    QString m_title;
};

}  // namespace application::qt
