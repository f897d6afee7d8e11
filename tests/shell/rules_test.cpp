// The title rule, the two period rules and the start-up report's text, as tables.
#include "platform/ioerror.h"
#include "shell/TApplication.h"
#include "shell/startupreport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <new>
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
    EXPECT_EQ(shell::ApplicationTitle(QString::fromUtf8(GetParam().programPath)),
              QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Table, TitleRule, testing::Values(
    TitleCase{"/usr/bin/vorla2", "vorla2"},
    TitleCase{"/usr/bin/VORLA2.EXE", "Vorla2"},
    TitleCase{"/opt/Jeux.Anciens/VORLA2", "Vorla2"},        // a period in a directory is no cut
    TitleCase{"/x/ORGANES.DU.CORPS.EXE", "Organes"},       // cut at the first period
    TitleCase{"/x/vOrLa2", "vorla2"},                      // the first character is kept as it is
    TitleCase{"/x/ÉTUDE.EXE", "Étude"},                    // accented capitals too
    TitleCase{"/x/DÉJÀ", "Déjà"},
    TitleCase{"/x/ÀÉÎÕÜ", "Àéîõü"},
    TitleCase{"C:\\TP\\VORLA2.EXE", "Vorla2"},             // the backslash separates too
    TitleCase{"vorla2", "vorla2"},                         // no directory at all
    TitleCase{"/x/.VORLA2", ""},                           // everything from the first period goes
    TitleCase{"/x/𝐀BC", "𝐀bc"},                           // a first character outside 16 bits
    TitleCase{"", ""}));

TEST(TitleRule, TheApplicationsTitleComesFromTheRunningProgram)
{
    // This test program is the running process; its file name has no capital or period.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ASSERT_FALSE(name.contains(u'.'));
    EXPECT_EQ(shell::TApplication::Instance()->Title(), name);
}

struct PeriodCase {
    std::string message;
    std::string inBox;
    std::string inReport;
};

void PrintTo(const PeriodCase& c, std::ostream* out) { *out << testing::PrintToString(c.message); }

class PeriodRules : public testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodRules, BoxAndReport)
{
    EXPECT_EQ(shell::WithBoxPeriod(GetParam().message), GetParam().inBox);
    EXPECT_EQ(shell::WithReportPeriod(GetParam().message), GetParam().inReport);
}

INSTANTIATE_TEST_SUITE_P(Table, PeriodRules, testing::Values(
    PeriodCase{"Fichier introuvable", "Fichier introuvable.", "Fichier introuvable."},
    PeriodCase{"Erreur E/S 103", "Erreur E/S 103.", "Erreur E/S 103."},
    PeriodCase{"Accès au fichier refusé", "Accès au fichier refusé.", "Accès au fichier refusé."},
    PeriodCase{"Fin.", "Fin.", "Fin."},
    PeriodCase{"", "", ""},
    // Code 47 and above get one in the box; 46 is the period itself.
    PeriodCase{"a/", "a/.", "a/."},
    PeriodCase{"a0", "a0.", "a0."},
    PeriodCase{"a~", "a~.", "a~."},
    // Below 46: no period in the box, one in the report.
    PeriodCase{"a-", "a-", "a-."},
    PeriodCase{"a,", "a,", "a,."},
    PeriodCase{"a!", "a!", "a!."},
    PeriodCase{"a)", "a)", "a).",},
    PeriodCase{"a ", "a ", "a ."},
    PeriodCase{"a\t", "a\t", "a\t."},
    PeriodCase{"a\r\n", "a\r\n", "a\r\n."},
    PeriodCase{std::string("a\0", 2), std::string("a\0", 2), std::string("a\0.", 3)},
    PeriodCase{"\xff", "\xff.", "\xff."}));  // unsigned: a high byte is above the period

TEST(StartupReport, TwoLinesWithTheirOwnLineEnds)
{
    EXPECT_EQ(shell::StartupReport("EInOutError", {"vorla2", 0x1A2B}, "Fichier introuvable"),
              "Exception EInOutError dans le module vorla2 à 00001A2B.\nFichier introuvable.\r\n");
    EXPECT_EQ(shell::StartupReport("EOutOfMemory", {"libstdc++.so.6", 0xABCDEF01}, "Mémoire insuffisante"),
              "Exception EOutOfMemory dans le module libstdc++.so.6 à ABCDEF01.\nMémoire insuffisante.\r\n");
    EXPECT_EQ(shell::StartupReport("Exception", {"vorla2", 0}, ""), "Exception Exception dans le module vorla2 à 00000000.\n\r\n");
}

[[gnu::noinline]] void RaiseHere()
{
    throw platform::EInOutError(2);
}

TEST(RaiseSite, IsTheThrowInTheProgramItself)
{
    try {
        RaiseHere();
    } catch (const platform::EInOutError&) {
        const auto* raised = static_cast<const char*>(shell::LastRaiseAddress());
        const auto* function = reinterpret_cast<const char*>(&RaiseHere);
        EXPECT_GE(raised, function);
        EXPECT_LT(raised, function + 1024);
        const shell::RaiseSite site = shell::SiteOf(raised);
        EXPECT_EQ(QString::fromStdString(site.module), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        EXPECT_EQ(site.offset, shell::SiteOf(function).offset + static_cast<std::uintptr_t>(raised - function));
    }
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(RaiseSite, OutOfMemoryIsRaisedInTheCxxLibrary)
{
    try {
        volatile std::size_t huge = static_cast<std::size_t>(-1) / 2;
        void* p = ::operator new(huge);
        ::operator delete(p);
        FAIL() << "the allocation succeeded";
    } catch (const std::bad_alloc&) {
        EXPECT_EQ(shell::SiteOf(shell::LastRaiseAddress()).module.rfind("libstdc++", 0), 0u)
            << shell::SiteOf(shell::LastRaiseAddress()).module;
        EXPECT_EQ(platform::DescribeCurrentFailure().className, "EOutOfMemory");
    }
}
#endif

}  // namespace
