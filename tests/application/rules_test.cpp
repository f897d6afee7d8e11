// The rules both ports share, as tables run on each port's build: the title rule (with the
// port's own lower-casing: one table of names both spell alike, one of each port's accented
// names), the two period rules and the start-up report's text.
#include "application/rules.h"
#include "application/startup.h"

#ifdef _WIN32
#include "application/win32/TApplication.h"
namespace port = application::win32;
#else
#include "application/qt/TApplication.h"
namespace port = application::qt;
#endif

#include <gtest/gtest.h>

#include <string>

namespace {

struct TitleCase {
    const char* programPath;
    const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << '"' << c.programPath << '"'; }

class TitleRule : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleRule, FromTheProgramFile)
{
    EXPECT_EQ(application::ApplicationTitle(GetParam().programPath, port::LowerCaseAfterFirst),
              GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Table, TitleRule, testing::Values(
    TitleCase{"/usr/bin/vorla2", "vorla2"},
    TitleCase{"/usr/bin/VORLA2.EXE", "Vorla2"},
    TitleCase{"C:\\TP\\VORLA2.EXE", "Vorla2"},             // the backslash separates too
    TitleCase{"C:\\Programmes\\VORLA2.EXE", "Vorla2"},
    TitleCase{"/opt/Jeux.Anciens/VORLA2", "Vorla2"},        // a period in a directory is no cut
    TitleCase{"C:\\a.b\\vorla2.exe", "vorla2"},
    TitleCase{"/x/ORGANES.DU.CORPS.EXE", "Organes"},       // cut at the first period
    TitleCase{"C:\\x\\Mon.Outil.exe", "Mon"},
    TitleCase{"/x/vOrLa2", "vorla2"},                      // the first character is kept as it is
    TitleCase{"C:\\x\\Q", "Q"},
    TitleCase{"vorla2", "vorla2"},                         // no directory at all
    TitleCase{"SANSCHEMIN", "Sanschemin"},
    TitleCase{"/x/.VORLA2", ""},                           // everything from the first period goes
    TitleCase{"C:\\x\\.exe", ""},
    TitleCase{"", ""}));

#ifdef _WIN32
// File names in the ANSI code page, Windows-1252 here, lower-cased by Windows.
INSTANTIATE_TEST_SUITE_P(AnsiNames, TitleRule, testing::Values(
    TitleCase{"C:\\x\\\xC9T\xC9.EXE", "\xC9t\xE9"}));     // "ÉTÉ.EXE" gives "Été"
#else
// File names in UTF-8, lower-cased by Qt for the user's language.
INSTANTIATE_TEST_SUITE_P(Utf8Names, TitleRule, testing::Values(
    TitleCase{"/x/ÉTUDE.EXE", "Étude"},                    // accented capitals too
    TitleCase{"/x/DÉJÀ", "Déjà"},
    TitleCase{"/x/ÀÉÎÕÜ", "Àéîõü"},
    TitleCase{"/x/𝐀BC", "𝐀bc"}));                        // a first character outside 16 bits
#endif

struct PeriodCase {
    std::string message;
    std::string inBox;
    std::string inReport;
};

void PrintTo(const PeriodCase& c, std::ostream* out) { *out << testing::PrintToString(c.message); }

class PeriodRules : public testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodRules, BoxAndReport)
{
    EXPECT_EQ(application::WithBoxPeriod(GetParam().message), GetParam().inBox);
    EXPECT_EQ(application::WithReportPeriod(GetParam().message), GetParam().inReport);
}

INSTANTIATE_TEST_SUITE_P(Table, PeriodRules, testing::Values(
    PeriodCase{"Fichier introuvable", "Fichier introuvable.", "Fichier introuvable."},
    PeriodCase{"Erreur E/S 103", "Erreur E/S 103.", "Erreur E/S 103."},
    PeriodCase{"Accès au fichier refusé", "Accès au fichier refusé.", "Accès au fichier refusé."},
    PeriodCase{"Disque plein", "Disque plein.", "Disque plein."},
    PeriodCase{"Fin.", "Fin.", "Fin."},
    PeriodCase{"", "", ""},
    // Code 47 and above get one in the box; 46 is the period itself.
    PeriodCase{"a/", "a/.", "a/."},
    PeriodCase{"a0", "a0.", "a0."},
    PeriodCase{"a~", "a~.", "a~."},
    // Below 46: no period in the box, one in the report.
    PeriodCase{"a-", "a-", "a-."},
    PeriodCase{"fin-", "fin-", "fin-."},
    PeriodCase{"a,", "a,", "a,."},
    PeriodCase{"a!", "a!", "a!."},
    PeriodCase{"Attention!", "Attention!", "Attention!."},
    PeriodCase{"fin!", "fin!", "fin!."},
    PeriodCase{"a)", "a)", "a)."},
    PeriodCase{"a ", "a ", "a ."},
    PeriodCase{"a\t", "a\t", "a\t."},
    PeriodCase{"a\r\n", "a\r\n", "a\r\n."},
    PeriodCase{std::string("a\0", 2), std::string("a\0", 2), std::string("a\0.", 3)},
    // Unsigned: a high byte is above the period, in UTF-8 as in the ANSI code page.
    PeriodCase{"\xff", "\xff.", "\xff."},
    PeriodCase{"\xE9", "\xE9.", "\xE9."}));

struct ReportCase {
    const char* className;
    application::RaiseSite site;
    const char* message;
    const char* report;
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.className << ' ' << c.site.module; }

class StartupReport : public testing::TestWithParam<ReportCase> {};

TEST_P(StartupReport, TwoLinesWithTheirOwnLineEnds)
{
    EXPECT_EQ(application::StartupReport(GetParam().className, GetParam().site, GetParam().message),
              GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Table, StartupReport, testing::Values(
    ReportCase{"EInOutError", {"vorla2", 0x1A2B}, "Fichier introuvable",
               "Exception EInOutError dans le module vorla2 à 00001A2B.\nFichier introuvable.\r\n"},
    ReportCase{"EInOutError", {"vorla2.exe", 0x1A2B}, "Disque plein",
               "Exception EInOutError dans le module vorla2.exe à 00001A2B.\nDisque plein.\r\n"},
    ReportCase{"EOutOfMemory", {"libstdc++.so.6", 0xABCDEF01}, "Mémoire insuffisante",
               "Exception EOutOfMemory dans le module libstdc++.so.6 à ABCDEF01.\nMémoire insuffisante.\r\n"},
    // Any last character but a period takes one here, unlike in the box.
    ReportCase{"Exception", {"vorla2.exe", 0}, "fin!", "Exception Exception dans le module vorla2.exe à 00000000.\nfin!.\r\n"},
    ReportCase{"Exception", {"vorla2", 0}, "", "Exception Exception dans le module vorla2 à 00000000.\n\r\n"},
    ReportCase{"Exception", {"m", 0}, "", "Exception Exception dans le module m à 00000000.\n\r\n"}));

}  // namespace
