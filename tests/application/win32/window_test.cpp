// The Win32 window machinery's rule that needs no window: the form description.
#include "application/win32/formdescription.h"
#include "platform/ioerror.h"

#include <gtest/gtest.h>

namespace {

TEST(FormDescription, Parsed)
{
    // Line ends may be CRLF or LF, blank lines are skipped, and spaces around names and values are
    // dropped.
    const auto description =
        application::win32::FormDescription::Parse("A.Left = 192\r\n\r\n  A.Caption =  Form 1 \nA.Style =\n");
    EXPECT_EQ(description.Number("A.Left"), 192);
    EXPECT_EQ(description.Text("A.Caption"), "Form 1");
    EXPECT_EQ(description.Text("A.Style"), "");
    // Throws because "Form 1" is no number; "A.Top" throws because it is absent, unlike "A.Style",
    // which is present but empty.
    EXPECT_THROW(description.Number("A.Caption"), platform::Exception);
    EXPECT_THROW(description.Text("A.Top"), platform::Exception);
    EXPECT_THROW(application::win32::FormDescription::Parse("sans egal\n"), platform::Exception);
}

}  // namespace
