// The Win32 window machinery's rules that need no window: the title rule with Windows'
// lower-casing of ANSI names, and the form description.
#include "application/rules.h"
#include "application/win32/TApplication.h"
#include "application/win32/formdescription.h"
#include "platform/ioerror.h"

#include <gtest/gtest.h>

namespace {

TEST(TitleRuleOnWin32, AccentedCapitalsAreLowered)
{
    // Windows-1252: "ÉTÉ.EXE" gives "Été".
    EXPECT_EQ(application::ApplicationTitle("C:\\x\\\xC9T\xC9.EXE", application::LowerCaseAfterFirst), "\xC9t\xE9");
}

TEST(FormDescription, Parsed)
{
    const auto description =
        application::FormDescription::Parse("A.Left = 192\r\n\r\n  A.Caption =  Form 1 \nA.Style =\n");
    EXPECT_EQ(description.Number("A.Left"), 192);
    EXPECT_EQ(description.Text("A.Caption"), "Form 1");
    EXPECT_EQ(description.Text("A.Style"), "");
    EXPECT_THROW(description.Number("A.Caption"), platform::Exception);
    EXPECT_THROW(description.Text("A.Top"), platform::Exception);
    EXPECT_THROW(application::FormDescription::Parse("sans egal\n"), platform::Exception);
}

}  // namespace
