// The clean-ups at a signal that ends the process (POSIX): a process with a terminal to give
// back and a file beside its target to remove does both, whichever it took first; a size limit
// stays a write error where an output file is made. Each process is a fork of this one (a death
// test), on a terminal made here.
#include "platform/fatalsignals.h"
#include "platform/os.h"
#include "platform/outputfile.h"
#include "support/scratch.h"
#include "support/terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

using testsupport::ScratchDirectory;
using testsupport::Terminal;

void WithoutIcrnl(termios& t)
{
    t.c_lflag |= ICANON;
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
}

bool HasIcrnl(int fd)
{
    termios settings {};
    return ::tcgetattr(fd, &settings) == 0 && (settings.c_iflag & ICRNL) != 0;
}

std::size_t FilesIn(const std::filesystem::path& directory)
{
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++files;
    return files;
}

// A file beside its target, of the kind an output file leaves, removed by a clean-up of our own.
char ownTemporary[4096] = {};
void RemoveOwnTemporary() { ::unlink(ownTemporary); }

enum class First { Terminal, File };

struct Ending {
    const char* name;
    int signal;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class FatalSignal : public testing::TestWithParam<Ending> {};

// The terminal's ICRNL and the output file's temporary both belong to the process only while it
// runs; it ends by the signal itself.
TEST_P(FatalSignal, GivesTheTerminalBackAndRemovesTheFileWhicheverCameFirst)
{
    const Ending ending = GetParam();
    for (const First first : {First::Terminal, First::File}) {
        SCOPED_TRACE(first == First::Terminal ? "terminal first" : "file first");
        ScratchDirectory scratch;
        Terminal terminal(WithoutIcrnl);
        const int slave = static_cast<int>(terminal.Slave());
        const std::string target = (scratch.Path() / "vorla.ref").string();
        const std::string own = (scratch.Path() / ".vorla.ref.own").string();
        const auto run = [&] {
            platform::OutputFile* output = nullptr;
            const auto makeFile = [&] {
                if (ending.signal == SIGXFSZ) {
                    // An output file makes a size limit a write error: the file to remove is
                    // one of our own here, under a limit that kills.
                    std::snprintf(ownTemporary, sizeof ownTemporary, "%s", own.c_str());
                    ::close(::open(ownTemporary, O_WRONLY | O_CREAT, 0600));
                    platform::RunAtFatalSignal(RemoveOwnTemporary);
                } else {
                    output = new platform::OutputFile(target);
                    if (output->Write("1\r\n") != 0)
                        std::_Exit(5);
                }
            };
            if (first == First::File)
                makeFile();
            platform::os::LetEnterEndLines(slave);
            if (first == First::Terminal)
                makeFile();
            if (!HasIcrnl(slave) || FilesIn(scratch.Path()) != 1)
                std::_Exit(3);
            if (ending.signal == SIGXFSZ) {
                const rlimit limit{4096, 4096};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                const int fd = ::open((scratch.Path() / "grand").c_str(), O_WRONLY | O_CREAT, 0600);
                static const char piece[8192] = {};
                // The first write stops at the limit; the next one meets it.
                for (int i = 0; i < 2; ++i)
                    [[maybe_unused]] const ssize_t written = ::write(fd, piece, sizeof piece);
            } else {
                ::raise(ending.signal);
            }
            std::_Exit(4);
        };
        EXPECT_EXIT(run(), testing::KilledBySignal(ending.signal), "");
        EXPECT_FALSE(HasIcrnl(slave));
        EXPECT_FALSE(std::filesystem::exists(own));
        std::filesystem::remove(scratch.Path() / "grand");
        EXPECT_EQ(FilesIn(scratch.Path()), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FatalSignal, testing::Values(Ending{"SIGTERM", SIGTERM}, Ending{"SIGINT", SIGINT},
                                                             Ending{"SIGHUP", SIGHUP}, Ending{"SIGXFSZ", SIGXFSZ}),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Where an output file is made, a size limit is a write error, whichever came first: the
// process goes on, gives the terminal back at its exit, and leaves nothing beside the target.
TEST(FatalSignals, ASizeLimitStaysAWriteErrorWithAnOutputFile)
{
    for (const First first : {First::Terminal, First::File}) {
        SCOPED_TRACE(first == First::Terminal ? "terminal first" : "file first");
        ScratchDirectory scratch;
        Terminal terminal(WithoutIcrnl);
        const int slave = static_cast<int>(terminal.Slave());
        const auto run = [&] {
            if (first == First::Terminal)
                platform::os::LetEnterEndLines(slave);
            platform::OutputFile output((scratch.Path() / "vorla.ref").string());
            if (first == First::File)
                platform::os::LetEnterEndLines(slave);
            const rlimit limit{65536, 65536};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const std::string line(1000, 'a');
            int error = 0;
            for (int i = 0; i < 200 && error == 0; ++i)
                error = output.Write(line);
            if (error == 0)
                error = output.Finish();
            std::exit(error != 0 && HasIcrnl(slave) ? 3 : 4);
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(3), "");
        EXPECT_FALSE(HasIcrnl(slave));
        EXPECT_EQ(FilesIn(scratch.Path()), 0u);
    }
}

// A signal the process was started ignoring (nohup's SIGHUP) stays ignored: the output file is
// not taken from under it, and is written whole.
TEST(FatalSignals, ASignalIgnoredFromTheStartStaysIgnored)
{
    ScratchDirectory scratch;
    const std::string target = (scratch.Path() / "vorla.ref").string();
    const auto run = [&] {
        std::signal(SIGHUP, SIG_IGN);
        platform::OutputFile output(target);
        ::raise(SIGHUP);
        std::exit(output.Write("1\r\n") == 0 && output.Finish() == 0 ? 0 : 3);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(FilesIn(scratch.Path()), 1u);
}

}  // namespace
