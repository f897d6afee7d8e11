// os::ReplaceFile on both builds: the file is replaced or made whole, nothing is left beside
// it, and a place that cannot be written is told with the step and the system's words.
#include "platform/os.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using platform::os::ReplaceFile;
using platform::os::Replacement;
using testsupport::ReadAll;
using testsupport::ScratchDirectory;
using testsupport::WriteAll;

std::size_t FilesIn(const std::filesystem::path& directory)
{
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++files;
    return files;
}

TEST(ReplaceFile, ReplacesOrMakesTheFileAndLeavesNothingBeside)
{
    ScratchDirectory scratch;
    WriteAll(scratch.Path() / "vorla.ref", "ancien contenu, plus long que le nouveau\r\n");
    const std::string bytes = std::string("1\r\n2\r\n") + std::string(100000, 'a') + "\r\n";
    EXPECT_EQ(ReplaceFile((scratch.Path() / "vorla.ref").string(), bytes).error, 0);
    EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), bytes);
    // A name without a folder is beside the current one.
    EXPECT_EQ(ReplaceFile("nouveau.ref", "").error, 0);
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "nouveau.ref"));
    EXPECT_EQ(ReadAll(scratch.Path() / "nouveau.ref"), "");
    EXPECT_EQ(FilesIn(scratch.Path()), 2u);
}

TEST(ReplaceFile, AFolderThatIsNotThereIsTold)
{
    ScratchDirectory scratch;
    const Replacement replaced = ReplaceFile((scratch.Path() / "manque" / "vorla.ref").string(), "1\r\n");
    EXPECT_NE(replaced.error, 0);
    EXPECT_EQ(replaced.step, platform::os::ReplaceStep::CreateBeside);
    EXPECT_FALSE(replaced.reason.empty());
    EXPECT_EQ(FilesIn(scratch.Path()), 0u);
}

}  // namespace
