// The Qt application object, in this process on the offscreen platform: the title rule with
// Qt's lower-casing of UTF-8 names, the title of the running program, and the box that its
// exception handler shows for any failure.
#include "application/qt/TApplication.h"
#include "application/qt/messagewrapper.h"
#include "application/rules.h"
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "support/qt/boxwatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <functional>
#include <new>
#include <string>

namespace {

using testsupport::BoxWatcher;

struct TitleCase {
    const char* programPath;
    const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << '"' << c.programPath << '"'; }

class TitleRuleOnQt : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleRuleOnQt, LowerCasesUtf8Names)
{
    EXPECT_EQ(application::ApplicationTitle(GetParam().programPath, application::LowerCaseAfterFirst),
              GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Table, TitleRuleOnQt, testing::Values(
    TitleCase{"/x/ÉTUDE.EXE", "Étude"},                    // accented capitals too
    TitleCase{"/x/DÉJÀ", "Déjà"},
    TitleCase{"/x/ÀÉÎÕÜ", "Àéîõü"},
    TitleCase{"/x/𝐀BC", "𝐀bc"}));                        // a first character outside 16 bits

TEST(TitleRule, TheApplicationsTitleComesFromTheRunningProgram)
{
    // This test program is the running process; its file name has no capital or period.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ASSERT_FALSE(name.contains(u'.'));
    EXPECT_EQ(application::TApplication::Instance()->Title(), name);
}

// Failures other than the I/O error take the same way to the same box.
struct OtherFailure {
    const char* name;
    std::function<void()> raise;
    const char* text;
};

void PrintTo(const OtherFailure& failure, std::ostream* out) { *out << failure.name; }

class OtherFailures : public testing::TestWithParam<OtherFailure> {};

TEST_P(OtherFailures, AreShownTheSameWay)
{
    BoxWatcher watcher;
    QObject sender;
    try {
        GetParam().raise();
    } catch (...) {
        application::HandleException(&sender);
    }
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, GetParam().text);
    EXPECT_EQ(watcher.Seen()[0].icon, QMessageBox::Critical);
}

INSTANTIATE_TEST_SUITE_P(Table, OtherFailures, testing::Values(
    OtherFailure{"OutOfMemory", [] { throw std::bad_alloc(); }, "Mémoire insuffisante."},
    OtherFailure{"GenericCode", [] { throw platform::EInOutError(platform::iocode::kNotOpen); }, "Erreur E/S 103."},
    OtherFailure{"EndsInAPeriod", [] { throw platform::Exception("Fin."); }, "Fin."},
    OtherFailure{"Empty", [] { throw platform::Exception(""); }, ""}),
    [](const testing::TestParamInfo<OtherFailure>& info) { return std::string(info.param.name); });

}  // namespace
