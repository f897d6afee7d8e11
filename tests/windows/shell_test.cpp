// The rules of the Windows window program that need no window: title, periods, the start-up
// report and the form description in the program.
#include "win32/application.h"
#include "win32/formdescription.h"
#include "win32/startupreport.h"

#include "platform/ioerror.h"

#include <gtest/gtest.h>

namespace {

TEST(Title, FromTheProgramFile)
{
    struct Case {
        const char* path;
        const char* title;
    };
    for (const Case& c : {Case{"C:\\Programmes\\VORLA2.EXE", "Vorla2"}, Case{"C:\\a.b\\vorla2.exe", "vorla2"},
                          Case{"C:\\x\\Mon.Outil.exe", "Mon"}, Case{"SANSCHEMIN", "Sanschemin"},
                          Case{"C:\\x\\.exe", ""}, Case{"C:\\x\\Q", "Q"}})
        EXPECT_EQ(win32::TitleFromModulePath(c.path), c.title) << c.path;
}

TEST(Title, AccentedCapitalsAreLowered)
{
    // Windows-1252: "ÉTÉ.EXE" gives "Été".
    EXPECT_EQ(win32::TitleFromModulePath("C:\\x\\\xC9T\xC9.EXE"), "\xC9t\xE9");
}

TEST(BoxPeriod, OnlyAfterACharacterAboveThePeriod)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    for (const Case& c : {Case{"Fichier introuvable", "Fichier introuvable."}, Case{"Erreur E/S 103", "Erreur E/S 103."},
                          Case{"Fin.", "Fin."}, Case{"", ""}, Case{"Attention!", "Attention!"},
                          Case{"fin-", "fin-"}, Case{"a/", "a/."}, Case{"\xE9", "\xE9."}})
        EXPECT_EQ(win32::WithBoxPeriod(c.message), c.shown) << c.message;
}

TEST(StartupReport, TwoLinesWithTheirOwnEnds)
{
    EXPECT_EQ(win32::StartupReport("EInOutError", "vorla2.exe", 0x1A2B, "Disque plein"),
              "Exception EInOutError dans le module vorla2.exe à 00001A2B.\nDisque plein.\r\n");
    // Any last character but a period takes one here, unlike in the box.
    EXPECT_EQ(win32::StartupReport("Exception", "vorla2.exe", 0, "fin!"),
              "Exception Exception dans le module vorla2.exe à 00000000.\nfin!.\r\n");
    EXPECT_EQ(win32::StartupReport("Exception", "m", 0, ""), "Exception Exception dans le module m à 00000000.\n\r\n");
}

TEST(FormDescription, Parsed)
{
    const auto description = win32::FormDescription::Parse("A.Left = 192\r\n\r\n  A.Caption =  Form 1 \nA.Style =\n");
    EXPECT_EQ(description.Number("A.Left"), 192);
    EXPECT_EQ(description.Text("A.Caption"), "Form 1");
    EXPECT_EQ(description.Text("A.Style"), "");
    EXPECT_THROW(description.Number("A.Caption"), platform::Exception);
    EXPECT_THROW(description.Text("A.Top"), platform::Exception);
    EXPECT_THROW(win32::FormDescription::Parse("sans egal\n"), platform::Exception);
}

}  // namespace
