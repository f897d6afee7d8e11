// The text files over Win32 handles: the NUL device, failing handles, a missing standard
// handle, where the POSIX tests use a pseudo-terminal and /dev/full (tests/platform runs the
// pipe's rules on both).
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/os.h"
#include "platform/textfile.h"
#include "support/pipe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using namespace platform::iocode;
using platform::TextFile;
using platform::os::FileHandle;
using testsupport::Pipe;

FileHandle AsFileHandle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

int TakeCode()
{
    const int code = platform::InOutResult();
    platform::SetInOutResult(0);
    return code;
}

// The NUL device is a character device, as the console is: each line leaves at its end.
TEST(TextFileOutputWin32, CharacterDeviceRule)
{
    const HANDLE nul = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    Pipe pipe;
    EXPECT_TRUE(platform::os::IsCharacterDevice(AsFileHandle(nul)));
    EXPECT_FALSE(platform::os::IsCharacterDevice(pipe.WriteEnd()));
    EXPECT_FALSE(platform::os::IsCharacterDevice(platform::os::kNoHandle));
    // Nor is it a console: Enter is not mapped, and its end of data stays.
    EXPECT_FALSE(platform::os::DeliversEnterAsOneByte(AsFileHandle(nul)));
    EXPECT_FALSE(platform::os::CanBeReadAfterItsEnd(AsFileHandle(nul)));
    EXPECT_FALSE(platform::os::CanBeReadAfterItsEnd(pipe.WriteEnd()));
    ::CloseHandle(nul);
}

TEST(TextFileOutputWin32, FailedWritesGiveTheWindowsErrorNumber)
{
    Pipe pipe;
    pipe.CloseRead();
    TextFile out;
    out.BindHandle(pipe.WriteEnd());
    out.WriteText(std::string(200, 'x'));
    EXPECT_EQ(TakeCode(), kPipeClosing);

    // A handle open for reading only refuses writes.
    TextFile readOnly;
    Pipe other;
    readOnly.BindHandle(other.ReadEnd());
    readOnly.WriteText(std::string(200, 'x'));
    EXPECT_EQ(TakeCode(), kAccessDenied);
}

TEST(TextFileOutputWin32, ClosedHandleThenLineEndGives103)
{
    Pipe pipe;
    const FileHandle gone = pipe.WriteEnd();
    pipe.CloseWrite();
    TextFile out;
    out.BindHandle(gone);
    out.WriteText("x");
    EXPECT_EQ(TakeCode(), kInvalidHandle);
    out.WriteLineEnd();
    EXPECT_EQ(TakeCode(), kNotOpen);
}

// A process started without a standard handle: the first use fails with 6.
TEST(StandardHandlesWin32, MissingHandleIsNoHandle)
{
    const HANDLE saved = ::GetStdHandle(STD_INPUT_HANDLE);
    for (HANDLE missing : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        ::SetStdHandle(STD_INPUT_HANDLE, missing);
        EXPECT_EQ(platform::os::StandardInputHandle(), platform::os::kNoHandle);
        TextFile in;
        in.BindHandle(platform::os::StandardInputHandle());
        in.ReadCharacter();
        EXPECT_EQ(TakeCode(), kInvalidHandle);
    }
    ::SetStdHandle(STD_INPUT_HANDLE, saved);
}

}  // namespace
