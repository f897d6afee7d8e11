// What a reference file yields under the reading rules: entries read as the validation pass
// reads them, and the failures that stop it.
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/statements.h"
#include "support/inouterror.h"
#include "support/scratch.h"
#include "touslesorganes/entryformat.h"
#include "touslesorganes/reference.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace {

using namespace platform::iocode;
using testsupport::Entry;
using testsupport::ExpectInOutError;
using testsupport::ScratchDirectory;
using touslesorganes::etudie;

// Writes small reference files into a scratch directory, reads them back through the reference
// functions, and checks the entries or the error code that come out. The LireEtudie and Layout
// tests hand raw bytes to ReadReference, which opens, reads and closes the file and returns a
// Reading. The OuvrirReference and RembobinerReference tests handle the file themselves, because
// they need it missing, replaced or removed around a call. A Reading's errorCode is to be looked
// at before its entries are indexed, since a failure can leave the vector short or empty.
struct Reading {
    std::vector<etudie> entries;
    // Stays 0 when the file was opened, read to its end and closed without an EInOutError.
    int errorCode = 0;
    etudie lastEntry;  // the buffer as the failure left it
};

// Catches the EInOutError instead of letting it reach the test, so the entries read before a
// failure are returned along with its code.
Reading ReadReference(const std::string& bytes)
{
    // Declared before fichier, so it is destroyed after it.
    ScratchDirectory scratch;
    scratch.WriteReference(bytes);
    Reading reading;
    platform::TextFile fichier;
    try {
        touslesorganes::OuvrirReference(fichier);
        // The end is tested before each entry, so an empty file gives no entry rather than an
        // empty one.
        while (!platform::EndOfFileChecked(fichier)) {
            // The same buffer serves every entry. When a read fails part way, the fields not yet
            // reached still hold the previous entry's values, and the entry is not added to the
            // vector.
            touslesorganes::LireEtudie(fichier, reading.lastEntry);
            reading.entries.push_back(reading.lastEntry);
        }
        platform::CloseChecked(fichier);
    } catch (const platform::EInOutError& error) {
        reading.errorCode = error.ErrorCode();
    }
    return reading;
}

bool IsEmptyEntry(const etudie& e)
{
    return e.partie == 0 && e.systeme == 0 && e.etude == 0 && e.etudeorganique == 0 && e.entier8 == 0
        && e.libelle.empty() && e.texte5.empty() && e.texte6.empty() && e.texte9.empty() && e.texte10.empty()
        && e.texte11.empty() && e.texte12.empty() && e.texte13.empty();
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match at every position and the loop would
// not end.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(LireEtudie, FillsTheThirteenFieldsInOrder)
{
    const std::string bytes = "1\r\n2\r\n1\r\nLe cerveau\r\ncinq\r\nsix\r\n0\r\n77\r\nneuf\r\ndix\r\nonze\r\ndouze\r\ntreize\r\n";
    const Reading r = ReadReference(bytes);
    ASSERT_EQ(r.errorCode, 0);
    ASSERT_EQ(r.entries.size(), 1u);
    const etudie& e = r.entries[0];
    EXPECT_EQ(e.partie, 1);
    EXPECT_EQ(e.systeme, 2);
    EXPECT_EQ(e.etude, 1);
    EXPECT_EQ(e.libelle, "Le cerveau");
    EXPECT_EQ(e.texte5, "cinq");
    EXPECT_EQ(e.texte6, "six");
    EXPECT_EQ(e.etudeorganique, 0);
    EXPECT_EQ(e.entier8, 77);
    EXPECT_EQ(e.texte9, "neuf");
    EXPECT_EQ(e.texte10, "dix");
    EXPECT_EQ(e.texte11, "onze");
    EXPECT_EQ(e.texte12, "douze");
    EXPECT_EQ(e.texte13, "treize");
}

// LireEtudie reads the fields of the entry format in its order: line N of an entry lands in the
// member the format gives for line N, and nowhere else.
TEST(LireEtudie, FollowsTheEntryFormat)
{
    using touslesorganes::FieldKind;
    using touslesorganes::kFields;
    std::string bytes;
    for (const touslesorganes::Field* field : kFields)
        bytes += (field->kind == FieldKind::Integer ? std::to_string(field->line * 11) : "ligne " + std::to_string(field->line)) + "\r\n";
    const Reading r = ReadReference(bytes);
    ASSERT_EQ(r.errorCode, 0);
    ASSERT_EQ(r.entries.size(), 1u);
    for (const touslesorganes::Field* field : kFields) {
        if (field->kind == FieldKind::Integer)
            EXPECT_EQ(field->load(r.entries[0]), static_cast<std::int64_t>(field->line * 11)) << field->name;
        else
            EXPECT_EQ(r.entries[0].*field->text, "ligne " + std::to_string(field->line)) << field->name;
    }
}

// Layouts that read without error, and how many entries they give, with the libelle of each.
struct LayoutCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> libelles;
    // Set when the last entry must have all its fields zero or empty, which an empty libelle alone
    // would not prove.
    bool lastIsEmpty = false;
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, Entries)
{
    const LayoutCase& c = GetParam();
    const Reading r = ReadReference(c.bytes);
    ASSERT_EQ(r.errorCode, 0);
    // Must stop the test on a mismatch, because the loop and back() below rely on the two sizes
    // being equal.
    ASSERT_EQ(r.entries.size(), c.libelles.size());
    for (std::size_t i = 0; i < c.libelles.size(); ++i)
        EXPECT_EQ(r.entries[i].libelle, c.libelles[i]) << i;
    if (c.lastIsEmpty) {
        EXPECT_TRUE(IsEmptyEntry(r.entries.back()));
    }
}

const std::string two = Entry(1, 1, 1, "un", 1) + Entry(3, 2, 0, "deux", 0);
// Drops the two bytes of the last CR LF, leaving the final text ended by the end of the file.
const std::string noFinalLineEnd = two.substr(0, two.size() - 2);

// A carriage return ends a line with or without a line feed. Blank lines after the last entry are
// still data, so they give one more entry, empty, however many they are: three blank lines alone
// make one entry, not three. Ctrl-Z ends the data, and what follows it adds nothing, not even an
// empty entry.
INSTANTIATE_TEST_SUITE_P(Table, Layout, testing::Values(
    LayoutCase{"empty", "", {}},
    LayoutCase{"crlf", two, {"un", "deux"}},
    LayoutCase{"no_final_line_end", noFinalLineEnd, {"un", "deux"}},
    LayoutCase{"cr_alone", Replace(two, "\r\n", "\r"), {"un", "deux"}},
    LayoutCase{"one_blank_line_after", two + "\r\n", {"un", "deux", ""}, true},
    LayoutCase{"blanks_and_tabs_after", two + " \t\r\n\r\n   \r\n", {"un", "deux", ""}, true},
    LayoutCase{"blank_lines_only", "\r\n\r\n\r\n", {""}, true},
    LayoutCase{"ctrl_z_after_last_line", two + "\x1A" "garbage\r\n", {"un", "deux"}},
    LayoutCase{"byte_order_mark_after_ctrl_z", two + "\x1A\xEF\xBB\xBF", {"un", "deux"}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(LireEtudie, LineFeedsAloneMakeOneEntry)
{
    // Without a carriage return the file is a single line: partie takes the first 1, the rest of
    // that line is skipped, and the other twelve fields find no data.
    Reading r = ReadReference(Replace(two, "\r\n", "\n"));
    ASSERT_EQ(r.errorCode, 0);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].partie, 1);
    // Clears the one field that was read, so that IsEmptyEntry can vouch for the other twelve.
    r.entries[0].partie = 0;
    EXPECT_TRUE(IsEmptyEntry(r.entries[0]));
}

TEST(LireEtudie, CtrlZInsideATextEndsEverything)
{
    // The libelle keeps the bytes before the Ctrl-Z. The end of that line and the t5 line are not
    // read, and the fields after the libelle are filled as at the end of the file.
    const Reading r = ReadReference("2\r\n5\r\n1\r\nLes os\x1A du bras\r\nt5\r\n");
    ASSERT_EQ(r.errorCode, 0);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].libelle, "Les os");
    EXPECT_EQ(r.entries[0].systeme, 5);
    EXPECT_TRUE(r.entries[0].texte5.empty());
}

TEST(LireEtudie, EntryCutShortIsCompletedWithZerosAndEmptyTexts)
{
    const std::string entry = Entry(4, 6, 1, "Le quadriceps", 1, 9);
    std::string fiveLines;
    std::size_t at = 0;
    // Each turn moves `at` just past the next line end: 3, 6, 9, 24, then 28, after "t5".
    for (int line = 0; line < 5; ++line)
        at = entry.find("\r\n", at) + 2;
    fiveLines = entry.substr(0, at);
    const Reading r = ReadReference(fiveLines);
    ASSERT_EQ(r.errorCode, 0);
    ASSERT_EQ(r.entries.size(), 1u);
    const etudie& e = r.entries[0];
    EXPECT_EQ(e.partie, 4);
    EXPECT_EQ(e.libelle, "Le quadriceps");
    EXPECT_EQ(e.texte5, "t5");
    EXPECT_EQ(e.texte6, "");
    EXPECT_EQ(e.etudeorganique, 0);
    EXPECT_EQ(e.entier8, 0);
    EXPECT_EQ(e.texte13, "");
}

TEST(LireEtudie, SixteenBitFieldsKeepTheLowBits)
{
    // 65537 is 0x10001, so its low 16 bits give 1; 65536 is 0x10000 and gives 0; -1 has all its
    // bits set and gives 65535 when seen as unsigned.
    const Reading r = ReadReference(Entry(1, 1, 65537, "a", 65536, -1));
    ASSERT_EQ(r.errorCode, 0);
    EXPECT_EQ(r.entries[0].etude, 1);
    EXPECT_EQ(r.entries[0].etudeorganique, 0);
    EXPECT_EQ(static_cast<std::uint16_t>(r.entries[0].entier8), 65535);
}

TEST(LireEtudie, BlankIntegerLineShiftsTheEntryUntilATextIsReadAsANumber)
{
    // An empty line in place of `systeme`: it takes etude's 1, then the label's line is read as
    // `etude`.
    const Reading r = ReadReference("3\r\n\r\n1\r\nLe coeur\r\n");
    EXPECT_EQ(r.errorCode, kInvalidNumber);
    EXPECT_EQ(r.lastEntry.partie, 3);
    EXPECT_EQ(r.lastEntry.systeme, 1);
    EXPECT_TRUE(r.entries.empty());
}

TEST(LireEtudie, FailingLineKeepsEarlierFieldsNewAndLaterFieldsOld)
{
    std::string second = Entry(2, 6, 0, "deuxieme", 0, 8);
    // The pattern takes in the 8 of the following line to single out etudeorganique, since etude
    // is also 0 in this entry. It is 8 bytes long, the count given to replace.
    second.replace(second.find("\r\n0\r\n8\r\n"), 8, "\r\nzero\r\n8\r\n");
    // The third entry is valid but is not reached: the error on the second ends the loop.
    const Reading r = ReadReference(Entry(1, 1, 1, "premier", 1, 7) + second + Entry(4, 4, 1, "jamais", 1));
    EXPECT_EQ(r.errorCode, kInvalidNumber);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.lastEntry.partie, 2);
    EXPECT_EQ(r.lastEntry.libelle, "deuxieme");
    EXPECT_EQ(r.lastEntry.etudeorganique, 1);  // still the first entry's
    EXPECT_EQ(r.lastEntry.entier8, 7);
}

TEST(LireEtudie, ByteOrderMarkMakesTheFirstLineInvalid)
{
    // The three bytes of the mark are read as part of the first number, so partie already fails.
    EXPECT_EQ(ReadReference("\xEF\xBB\xBF" + Entry(1, 1, 1, "a", 1)).errorCode, kInvalidNumber);
}

TEST(LireEtudie, ThousandByteTextIsReadWhole)
{
    const std::string label(1000, 'e');
    const Reading r = ReadReference(Entry(1, 1, 1, label, 1));
    ASSERT_EQ(r.errorCode, 0);
    EXPECT_EQ(r.entries[0].libelle, label);
}

TEST(OuvrirReference, MissingFileGivesCodeTwoAndLeavesTheVariableClosed)
{
    ScratchDirectory scratch;
    platform::TextFile fichier;
    // Nothing was written to the scratch directory, so the reference is not there to open.
    // ExpectInOutError returns the error's message, compared here as well as the code.
    EXPECT_EQ(ExpectInOutError(kFileNotFound, [&] { touslesorganes::OuvrirReference(fichier); }), "Fichier introuvable");
    EXPECT_FALSE(fichier.IsOpenForReading());
}

TEST(OuvrirReference, DirectoryGivesCodeFive)
{
    ScratchDirectory scratch;
    // A directory takes the reference's name, so the name exists and the failure differs from that
    // of a missing file.
    std::filesystem::create_directory(scratch.Path() / "vorla.ref");
    platform::TextFile fichier;
    ExpectInOutError(kAccessDenied, [&] { touslesorganes::OuvrirReference(fichier); });
}

TEST(RembobinerReference, RereadsTheFileFromDisk)
{
    ScratchDirectory scratch;
    scratch.WriteReference(Entry(1, 1, 1, "avant", 1));
    platform::TextFile fichier;
    etudie e;
    touslesorganes::OuvrirReference(fichier);
    touslesorganes::LireEtudie(fichier, e);
    EXPECT_EQ(e.libelle, "avant");

    // Replaced on disk by a new file (as an editor saves): the rewind opens the new one.
    testsupport::WriteAll(scratch.Path() / "nouveau", Entry(2, 2, 0, "apres", 0));
    // The rename puts a different file under the name while fichier is still open on the old one.
    // Merely going back to the start of the open file would read "avant" again.
    std::filesystem::rename(scratch.Path() / "nouveau", scratch.Path() / "vorla.ref");
    touslesorganes::RembobinerReference(fichier);
    touslesorganes::LireEtudie(fichier, e);
    EXPECT_EQ(e.libelle, "apres");

    // With the name gone, a rewind has nothing to open and fails as a first opening would.
    std::filesystem::remove(scratch.Path() / "vorla.ref");
    ExpectInOutError(kFileNotFound, [&] { touslesorganes::RembobinerReference(fichier); });
}

}  // namespace
