// The application object: the one QApplication of the process, with the title computed from
// the program file, the message loop and the exception handler that shows a failure.
#pragma once

#include "platform/ioerror.h"

#include <QApplication>
#include <QString>

#include <string>

class QWidget;

namespace shell {

// The title rule: the program file's name without directory and without anything from its
// first period on; the first character kept, the rest lower-cased.
QString ApplicationTitle(const QString& programPath);

// The box's period rule: a period is added when the last character's unsigned code is above
// that of the period, so "Fichier introuvable" gets one and "Fin !" does not.
std::string WithBoxPeriod(std::string message);

// The window system cannot be reached: a start-up failure.
class EDisplayError : public platform::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const override { return "EDisplayError"; }
};

class TApplication : public QApplication {
public:
    // Qt is handed the program's name only, so that no option of its own changes anything.
    // Fails, before Qt is started, when the window system cannot be reached.
    explicit TApplication(char* programName);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    static TApplication* Instance();

    const QString& Title() const { return m_title; }

    // Shows the main form at its described place and size and runs the message loop until
    // the form is closed.
    int Run(QWidget& mainForm);

    // The exception handler: ends any mouse capture and shows the failure being handled.
    // Call it only inside a catch block.
    void HandleException(QObject* sender) noexcept;

    // Shows a failure's message in the error box, modal for the application, and returns when
    // the user has dismissed it.
    void ShowException(const std::string& message);

private:
    QString m_title;
};

}  // namespace shell
