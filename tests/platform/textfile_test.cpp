// The reading rules of the text files, through real files.
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/statements.h"
#include "platform/textfile.h"
#include "support/inouterror.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace platform::iocode;
using platform::TextFile;
using testsupport::ExpectInOutError;
using testsupport::ScratchDirectory;

class TextFileTest : public testing::Test {
protected:
    // A file variable open on `bytes`.
    TextFile& Open(const std::string& bytes)
    {
        testsupport::WriteAll(m_scratch.Path() / "data", bytes);
        m_file.Bind((m_scratch.Path() / "data").string());
        m_file.OpenForReading();
        EXPECT_EQ(platform::InOutResult(), 0);
        return m_file;
    }

    int TakeCode()
    {
        const int code = platform::InOutResult();
        platform::SetInOutResult(0);
        return code;
    }

    void TearDown() override
    {
        if (m_file.IsOpenForReading())
            m_file.Close();
        platform::SetInOutResult(0);
    }

    ScratchDirectory m_scratch;
    TextFile m_file;
};

TEST_F(TextFileTest, IntegerSkipsBlanksAcrossLinesAndIgnoresTextAfterABlank)
{
    TextFile& file = Open(" \t\r\n\r\n  42\tsuite du texte\r\n-3 x\r\n");
    EXPECT_EQ(file.ReadInteger(), 42);
    file.ReadToEndOfLine();
    EXPECT_EQ(file.ReadInteger(), -3);
    EXPECT_EQ(TakeCode(), 0);
}

TEST_F(TextFileTest, InvalidTokenSetsCodeAndTheLineIsStillConsumed)
{
    TextFile& file = Open("3abc reste\r\n5\r\n");
    file.ReadInteger();
    file.ReadToEndOfLine();
    EXPECT_EQ(TakeCode(), kInvalidNumber);
    EXPECT_EQ(file.ReadInteger(), 5);
}

TEST_F(TextFileTest, TokenStopsAfterThirtyTwoBytes)
{
    // 40 digits: the first 32 are zeros, so the value is 0; the rest stays for read to end of line.
    TextFile& file = Open(std::string(39, '0') + "1\r\n9\r\n");
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(TakeCode(), 0);
    EXPECT_EQ(file.ReadCharacter(), '0');
    file.ReadToEndOfLine();
    EXPECT_EQ(file.ReadInteger(), 9);
}

TEST_F(TextFileTest, IntegerAtEndOfDataIsZeroWithoutError)
{
    TextFile& file = Open("  \r\n ");
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(TakeCode(), 0);
    EXPECT_TRUE(file.EndOfFile());
}

TEST_F(TextFileTest, TextKeepsBlanksAndControlBytesAndStopsAtCarriageReturn)
{
    TextFile& file = Open(" \ta\nb\x01 \rsuite");
    std::string text;
    file.ReadText(text);
    EXPECT_EQ(text, " \ta\nb\x01 ");
    file.ReadToEndOfLine();
    file.ReadText(text);
    EXPECT_EQ(text, "suite");
    EXPECT_TRUE(file.EndOfFile());
}

TEST_F(TextFileTest, LongTextIsReadWhole)
{
    const std::string longText(100000, 'a');
    TextFile& file = Open(longText + "\r\nfin");
    std::string text;
    platform::ReadTextLine(file, text);
    EXPECT_EQ(text, longText);
    platform::ReadTextLine(file, text);
    EXPECT_EQ(text, "fin");
}

TEST_F(TextFileTest, LineEnds)
{
    // CR alone ends a line, CR CR LF is two line ends, LF alone ends nothing.
    TextFile& file = Open("a\rb\r\r\nc\nd\r\ne");
    std::string text;
    std::string seen;
    while (!file.EndOfFile()) {
        file.ReadText(text);
        file.ReadToEndOfLine();
        seen += "[" + text + "]";
    }
    EXPECT_EQ(seen, "[a][b][][c\nd][e]");
}

TEST_F(TextFileTest, CtrlZEndsTheDataForGood)
{
    TextFile& file = Open("ab\x1A" "cd\r\n");
    std::string text;
    file.ReadText(text);
    EXPECT_EQ(text, "ab");
    EXPECT_TRUE(file.EndOfFile());
    EXPECT_EQ(file.ReadCharacter(), TextFile::kCtrlZ);
    EXPECT_EQ(file.ReadCharacter(), TextFile::kCtrlZ);
    file.ReadToEndOfLine();
    EXPECT_EQ(file.ReadInteger(), 0);
    EXPECT_EQ(TakeCode(), 0);
}

TEST_F(TextFileTest, EndOfFileTestCountsBlanksAsData)
{
    EXPECT_TRUE(Open("").EndOfFile());
    m_file.Close();
    EXPECT_FALSE(Open("\r\n").EndOfFile());
}

TEST_F(TextFileTest, ReadsAcrossBufferBoundaries)
{
    // Lines that straddle the 128-byte buffer, with a CR LF split between two refills.
    std::string bytes;
    for (int i = 0; i < 60; ++i)
        bytes += std::to_string(i * 1000003) + std::string(static_cast<std::size_t>(i % 7), ' ') + "\r\n";
    TextFile& file = Open(bytes);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(platform::ReadIntegerLine(file), i * 1000003);
    EXPECT_TRUE(file.EndOfFile());
}

TEST_F(TextFileTest, OperationsOnVariablesNotOpen)
{
    TextFile never;
    never.OpenForReading();
    EXPECT_EQ(TakeCode(), kNotAssigned);

    TextFile closed;
    closed.Bind("nowhere");
    closed.Close();
    EXPECT_EQ(TakeCode(), kNotOpen);
    EXPECT_EQ(closed.ReadCharacter(), TextFile::kCtrlZ);
    EXPECT_EQ(TakeCode(), kNotOpenForInput);
    closed.WriteText("x");
    EXPECT_EQ(TakeCode(), kNotOpenForOutput);
}

TEST_F(TextFileTest, CheckRaisesOnceWithCodeAndMessage)
{
    platform::SetInOutResult(kInvalidNumber);
    EXPECT_EQ(ExpectInOutError(kInvalidNumber, [] { platform::InOutCheck(); }), "Saisie numérique incorrecte");
    EXPECT_NO_THROW(platform::InOutCheck());
    EXPECT_STREQ(platform::EInOutError(kInvalidNumber).ClassName(), "EInOutError");
}

// A variable bound to a byte source reads it by the same rules, asks nothing of the system
// when opened or closed, and tells where its integer tokens began.
TEST(TextFileSource, ReadsTheSourceAndTellsWhereTokensBegan)
{
    class Pieces : public platform::ByteSource {
    public:
        platform::os::Transfer Read(char* buffer, std::size_t size) override
        {
            if (m_reads++ >= 2)
                return {0, kDeviceError};  // every read after two pieces of 3 bytes fails
            const std::string piece = m_reads == 1 ? "\r\n " : "7a\r";
            const std::size_t count = std::min(size, piece.size());
            piece.copy(buffer, count);
            return {count, 0};
        }

    private:
        int m_reads = 0;
    } source;
    TextFile file;
    file.BindSource(source);
    file.OpenForReading();
    ASSERT_EQ(platform::InOutResult(), 0);
    file.ReadInteger();
    EXPECT_EQ(platform::InOutResult(), kInvalidNumber);
    platform::SetInOutResult(0);
    EXPECT_EQ(file.LastTokenStart(), std::optional<std::uint64_t>(3));
    EXPECT_EQ(file.LastToken(), "7a");
    // Looking for an LF after the CR reads past the two pieces: the source's code, as a failed
    // system read gives its own; the next read asks the source again.
    file.ReadToEndOfLine();
    EXPECT_EQ(platform::InOutResult(), kDeviceError);
    platform::SetInOutResult(0);
    file.ReadInteger();
    EXPECT_EQ(platform::InOutResult(), kDeviceError);
    EXPECT_EQ(file.LastTokenStart(), std::nullopt);
    platform::SetInOutResult(0);
    file.Close();
    EXPECT_EQ(platform::InOutResult(), 0);
}

// The checker maps the layer's position to lines: it must count every byte consumed, across
// refills, and start again at 0 on every open.
TEST_F(TextFileTest, PositionCountsConsumedBytesAcrossRefills)
{
    TextFile& file = Open("12\r\n\r\n" + std::string(300, 'a') + "\r\n7");
    EXPECT_EQ(file.Position(), 0u);
    EXPECT_EQ(platform::ReadIntegerLine(file), 12);
    EXPECT_EQ(file.Position(), 4u);
    std::string text;
    platform::ReadTextLine(file, text);
    EXPECT_EQ(file.Position(), 6u);
    platform::ReadTextLine(file, text);
    EXPECT_EQ(file.Position(), 308u);
    EXPECT_EQ(platform::ReadIntegerLine(file), 7);
    EXPECT_EQ(file.Position(), 309u);
    EXPECT_TRUE(platform::EndOfFileChecked(file));
    EXPECT_EQ(file.Position(), 309u);

    platform::CloseChecked(file);
    platform::OpenForReadingChecked(file);
    EXPECT_EQ(file.Position(), 0u);
    EXPECT_EQ(platform::ReadIntegerLine(file), 12);
    EXPECT_EQ(file.Position(), 4u);
    platform::CloseChecked(file);
}

// The message users see for each code: the codes with a text of their own show it, the others
// "Erreur E/S" and the number.
TEST(InOutMessage, Table)
{
    const struct {
        int code;
        const char* message;
    } table[] = {
        {2, "Fichier introuvable"},
        {3, "Nom de fichier incorrect"},
        {4, "Trop de fichiers ouverts"},
        {5, "Accès au fichier refusé"},
        {100, "Lecture au-delà de la fin de fichier"},
        {101, "Disque plein"},
        {106, "Saisie numérique incorrecte"},
        {102, "Erreur E/S 102"},
        {103, "Erreur E/S 103"},
        {104, "Erreur E/S 104"},
        {105, "Erreur E/S 105"},
        {6, "Erreur E/S 6"},
        {8, "Erreur E/S 8"},
        {19, "Erreur E/S 19"},
        {31, "Erreur E/S 31"},
        {32, "Erreur E/S 32"},
        {87, "Erreur E/S 87"},
        {223, "Erreur E/S 223"},
        {232, "Erreur E/S 232"},
        {1117, "Erreur E/S 1117"},
    };
    for (const auto& row : table)
        EXPECT_EQ(platform::InOutMessage(row.code), row.message) << row.code;
}

// The null device ends at once: it is the one device that opens, and it reads as an empty
// file, whatever name the system knows it by.
TEST(TextFileNullDevice, OpensAsAnEmptyFile)
{
    testsupport::ScratchDirectory scratch;
#ifdef _WIN32
    std::filesystem::create_directory(scratch.Path() / "dossier");
    const char* const names[] = {"NUL", "nul", "dossier\\NUL"};
#else
    std::filesystem::create_symlink("/dev/null", scratch.Path() / "vorla.ref");
    const char* const names[] = {"/dev/null", "vorla.ref"};
#endif
    for (const char* name : names) {
        SCOPED_TRACE(name);
        platform::TextFile file;
        file.Bind(name);
        file.OpenForReading();
        ASSERT_EQ(platform::InOutResult(), 0);
        EXPECT_TRUE(file.EndOfFile());
        file.Close();
        EXPECT_EQ(platform::InOutResult(), 0);
    }
}

TEST_F(TextFileTest, SecondOpenWhileTheFirstIsHeldSucceeds)
{
    TextFile& first = Open("1\r\n");
    TextFile second;
    second.Bind((m_scratch.Path() / "data").string());
    second.OpenForReading();
    EXPECT_EQ(TakeCode(), 0);
    EXPECT_EQ(second.ReadInteger(), 1);
    EXPECT_EQ(first.ReadInteger(), 1);
    second.Close();
}

}  // namespace
