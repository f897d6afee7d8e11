#include "application/applicationbase.h"

#include "platform/ioerror.h"
#include "platform/os.h"

namespace application {

namespace {

ApplicationBase* theApplication = nullptr;

}  // namespace

// The title first: a failure to compute it leaves no object behind as the process's.
ApplicationBase::ApplicationBase(LowerCasing lowerCase)
    : m_title(ApplicationTitle(platform::os::ProgramFilePath(), lowerCase))
{
    if (theApplication != nullptr)
        throw platform::Exception("Une seule application par processus");
    theApplication = this;
}

ApplicationBase::~ApplicationBase()
{
    theApplication = nullptr;
}

ApplicationBase* ApplicationBase::Instance()
{
    return theApplication;
}

void ApplicationBase::HandleException() noexcept
{
    try {
        PrepareForBox();
        const platform::FailureReport failure = platform::DescribeCurrentFailure();
        ShowException(failure.message);
    } catch (...) {
        // A box that cannot be shown leaves nothing to report the failure in: the program
        // goes on.
    }
}

void HandleException() noexcept
{
    if (theApplication != nullptr)
        theApplication->HandleException();
}

}  // namespace application
