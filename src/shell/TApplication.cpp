#include "shell/TApplication.h"

#include "platform/ioerror.h"
#include "shell/messagewrapper.h"
#include "shell/placement.h"
#include "shell/startupreport.h"

#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace shell {

namespace {

TApplication* theApplication = nullptr;

// Qt keeps a reference to these for the application's whole life.
int qtArgumentCount = 1;
char* qtArguments[2] = {nullptr, nullptr};

// Qt ends the process with abort() when it cannot reach the X server; find out first, so that
// no display is an ordinary start-up failure. Other platforms go through Qt's fatal message.
void RequireDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0' && std::string_view(platform).substr(0, 3) != "xcb")
        return;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (!failed)
        return;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        throw EDisplayError("Aucun affichage : DISPLAY n'est pas défini");
    throw EDisplayError(std::string("Impossible de se connecter à l'affichage ") + display);
}

int& ArgumentsForQt(char* programName)
{
    if (theApplication != nullptr)
        throw platform::Exception("Une seule application par processus");
    RequireDisplay();
    qtArguments[0] = programName;
    return qtArgumentCount;
}

QString ProgramFilePath()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return QFile::decodeName(qtArguments[0]);
    return QFile::decodeName(QByteArray(path, length));
}

void CancelMouseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber())
        grabber->releaseKeyboard();
}

}  // namespace

QString ApplicationTitle(const QString& programPath)
{
    // The host's separator, and the backslash of the system the rule was written for.
    const qsizetype separator = std::max(programPath.lastIndexOf(u'/'), programPath.lastIndexOf(u'\\'));
    QString name = programPath.mid(separator + 1);
    const qsizetype period = name.indexOf(u'.');
    if (period >= 0)
        name.truncate(period);
    if (name.isEmpty())
        return name;
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + QLocale::system().toLower(name.mid(first));
}

std::string WithBoxPeriod(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

void HandleException(QObject* sender) noexcept
{
    if (theApplication != nullptr)
        theApplication->HandleException(sender);
}

TApplication::TApplication(char* programName)
    : QApplication(ArgumentsForQt(programName), qtArguments)
{
    theApplication = this;
    m_title = ApplicationTitle(ProgramFilePath());
}

TApplication::~TApplication()
{
    theApplication = nullptr;
}

TApplication* TApplication::Instance()
{
    return theApplication;
}

int TApplication::Run(QWidget& mainForm)
{
    KeepOuterGeometryOnceMapped(mainForm);
    mainForm.show();
    EndOfStartup();
    return exec();
}

void TApplication::HandleException(QObject*) noexcept
{
    try {
        const platform::FailureReport failure = platform::DescribeCurrentFailure();
        CancelMouseCapture();
        ShowException(failure.message);
    } catch (...) {
        // A box that cannot be shown: nothing else is reported, the program goes on.
    }
}

void TApplication::ShowException(const std::string& message)
{
    const QPointer<QWidget> active = activeWindow();
    {
        // No owner; the application-modal box keeps every other window of ours from input.
        QMessageBox box(QMessageBox::Critical, m_title, QString::fromStdString(WithBoxPeriod(message)),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    if (active != nullptr)
        active->activateWindow();
}

}  // namespace shell
