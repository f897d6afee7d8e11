// Test support on Qt: the in-process tests run inside the program's own application object, on
// Qt's offscreen platform, so they need no display.
#include "application/qt/TApplication.h"
#include "platform/stdtext.h"

#include <gtest/gtest.h>

#include <QtGlobal>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::BindStandardFiles();
    application::qt::TApplication application(argv[0]);
    return RUN_ALL_TESTS();
}
