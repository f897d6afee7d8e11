// Opening for reading what cannot be read: each system's code for each cause, and the variable
// left closed. One table per system (POSIX maps its errors to the codes, Windows passes its own
// error numbers on), run by one test.
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/textfile.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace platform::iocode;

struct OpenFailure {
    const char* name;
    int code;
};

void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.name << " -> " << c.code; }

// Names in a scratch folder that holds "dossier", a folder, and "fichier", a file; on POSIX
// also "zero", a link to /dev/zero, and "bloc", a block device where one can be made.
std::vector<OpenFailure> Cases()
{
#ifdef _WIN32
    return {
        {"vorla.ref", kFileNotFound},
        // Unlike POSIX, Windows tells a missing folder from a missing file.
        {"absent\\vorla.ref", kPathNotFound},
        {"absent/vorla.ref", kPathNotFound},
        {"fichier\\vorla.ref", kPathNotFound},
        {"dossier", kAccessDenied},
    };
#else
    return {
        {"absent", kFileNotFound},     {"absent/vorla.ref", kFileNotFound}, {"fichier/vorla.ref", kPathNotFound},
        {"dossier", kAccessDenied},    {"zero", kAccessDenied},
        {"/dev/full", kAccessDenied},  {"bloc", kAccessDenied},
    };
#endif
}

class OpenFailures : public testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailures, GiveTheSystemsCodeAndLeaveTheVariableClosed)
{
    testsupport::ScratchDirectory scratch;
    std::filesystem::create_directory(scratch.Path() / "dossier");
    testsupport::WriteAll(scratch.Path() / "fichier", "");
#ifndef _WIN32
    std::filesystem::create_symlink("/dev/zero", scratch.Path() / "zero");
    // A block device needs the right to make one (root, outside most containers).
    if (std::string(GetParam().name) == "bloc" && ::mknod("bloc", S_IFBLK | 0600, ::makedev(7, 0)) != 0)
        GTEST_SKIP() << "no right to make a block device here";
#endif
    platform::TextFile file;
    file.Bind(GetParam().name);
    file.OpenForReading();
    EXPECT_EQ(platform::InOutResult(), GetParam().code);
    platform::SetInOutResult(0);
    EXPECT_FALSE(file.IsOpenForReading());
}

INSTANTIATE_TEST_SUITE_P(Table, OpenFailures, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<OpenFailure>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
