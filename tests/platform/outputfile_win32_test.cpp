// OutputFile on Windows: what the replaced file had stays (its attributes), a read-only file is
// refused and left whole, links are written through, and the file read is known as the target.
// Nothing is left beside the target, whatever happens.
#include "platform/os.h"
#include "platform/outputfile.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace {

using platform::OutputFile;
using testsupport::FilesIn;
using testsupport::ReadAll;
using testsupport::ScratchDirectory;
using testsupport::WriteAll;

int Replace(const std::filesystem::path& target, const std::string& bytes)
{
    OutputFile output(target.string());
    output.Write(bytes);
    return output.Finish();
}

TEST(OutputFileWin32, TheReplacedFilesAttributesStay)
{
    ScratchDirectory scratch;
    const std::filesystem::path target = scratch.Path() / "vorla.ref";
    for (const DWORD attributes : {DWORD {FILE_ATTRIBUTE_HIDDEN}, DWORD {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
        WriteAll(target, "ancien\r\n");
        ASSERT_TRUE(::SetFileAttributesW(target.c_str(), attributes));
        EXPECT_EQ(Replace(target, "nouveau\r\n"), 0);
        EXPECT_EQ(ReadAll(target), "nouveau\r\n");
        // Windows sets the archive bit of what changed.
        EXPECT_EQ(::GetFileAttributesW(target.c_str()) & ~DWORD {FILE_ATTRIBUTE_ARCHIVE}, attributes);
        EXPECT_EQ(FilesIn(scratch.Path()), 1u);
        ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // A new file has none of them.
    EXPECT_EQ(Replace(scratch.Path() / "nouveau.ref", "x"), 0);
    EXPECT_EQ(::GetFileAttributesW((scratch.Path() / "nouveau.ref").c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
}

TEST(OutputFileWin32, AReadOnlyFileIsRefusedAndLeftWhole)
{
    ScratchDirectory scratch;
    const std::filesystem::path target = scratch.Path() / "vorla.ref";
    WriteAll(target, "ancien\r\n");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        OutputFile output(target.string());
        EXPECT_EQ(output.Error(), 5);
        EXPECT_EQ(output.FailedStep(), OutputFile::Step::Open);
        EXPECT_EQ(output.Write("nouveau\r\n"), 5);
        EXPECT_EQ(output.Finish(), 5);
    }
    EXPECT_EQ(ReadAll(target), "ancien\r\n");
    EXPECT_NE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(FilesIn(scratch.Path()), 1u);
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(OutputFileWin32, AFailedReplacementLeavesTheTargetAndNothingBeside)
{
    ScratchDirectory scratch;
    const std::filesystem::path target = scratch.Path() / "vorla.ref";
    WriteAll(target, "ancien\r\n");
    {
        OutputFile output(target.string());
        EXPECT_EQ(output.Write(std::string(200000, 'b')), 0);
        // Held open without sharing its deletion: it cannot be replaced now.
        const HANDLE held = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_NE(output.Finish(), 0);
        EXPECT_EQ(output.FailedStep(), OutputFile::Step::Finish);
        ::CloseHandle(held);
    }
    EXPECT_EQ(ReadAll(target), "ancien\r\n");
    EXPECT_EQ(FilesIn(scratch.Path()), 1u);
}

TEST(OutputFileWin32, KnowsTheFileReadWhateverTheNameSaysOfIt)
{
    ScratchDirectory scratch;
    WriteAll(scratch.Path() / "t.csv", "lu\r\n");
    WriteAll(scratch.Path() / "autre.csv", "autre\r\n");
    platform::os::FileHandle input = platform::os::kNoHandle;
    ASSERT_EQ(platform::os::OpenForReading("t.csv", input), 0);
    const std::string full = (scratch.Path() / "t.csv").string();
    for (const std::string& same : {std::string("t.csv"), std::string(".\\t.csv"), full, std::string("T.CSV")})
        EXPECT_TRUE(OutputFile(same).IsTheFileOf(input)) << same;
    for (const std::string& other : {std::string("autre.csv"), std::string("nouveau.csv"), std::string("NUL")})
        EXPECT_FALSE(OutputFile(other).IsTheFileOf(input)) << other;
    platform::os::Close(input);
    EXPECT_EQ(ReadAll(scratch.Path() / "t.csv"), "lu\r\n");
    EXPECT_EQ(FilesIn(scratch.Path()), 2u);
}

TEST(OutputFileWin32, ASymbolicLinkIsWrittenThroughAndStays)
{
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch.Path() / "partage");
    WriteAll(scratch.Path() / "partage" / "vorla.ref", "ancien\r\n");
    const std::filesystem::path link = scratch.Path() / "lien.ref";
    ::CreateSymbolicLinkW(link.c_str(), L"partage\\vorla.ref", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // Wine 8 says it made the link and makes nothing; tests/windows/table-output-test.sh
    // writes through the links Wine does follow, those of the Linux file system.
    if ((::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system makes no symbolic link";
    EXPECT_EQ(Replace(link, "nouveau\r\n"), 0);
    EXPECT_EQ(ReadAll(scratch.Path() / "partage" / "vorla.ref"), "nouveau\r\n");
    EXPECT_NE(::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(FilesIn(scratch.Path() / "partage"), 1u);
    // A link to nothing is refused: where it points is not ours to guess.
    ::DeleteFileW((scratch.Path() / "partage" / "vorla.ref").c_str());
    EXPECT_EQ(OutputFile(link.string()).Error(), 3);
    EXPECT_NE(::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

}  // namespace
