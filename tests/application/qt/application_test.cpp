// The Qt application object, in this process on the offscreen platform: the title of the
// running program, and the box that its exception handler shows for any failure.
#include "application/qt/TApplication.h"
#include "application/qt/messagewrapper.h"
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

TEST(TitleRule, TheApplicationsTitleComesFromTheRunningProgram)
{
    // This test program is the running process; its file name has no capital or period.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    ASSERT_FALSE(name.contains(u'.'));
    EXPECT_EQ(application::qt::TApplication::Instance()->Title(), name);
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
    try {
        GetParam().raise();
    } catch (...) {
        application::qt::HandleException();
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
