// The form description as the window program holds it: the resource TFORM1, linked into this
// test program with the form, as into vorla2.exe, is the one description of the form, every
// property with its value. (The window made from it: tests/shell/window-test.sh.)
#include "application/win32/formdescription.h"
#include "support/form.h"

#include <gtest/gtest.h>

namespace {

using application::win32::FormDescription;

TEST(FormResource, HoldsTheFormDescription)
{
    EXPECT_TRUE(FormDescription::FromResource("TFORM1") == FormDescription::Parse(testsupport::form::kDescriptionText));
}

}  // namespace
