// The form description as the window program holds it: the resource TFORM1, linked into this
// test program with the form, as into vorla2.exe.
#include "application/win32/formdescription.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(FormResource, HoldsTheWindowAndItsButton)
{
    const auto d = application::win32::FormDescription::FromResource("TFORM1");
    EXPECT_EQ(d.Text("Form1.Class"), "TForm1");
    EXPECT_EQ(d.Text("Form1.Caption"), "Form1");
    EXPECT_EQ((std::array{d.Number("Form1.Left"), d.Number("Form1.Top"), d.Number("Form1.Width"),
                          d.Number("Form1.Height")}),
              (std::array{192, 107, 696, 480}));
    EXPECT_EQ(d.Text("Form1.Font.Name"), "MS Sans Serif");
    EXPECT_EQ(d.Number("Form1.Font.Height"), -11);
    EXPECT_EQ(d.Text("Button1.Caption"), "Button1");
    EXPECT_EQ((std::array{d.Number("Button1.Left"), d.Number("Button1.Top"), d.Number("Button1.Width"),
                          d.Number("Button1.Height")}),
              (std::array{216, 168, 105, 73}));
    EXPECT_EQ(d.Text("Button1.OnClick"), "Button1Click");
}

}  // namespace
