// The text files on POSIX devices: pipes, a pseudo-terminal, a full device, and the codes
// that the OS errors map to.
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/textfile.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace {

using namespace platform::iocode;
using platform::TextFile;

TEST(TextFilePosix, OpenFailuresGiveTheMappedCodes)
{
    testsupport::ScratchDirectory scratch;
    struct Case {
        const char* name;
        int code;
    };
    std::filesystem::create_directory(scratch.Path() / "dossier");
    testsupport::WriteAll(scratch.Path() / "fichier", "");
    for (const Case& c : {Case{"absent", kFileNotFound}, Case{"absent/vorla.ref", kFileNotFound},
                          Case{"fichier/vorla.ref", kPathNotFound}, Case{"dossier", kAccessDenied}}) {
        TextFile file;
        file.Bind(c.name);
        file.OpenForReading();
        EXPECT_EQ(platform::InOutResult(), c.code) << c.name;
        platform::SetInOutResult(0);
        EXPECT_FALSE(file.IsOpenForReading());
    }
}

// Output through a pipe: nothing leaves before the buffer fills, then exactly 128 bytes.
TEST(TextFileOutput, PipeReceivesWholeBuffersOnly)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    TextFile out;
    out.BindHandle(ends[1]);
    auto pending = [&] {
        int bytes = 0;
        ::ioctl(ends[0], FIONREAD, &bytes);
        return bytes;
    };
    out.WriteText(std::string(100, 'a'));
    out.WriteLineEnd();
    EXPECT_EQ(pending(), 0);
    out.WriteText(std::string(30, 'b'));
    EXPECT_EQ(pending(), 128);
    out.Close();
    EXPECT_EQ(pending(), 132);
    EXPECT_EQ(platform::InOutResult(), 0);
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(TextFileOutput, TerminalReceivesEachLineAtItsEnd)
{
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    TextFile out;
    out.BindHandle(slave);
    out.WriteText("ligne");
    pollfd entry{master, POLLIN, 0};
    EXPECT_EQ(::poll(&entry, 1, 0), 0);
    out.WriteLineEnd();
    ASSERT_EQ(::poll(&entry, 1, 1000), 1);
    char received[16] = {};
    EXPECT_GT(::read(master, received, sizeof received), 0);
    EXPECT_EQ(std::string(received).substr(0, 5), "ligne");
    out.Close();
    ::close(master);
    ::close(slave);
}

TEST(TextFileOutput, IntegerInAField)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    TextFile out;
    out.BindHandle(ends[1]);
    for (std::int64_t value : {5, -5, 123, -12, 1234, -123, 0, 65535})
        out.WriteInteger(value, 3);
    out.Close();
    char received[64] = {};
    const auto count = ::read(ends[0], received, sizeof received);
    EXPECT_EQ(std::string(received, static_cast<std::size_t>(count)), "  5 -5123-121234-123  065535");
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(TextFileOutput, FailedWritesGiveTheMappedCode)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    TextFile out;
    out.BindHandle(full);
    out.WriteText(std::string(200, 'x'));
    EXPECT_EQ(platform::InOutResult(), kDiskFull);
    platform::SetInOutResult(0);
    ::close(full);

    TextFile closedHandle;
    closedHandle.BindHandle(full);  // no longer a descriptor
    closedHandle.WriteText("x");
    EXPECT_NE(platform::InOutResult(), 0);
    closedHandle.WriteLineEnd();
    EXPECT_EQ(platform::InOutResult(), kNotOpen);
    platform::SetInOutResult(0);
}

}  // namespace
