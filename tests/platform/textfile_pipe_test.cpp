// The text files over a pipe, the same rules on both systems (a POSIX pipe, or a Win32 one).
#include "platform/ioerror.h"
#include "platform/textfile.h"
#include "support/pipe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using platform::TextFile;
using testsupport::Pipe;

// Output through a pipe: nothing leaves before the buffer fills, then exactly 128 bytes.
TEST(TextFileOutput, PipeReceivesWholeBuffersOnly)
{
    Pipe pipe;
    TextFile out;
    out.BindHandle(pipe.WriteEnd());
    out.WriteText(std::string(100, 'a'));
    out.WriteLineEnd();
    EXPECT_EQ(pipe.Pending(), 0u);
    out.WriteText(std::string(30, 'b'));
    EXPECT_EQ(pipe.Pending(), 128u);
    out.Close();
    EXPECT_EQ(pipe.Pending(), 132u);
    EXPECT_EQ(platform::InOutResult(), 0);
}

TEST(TextFileOutput, IntegerInAField)
{
    Pipe pipe;
    TextFile out;
    out.BindHandle(pipe.WriteEnd());
    for (std::int64_t value : {5, -5, 123, -12, 1234, -123, 0, 65535})
        out.WriteInteger(value, 3);
    out.Close();
    EXPECT_EQ(pipe.Take(), "  5 -5123-121234-123  065535");
}

// A pipe whose writer has gone is at the end of its data (on Windows its read fails with 109,
// which is that end, not a failure), and keeps its end for good: only a terminal or a console
// is read again after its end.
TEST(EndOfInput, PipeKeepsItsEndForGood)
{
    Pipe pipe;
    ASSERT_TRUE(pipe.Write("12\r\n"));
    pipe.CloseWrite();
    TextFile in;
    in.BindHandle(pipe.ReadEnd());
    EXPECT_EQ(in.ReadInteger(), 12);
    in.ReadToEndOfLine();
    EXPECT_TRUE(in.EndOfFile());
    EXPECT_EQ(in.ReadCharacter(), TextFile::kCtrlZ);
    in.ResumeAfterEndOfInput();
    EXPECT_TRUE(in.EndOfFile());
    EXPECT_EQ(platform::InOutResult(), 0);
}

}  // namespace
