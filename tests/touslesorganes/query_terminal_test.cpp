// The whole query with its standard input on a terminal (POSIX): Ctrl-D ends only the click
// that meets it.
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/stdtext.h"
#include "support/expected_dialogue.h"
#include "support/scratch.h"
#include "support/terminal.h"
#include "touslesorganes/query.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

using namespace testsupport;
using platform::iocode::kReadPastEnd;

TEST(QueryOnATerminal, CtrlDEndsOnlyTheClickThatMeetsIt)
{
    ScratchDirectory scratch;
    scratch.WriteReference(Entry(1, 1, 1, "Le cerveau", 1));
    Terminal terminal;
    const auto outputPath = scratch.Path() / "standard-output";
    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    platform::BindStandardFiles(terminal.Slave(), output);
    const auto click = [&terminal] {
        return WithinDeadline<int>(terminal, [] {
            try {
                touslesorganes::QueryReference();
            } catch (const platform::EInOutError& error) {
                return error.ErrorCode();
            }
        });
    };

    // One answer, then Ctrl-D at the start of the next line.
    terminal.Type("1\r\x04");
    EXPECT_EQ(click(), kReadPastEnd);
    // The next click waits for what is typed now, and lists.
    terminal.Type("0\r2\r0\r2\rx\r\x04");
    EXPECT_EQ(click(), kReadPastEnd);
    // And so does the one after it.
    terminal.Type("9\r\x04");
    EXPECT_EQ(click(), kReadPastEnd);

    platform::CloseStandardFiles();
    platform::BindStandardFiles();
    ::close(output);
    const std::string listing = "tete\r\nfonctionnalite\r\nsysteme nerveux\r\nLe cerveau\r\nfonctionnalite\r\n";
    EXPECT_EQ(ReadAll(outputPath), kQuestion1 + "la partie consideree est la :   1\r\n" + kQuestion2
                                       + Dialogue(0, 2, 0) + listing + kClosing + kQuestion1
                                       + kQuestion1 + "la partie consideree est la :   4\r\n" + kQuestion2);
}

}  // namespace
