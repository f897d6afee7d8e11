// The text files over Win32 handles: pipes, the console and failing handles, where the
// shared tests use POSIX pipes, a pseudo-terminal and /dev/full.
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/os.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using namespace platform::iocode;
using platform::TextFile;
using platform::os::FileHandle;

FileHandle AsFileHandle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

class Pipe {
public:
    Pipe() { EXPECT_TRUE(::CreatePipe(&m_read, &m_write, nullptr, 4096)); }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    HANDLE ReadEnd() const { return m_read; }
    HANDLE WriteEnd() const { return m_write; }
    void CloseRead() { Release(m_read); }
    void CloseWrite() { Release(m_write); }

    DWORD Pending() const
    {
        DWORD bytes = 0;
        ::PeekNamedPipe(m_read, nullptr, 0, nullptr, &bytes, nullptr);
        return bytes;
    }
    std::string Take() const
    {
        std::string bytes(Pending(), '\0');
        DWORD count = 0;
        if (!bytes.empty())
            ::ReadFile(m_read, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr);
        bytes.resize(count);
        return bytes;
    }

private:
    static void Release(HANDLE& handle)
    {
        if (handle != nullptr)
            ::CloseHandle(handle);
        handle = nullptr;
    }
    HANDLE m_read = nullptr;
    HANDLE m_write = nullptr;
};

int TakeCode()
{
    const int code = platform::InOutResult();
    platform::SetInOutResult(0);
    return code;
}

TEST(TextFileOutputWin32, PipeReceivesWholeBuffersOnly)
{
    Pipe pipe;
    TextFile out;
    out.BindHandle(AsFileHandle(pipe.WriteEnd()));
    out.WriteText(std::string(100, 'a'));
    out.WriteLineEnd();
    EXPECT_EQ(pipe.Pending(), 0u);
    out.WriteText(std::string(30, 'b'));
    EXPECT_EQ(pipe.Pending(), 128u);
    out.Close();
    EXPECT_EQ(pipe.Pending(), 132u);
    EXPECT_EQ(TakeCode(), 0);
}

TEST(TextFileOutputWin32, IntegerInAField)
{
    Pipe pipe;
    TextFile out;
    out.BindHandle(AsFileHandle(pipe.WriteEnd()));
    for (std::int64_t value : {5, -5, 123, -12, 1234, -123, 0, 65535})
        out.WriteInteger(value, 3);
    out.Close();
    EXPECT_EQ(pipe.Take(), "  5 -5123-121234-123  065535");
}

// The NUL device is a character device, as the console is: each line leaves at its end.
TEST(TextFileOutputWin32, CharacterDeviceRule)
{
    const HANDLE nul = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    Pipe pipe;
    EXPECT_TRUE(platform::os::IsCharacterDevice(AsFileHandle(nul)));
    EXPECT_FALSE(platform::os::IsCharacterDevice(AsFileHandle(pipe.WriteEnd())));
    EXPECT_FALSE(platform::os::IsCharacterDevice(platform::os::kNoHandle));
    // Nor is it a console: Enter is not mapped, and its end of data stays.
    EXPECT_FALSE(platform::os::DeliversEnterAsOneByte(AsFileHandle(nul)));
    EXPECT_FALSE(platform::os::CanBeReadAfterItsEnd(AsFileHandle(nul)));
    EXPECT_FALSE(platform::os::CanBeReadAfterItsEnd(AsFileHandle(pipe.WriteEnd())));
    ::CloseHandle(nul);
}

TEST(TextFileOutputWin32, FailedWritesGiveTheWindowsErrorNumber)
{
    Pipe pipe;
    pipe.CloseRead();
    TextFile out;
    out.BindHandle(AsFileHandle(pipe.WriteEnd()));
    out.WriteText(std::string(200, 'x'));
    EXPECT_EQ(TakeCode(), kPipeClosing);

    // A handle open for reading only refuses writes.
    TextFile readOnly;
    Pipe other;
    readOnly.BindHandle(AsFileHandle(other.ReadEnd()));
    readOnly.WriteText(std::string(200, 'x'));
    EXPECT_EQ(TakeCode(), kAccessDenied);
}

TEST(TextFileOutputWin32, ClosedHandleThenLineEndGives103)
{
    Pipe pipe;
    const HANDLE gone = pipe.WriteEnd();
    pipe.CloseWrite();
    TextFile out;
    out.BindHandle(AsFileHandle(gone));
    out.WriteText("x");
    EXPECT_EQ(TakeCode(), kInvalidHandle);
    out.WriteLineEnd();
    EXPECT_EQ(TakeCode(), kNotOpen);
}

// Error 109 on a read is the end of data, not a failure.
TEST(TextFileInputWin32, PipeWithoutWriterIsTheEndOfData)
{
    Pipe pipe;
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(pipe.WriteEnd(), "12\r\n", 4, &written, nullptr));
    pipe.CloseWrite();
    TextFile in;
    in.BindHandle(AsFileHandle(pipe.ReadEnd()));
    EXPECT_EQ(in.ReadInteger(), 12);
    in.ReadToEndOfLine();
    EXPECT_TRUE(in.EndOfFile());
    EXPECT_EQ(in.ReadCharacter(), TextFile::kCtrlZ);
    // Only a console is read again after its end; a pipe keeps it for good.
    in.ResumeAfterEndOfInput();
    EXPECT_TRUE(in.EndOfFile());
    EXPECT_EQ(TakeCode(), 0);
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
