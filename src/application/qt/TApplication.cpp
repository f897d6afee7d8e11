#include "application/qt/TApplication.h"

#include "application/qt/qtmessages.h"
#include "application/qt/messagewrapper.h"
#include "application/qt/placement.h"
#include "application/rules.h"
#include "platform/os.h"

#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace application::qt {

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
    InstallQtMessageHandler();
    RequireDisplay();
    qtArguments[0] = programName;
    return qtArgumentCount;
}

// As the OS reports it; the name the program was started by when it cannot tell.
std::string ProgramFilePath()
{
    const std::string path = platform::os::ProgramFilePath();
    if (!path.empty() || qtArguments[0] == nullptr)
        return path;
    return qtArguments[0];
}

// Qt gives a window without a title the program's name instead; one zero-width space is a
// title to Qt and nothing to see in the title bar, so an empty title shows as empty.
QString BoxCaption(const QString& title)
{
    return title.isEmpty() ? QString(QChar(0x200B)) : title;
}

void CancelMouseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber())
        grabber->releaseKeyboard();
}

}  // namespace

std::string LowerCaseAfterFirst(std::string name)
{
    const QString text = QString::fromStdString(name);
    if (text.isEmpty())
        return name;
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return (text.left(first) + QLocale::system().toLower(text.mid(first))).toStdString();
}

void HandleException() noexcept
{
    if (theApplication != nullptr)
        theApplication->HandleException();
}

TApplication::TApplication(char* programName)
    : QApplication(ArgumentsForQt(programName), qtArguments)
{
    theApplication = this;
    // File names are UTF-8 here, as Qt reads them.
    m_title = QString::fromStdString(ApplicationTitle(ProgramFilePath(), LowerCaseAfterFirst));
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

void TApplication::HandleException() noexcept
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
        QMessageBox box(QMessageBox::Critical, BoxCaption(m_title), QString::fromStdString(WithBoxPeriod(message)),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    if (active != nullptr)
        active->activateWindow();
}

}  // namespace application::qt
