// The scratch file on both builds: what is appended reads back at its offset, across the
// buffer and the file; with no usable temporary folder it works the same from memory; and on
// POSIX nothing of it is ever seen in the folder, not even while the process runs or after a
// kill, and a size limit reached on the way loses nothing.
#include "platform/scratchfile.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using platform::ScratchFile;
using testsupport::FilesIn;
using testsupport::ScratchDirectory;

// Where the process makes its temporary files, for as long as it lives.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::filesystem::path& folder)
    {
#ifdef _WIN32
        char previous[MAX_PATH + 1] = {};
        if (::GetEnvironmentVariableA("TMP", previous, sizeof previous) > 0)
            m_previous = previous;
        ::SetEnvironmentVariableA("TMP", (folder.string() + "\\").c_str());
#else
        if (const char* previous = std::getenv("TMPDIR"))
            m_previous = previous;
        ::setenv("TMPDIR", folder.c_str(), 1);
#endif
    }
    ~TemporaryFolder()
    {
#ifdef _WIN32
        ::SetEnvironmentVariableA("TMP", m_previous.empty() ? nullptr : m_previous.c_str());
#else
        if (m_previous.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_previous.c_str(), 1);
#endif
    }

private:
    std::string m_previous;
};

// Records of many sizes, some larger than the buffer, appended and then read back in a
// scattered order: every one whole, whether it sits in the file, the buffer or both.
void AppendAndReadBack(ScratchFile& file)
{
    std::mt19937 random(7);
    std::vector<std::pair<std::uint64_t, std::string>> records;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t size = i % 500 == 0 ? 200000 : random() % 300;
        std::string record(size, '\0');
        for (char& byte : record)
            byte = static_cast<char>(random());
        records.emplace_back(file.Size(), record);
        file.Append(record);
        // Now and then the latest record, while part of it may not be written yet.
        if (i % 97 == 0) {
            std::string back(record.size(), '\0');
            file.ReadAt(records.back().first, back.data(), back.size());
            ASSERT_EQ(back, record) << i;
        }
    }
    std::shuffle(records.begin(), records.end(), random);
    for (const auto& [offset, record] : records) {
        std::string back(record.size(), '\1');
        file.ReadAt(offset, back.data(), back.size());
        ASSERT_EQ(back, record) << offset;
    }
}

TEST(ScratchFile, ReadsBackEveryRecordAtItsOffset)
{
    ScratchDirectory scratch;
    const TemporaryFolder folder(scratch.Path());
    {
        ScratchFile file;
        EXPECT_FALSE(file.InMemory());
        AppendAndReadBack(file);
        EXPECT_GT(file.Size(), 600000u);
#ifndef _WIN32
        // Never a name in the folder, even with megabytes written.
        EXPECT_EQ(FilesIn(scratch.Path()), 0u);
#endif
    }
    // Windows names it while it is open, and deletes it at its close.
    EXPECT_EQ(FilesIn(scratch.Path()), 0u);
}

// A folder that cannot hold a file (a name under a plain file, which even root cannot use):
// the same records, from memory.
TEST(ScratchFile, KeepsTheRecordsInMemoryWithoutATemporaryFolder)
{
    ScratchDirectory scratch;
    testsupport::WriteAll(scratch.Path() / "fichier", "x");
    const TemporaryFolder folder(scratch.Path() / "fichier" / "dossier");
    ScratchFile file;
    EXPECT_TRUE(file.InMemory());
    AppendAndReadBack(file);
}

#ifndef _WIN32

// Runs `child` in a child process and gives its exit status.
template <typename Child>
int InChild(Child child)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(child());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(ScratchFile, LeavesNothingBehindWhenTheProcessIsKilled)
{
    ScratchDirectory scratch;
    const TemporaryFolder folder(scratch.Path());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ScratchFile file;
        file.Append(std::string(1 << 20, 'a'));
        const char byte = file.InMemory() ? 'm' : 'f';
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(byte, 'f');
    EXPECT_EQ(FilesIn(scratch.Path()), 0u);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(FilesIn(scratch.Path()), 0u);
}

// A file size limit met half-way: what the file holds stays readable, the rest goes to memory.
TEST(ScratchFile, AFailedWriteKeepsTheRestInMemory)
{
    ScratchDirectory scratch;
    const TemporaryFolder folder(scratch.Path());
    const int status = InChild([] {
        const rlimit limit{300000, 300000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        ScratchFile file;
        if (file.InMemory())
            return 3;
        AppendAndReadBack(file);
        if (::testing::Test::HasFailure())
            return 4;
        return file.InMemory() ? 0 : 5;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

#endif

}  // namespace
