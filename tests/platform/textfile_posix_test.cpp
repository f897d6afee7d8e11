// The text files on POSIX devices: pipes, a pseudo-terminal, a full device, and the codes
// that the OS errors map to.
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/statements.h"
#include "platform/stdtext.h"
#include "platform/textfile.h"
#include "support/scratch.h"
#include "support/terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform::iocode;
using platform::TextFile;
using testsupport::Terminal;
using testsupport::WithinDeadline;

struct TerminalMode {
    const char* name;
    void (*set)(termios&);
};

void PrintTo(const TerminalMode& mode, std::ostream* out) { *out << mode.name; }

class EnterOnATerminal : public testing::TestWithParam<TerminalMode> {};

// The user presses Enter (the terminal gets CR, which ICRNL turns into LF): an answer, a pause
// taking a bare Enter and then a line, and one more answer, each read as its statement would.
// Every statement ends with what was typed; none waits for a byte more. The keys come once the
// program is reading its terminal, as a user's do.
TEST_P(EnterOnATerminal, EndsEachLineAsCrLf)
{
    Terminal terminal(GetParam().set);
    TextFile in;
    in.BindHandle(terminal.Slave());
    in.OpenForReading();
    terminal.Type("12 tete\r\rx\r7\r");
    const auto answers = WithinDeadline<std::vector<int>>(terminal, [&in] {
        std::vector<int> got;
        got.push_back(platform::ReadIntegerLine(in));
        platform::ReadCharacterLine(in);
        got.push_back(platform::ReadIntegerLine(in));
        return got;
    });
    EXPECT_EQ(answers, (std::vector<int>{12, 7}));
    EXPECT_EQ(in.Position(), std::string("12 tete\r\n\r\nx\r\n7\r\n").size());
}

INSTANTIATE_TEST_SUITE_P(Table, EnterOnATerminal, testing::Values(
    TerminalMode{"CanonicalWithIcrnl", [](termios& t) {
        t.c_lflag |= ICANON;
        t.c_iflag |= ICRNL;
    }},
    // Enter's CR ends no canonical line by itself (stty -icrnl).
    TerminalMode{"CanonicalWithoutIcrnl", [](termios& t) {
        t.c_lflag |= ICANON;
        t.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    }},
    TerminalMode{"NonCanonicalWithIcrnl", [](termios& t) {
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        t.c_iflag |= ICRNL;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
    }},
    TerminalMode{"NonCanonicalWithoutIcrnl", [](termios& t) {
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        t.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
    }},
    TerminalMode{"Raw", [](termios& t) { ::cfmakeraw(&t); }}),
    [](const testing::TestParamInfo<TerminalMode>& info) { return std::string(info.param.name); });

// The ICRNL that a canonical terminal got for Enter is the program's only while it runs: every
// way out gives the user's setting back, and a terminal in any other mode is never changed. The
// program is a fork of this one (a death test), on a terminal made here.
TEST(EnterOnATerminal, UsersSettingIsGivenBackAtEveryExit)
{
    const auto withoutIcrnl = [](termios& t) {
        t.c_lflag |= ICANON;
        t.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    };
    struct Way {
        const char* name;
        void (*end)();
        int signal;  // that ends the process, else it exits with code 0
    };
    const Way ways[] = {
        {"exit", [] { std::exit(0); }, 0},
        {"Ctrl-C", [] { ::raise(SIGINT); }, SIGINT},
        {"hang-up", [] { ::raise(SIGHUP); }, SIGHUP},
        {"kill", [] { ::raise(SIGTERM); }, SIGTERM},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Terminal terminal(withoutIcrnl);
        const int slave = static_cast<int>(terminal.Slave());
        const auto run = [slave, &way] {
            platform::os::LetEnterEndLines(slave);
            termios during {};
            ::tcgetattr(slave, &during);
            if ((during.c_iflag & ICRNL) == 0)
                std::_Exit(3);  // Enter would still end nothing
            way.end();
            std::_Exit(4);
        };
        if (way.signal != 0)
            EXPECT_EXIT(run(), testing::KilledBySignal(way.signal), "");
        else
            EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
        termios after {};
        ASSERT_EQ(::tcgetattr(slave, &after), 0);
        EXPECT_EQ(after.c_iflag & ICRNL, 0u);
        EXPECT_NE(after.c_lflag & ICANON, 0u);
    }

    // Raw and non-canonical terminals end lines at CR already: nothing is changed.
    Terminal raw([](termios& t) { ::cfmakeraw(&t); });
    termios before {};
    ::tcgetattr(static_cast<int>(raw.Slave()), &before);
    platform::os::LetEnterEndLines(raw.Slave());
    termios after {};
    ::tcgetattr(static_cast<int>(raw.Slave()), &after);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

// A FIFO opens as a regular file does, without waiting for a writer; with none it is at its end.
TEST(TextFilePosix, FifoOpens)
{
    testsupport::ScratchDirectory scratch;
    ASSERT_EQ(::mkfifo("tube", 0600), 0);
    TextFile file;
    file.Bind("tube");
    file.OpenForReading();
    EXPECT_EQ(platform::InOutResult(), 0);
    EXPECT_TRUE(file.IsOpenForReading());
    EXPECT_TRUE(file.EndOfFile());
    file.Close();
    EXPECT_EQ(platform::InOutResult(), 0);
}

// Redirected input is taken byte for byte: LF alone ends no line, CR stays alone.
TEST(EnterRedirected, PipeBytesPassUnchanged)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string bytes = "1\n2\r3\r\n";
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    TextFile in;
    in.BindHandle(ends[0]);
    std::string read;
    for (unsigned char byte = in.ReadCharacter(); byte != TextFile::kCtrlZ; byte = in.ReadCharacter())
        read += static_cast<char>(byte);
    EXPECT_EQ(read, bytes);
    ::close(ends[0]);
}

// Ctrl-D ends the reads that meet it; once resumed, the terminal is read afresh. A raw
// terminal delivers Ctrl-Z as a byte, which ends the data the same way.
TEST(EndOfInput, TerminalIsReadAfreshOnceResumed)
{
    struct Case {
        const char* name;
        TerminalMode mode;
        const char* end;
    };
    const Case cases[] = {
        {"Ctrl-D", {"Canonical", [](termios& t) { t.c_lflag |= ICANON; }}, "\x04"},
        {"Ctrl-Z, raw", {"Raw", [](termios& t) { ::cfmakeraw(&t); }}, "\x1a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal terminal(c.mode.set);
        TextFile in;
        in.BindHandle(terminal.Slave());
        in.SetReadIntegerPastEndFails(true);
        terminal.Type(std::string("1\r") + c.end);
        const auto first = WithinDeadline<std::vector<int>>(terminal, [&in] {
            std::vector<int> got{platform::ReadIntegerLine(in)};
            // Every read of this click meets the end, at once.
            for (int i = 0; i < 3; ++i) {
                in.ReadInteger();
                in.ReadToEndOfLine();
                got.push_back(platform::InOutResult());
                platform::SetInOutResult(0);
            }
            return got;
        });
        EXPECT_EQ(first, (std::vector<int>{1, kReadPastEnd, kReadPastEnd, kReadPastEnd}));

        in.ResumeAfterEndOfInput();
        terminal.Type("5\r");
        EXPECT_EQ(WithinDeadline<int>(terminal, [&in] { return platform::ReadIntegerLine(in); }), 5);
    }
}

// Any exit that runs the C++ exit handlers writes out what standard output holds, exactly
// once, and keeps its exit code. The process is a fork of this one (a death test).
TEST(StandardOutputAtExit, IsWrittenOutOnce)
{
    testsupport::ScratchDirectory scratch;
    struct Case {
        const char* name;
        void (*writeThenExit)();
        const char* written;
        int code;
    };
    const Case cases[] = {
        {"exit with a line in the buffer", [] {
             platform::Output().WriteText("reste");
             std::exit(7);
         }, "reste", 7},
        {"exit after the exit sequence", [] {
             platform::Output().WriteText("une fois");
             platform::CloseStandardFiles();
             std::exit(0);
         }, "une fois", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&scratch, &c] {
            testsupport::StandardFiles files(scratch, "");
            c.writeThenExit();
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(c.code), "");
        EXPECT_EQ(testsupport::ReadAll(scratch.Path() / "standard-output"), c.written);
    }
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

// A write that fails while a line is half written does not end the statement: the rest of the
// line goes into the buffer, and only the statement's check reports, once. The output is a
// pipe whose descriptor goes away after the open (each write-out fails) and comes back (the
// next write-out takes the rest of that line).
TEST(TextFileOutput, FailedWriteOutMidLineKeepsTheRestOfTheStatement)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    const int output = ::dup(ends[1]);
    ASSERT_GE(output, 0);
    TextFile out;
    out.BindHandle(output);
    out.WriteText("");  // opens it
    ASSERT_EQ(platform::InOutResult(), 0);
    ::close(output);
    const std::string line(300, 'x');  // fills the buffer twice, each write-out failing
    try {
        platform::WriteLine(out, line);
        ADD_FAILURE() << "the statement's check raised nothing";
    } catch (const platform::EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), kInvalidHandle);
    }
    EXPECT_EQ(platform::InOutResult(), 0);

    ASSERT_EQ(::dup2(ends[1], output), output);
    out.Close();
    EXPECT_EQ(platform::InOutResult(), 0);
    char received[256] = {};
    const auto count = ::read(ends[0], received, sizeof received);
    EXPECT_EQ(std::string(received, static_cast<std::size_t>(std::max<ssize_t>(count, 0))),
              std::string(300 - 2 * TextFile::kBufferSize, 'x') + "\r\n");
    ::close(ends[0]);
    ::close(ends[1]);
    ::close(output);
}

}  // namespace
