// The checker's stages in process, as tables that run on the Linux build and under Wine: labels
// as a reader sees them (utf8proc on one, Windows' own normalisation and Uniscribe on the
// other), vorla2's integer token, the diagnosis of each kind of event, and the summary's columns.
#include "verifier/diagnosis.h"
#include "verifier/integertoken.h"
#include "verifier/label.h"
#include "verifier/report.h"
#include "verifier/wording.h"

#include "platform/iocodes.h"
#include "touslesorganes/entryformat.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using verifier::LabelMeasure;
using verifier::MeasureLabel;

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

const std::string kAcuteE = "\xC3\xA9";           // é, composed
const std::string kAcuteEDecomposed = "e\xCC\x81";  // e and the combining acute accent

struct LabelCase {
    const char* name;
    std::string label;
    std::size_t characters;
    std::optional<std::size_t> invalidAt;
    std::string key;  // the NFC form, or the bytes themselves when they are not UTF-8
};

void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.name; }

class LabelLength : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelLength, CountsWhatAReaderSees)
{
    const LabelCase& c = GetParam();
    const LabelMeasure measure = MeasureLabel(c.label);
    EXPECT_EQ(measure.characters, c.characters);
    EXPECT_EQ(measure.invalidAt, c.invalidAt);
    EXPECT_EQ(measure.key, c.key) << testing::PrintToString(measure.key);
}

INSTANTIATE_TEST_SUITE_P(Table, LabelLength, testing::Values(
    LabelCase{"Empty", "", 0, std::nullopt, ""},
    LabelCase{"Ascii", "Le coeur", 8, std::nullopt, "Le coeur"},
    LabelCase{"Composed", "T\xC3\xAAte", 4, std::nullopt, "T\xC3\xAAte"},
    // French punctuation: the typographic apostrophe, guillemets with narrow no-break spaces, the
    // ellipsis, a dash, the euro sign and the ligature.
    LabelCase{"FrenchPunctuation", "l\xE2\x80\x99\xC5\x93il \xC2\xAB\xE2\x80\xAFoui\xE2\x80\xAF\xC2\xBB\xE2\x80\xA6 \xE2\x80\x94 5 \xE2\x82\xAC",
              20, std::nullopt, "l\xE2\x80\x99\xC5\x93il \xC2\xAB\xE2\x80\xAFoui\xE2\x80\xAF\xC2\xBB\xE2\x80\xA6 \xE2\x80\x94 5 \xE2\x82\xAC"},
    // A singleton NFC replaces: U+2000 is U+2002 in NFC.
    LabelCase{"Singleton", "a\xE2\x80\x80", 2, std::nullopt, "a\xE2\x80\x82"},
    // Decomposed accents (NFD, as some editors save) are the same characters, and the same label.
    LabelCase{"Decomposed", "Te\xCC\x82te", 4, std::nullopt, "T\xC3\xAAte"},
    // Combining marks with no composed form stay with the letter they mark.
    LabelCase{"MarkWithoutComposedForm", "q\xCC\x83", 1, std::nullopt, "q\xCC\x83"},
    LabelCase{"TwoMarks", "e\xCC\x81\xCC\xA3", 1, std::nullopt, "\xE1\xBA\xB9\xCC\x81"},
    LabelCase{"MarksOnEveryLetter", "a\xCC\x8A" "b\xCC\xA7" "c\xCC\x8C", 3, std::nullopt, "\xC3\xA5" "b\xCC\xA7" "\xC4\x8D"},
    // A character beyond the first 65536: one character, two UTF-16 units on Windows.
    LabelCase{"Emoji", "c\xC5\x93ur \xF0\x9F\xAB\x80", 6, std::nullopt, "c\xC5\x93ur \xF0\x9F\xAB\x80"},
    LabelCase{"HangulJamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 1, std::nullopt, "\xEA\xB0\x81"},
    // The limit: 76 characters pass, 77 do not, however their accents are written.
    LabelCase{"SeventySixComposed", Repeated(kAcuteE, 76), 76, std::nullopt, Repeated(kAcuteE, 76)},
    LabelCase{"SeventySixDecomposed", Repeated(kAcuteEDecomposed, 76), 76, std::nullopt, Repeated(kAcuteE, 76)},
    LabelCase{"SeventySevenDecomposed", Repeated(kAcuteEDecomposed, 77), 77, std::nullopt, Repeated(kAcuteE, 77)},
    LabelCase{"SeventySevenMixed", Repeated(kAcuteE, 40) + Repeated(kAcuteEDecomposed, 37), 77, std::nullopt,
              Repeated(kAcuteE, 77)},
    // Not UTF-8: where it stops being so, and the bytes are counted and compared as they are.
    LabelCase{"Latin1", "\xE9t\xE9", 3, 0, "\xE9t\xE9"},
    LabelCase{"EncodedSurrogate", "a\xED\xA0\x80", 4, 1, "a\xED\xA0\x80"},
    LabelCase{"Overlong", "/\xC0\xAF", 3, 1, "/\xC0\xAF"},
    LabelCase{"CutShort", "caf\xC3", 4, 3, "caf\xC3"},
    LabelCase{"BeyondTheLastCodePoint", "\xF4\x90\x80\x80", 4, 0, "\xF4\x90\x80\x80"},
    LabelCase{"StrayContinuationByte", "ab\x80", 3, 2, "ab\x80"}
), [](const auto& info) { return std::string(info.param.name); });

// Where vorla2's read integer finds its token, as the checker and vorla2-table both ask it.
struct TokenCase {
    const char* name;
    std::string bytes;
    std::optional<std::uint64_t> start;
    std::string token;
    int code;
};

void PrintTo(const TokenCase& c, std::ostream* out) { *out << c.name; }

class IntegerToken : public testing::TestWithParam<TokenCase> {};

TEST_P(IntegerToken, AsVorla2ReadsIt)
{
    const TokenCase& c = GetParam();
    const verifier::IntegerToken found = verifier::FindIntegerToken(c.bytes);
    EXPECT_EQ(found.start, c.start);
    EXPECT_EQ(found.token, c.token);
    EXPECT_EQ(found.code, c.code);
}

using platform::iocode::kInvalidNumber;

INSTANTIATE_TEST_SUITE_P(Table, IntegerToken, testing::Values(
    TokenCase{"Number", "12\r\n", 0, "12", 0},
    TokenCase{"BlanksAndAComment", " \t7 sept\r\n", 2, "7", 0},
    TokenCase{"Hexadecimal", "$1F\r\n", 0, "$1F", 0},
    TokenCase{"NumberAndWord", "1a\r\n", 0, "1a", kInvalidNumber},
    TokenCase{"TooLarge", "2147483648\r\n", 0, "2147483648", kInvalidNumber},
    // A blank line: the token is the next line's.
    TokenCase{"BlankLineFirst", "\r\n5\r\n", 2, "5", 0},
    TokenCase{"NothingBeforeTheEnd", " \r\n", std::nullopt, "", 0}
), [](const auto& info) { return std::string(info.param.name); });

// Each rule over one event: the faults it finds, with their lines.
using namespace verifier;
using touslesorganes::kEntier8;
using touslesorganes::kEtude;
using touslesorganes::kEtudeOrganique;
using touslesorganes::kFields;
using touslesorganes::kLibelle;
using touslesorganes::kPartie;
using touslesorganes::kSysteme;

struct NumberCase {
    const char* name;
    const touslesorganes::Field* field;
    std::int32_t value;
    std::vector<FaultKind> faults;
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class NumberDiagnosis : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberDiagnosis, WhatTheRecordKeepsAndWhatTheListingNames)
{
    const NumberCase& c = GetParam();
    const std::vector<Fault> faults = DiagnoseNumber({c.field, 3, 40, c.value});
    ASSERT_EQ(faults.size(), c.faults.size());
    for (std::size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].line, 40u);
        EXPECT_TRUE(faults[i].kind == c.faults[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NumberDiagnosis, testing::Values(
    NumberCase{"PartInItsSet", &kPartie, 4, {}},
    NumberCase{"PartFiveOnlyTheAnswersList", &kPartie, 5, {OutsideItsSet{&kPartie, 3, 5}}},
    NumberCase{"PartZero", &kPartie, 0, {OutsideItsSet{&kPartie, 3, 0}}},
    NumberCase{"SystemNine", &kSysteme, 9, {}},
    NumberCase{"SystemTen", &kSysteme, 10, {OutsideItsSet{&kSysteme, 3, 10}}},
    NumberCase{"KindOfStudyTwo", &kEtude, 2, {OutsideItsSet{&kEtude, 3, 2}}},
    // The 16-bit fields keep the low 16 bits, which may fall back into the set.
    NumberCase{"KindOfStudyWrapsToOne", &kEtude, 65537, {Truncated{&kEtude, 3, 65537, 1}}},
    NumberCase{"KindOfStudyMinusOneIsUnsigned", &kEtude, -1, {Truncated{&kEtude, 3, -1, 65535},
                                                             OutsideItsSet{&kEtude, 3, 65535}}},
    NumberCase{"OrganicMinusOne", &kEtudeOrganique, -1, {OutsideItsSet{&kEtudeOrganique, 3, -1}}},
    NumberCase{"OrganicWrapsToZero", &kEtudeOrganique, 65536, {Truncated{&kEtudeOrganique, 3, 65536, 0}}},
    NumberCase{"EntryNumberHasNoSet", &kEntier8, -7, {}},
    NumberCase{"EntryNumberBeyondSixteenBits", &kEntier8, 40000, {Truncated{&kEntier8, 3, 40000, -25536}}}
), [](const auto& info) { return std::string(info.param.name); });

// The label's limit, however its accents are written, and bytes that are not UTF-8.
TEST(LabelDiagnosis, LengthAndEncoding)
{
    const auto diagnose = [](const std::string& label) { return DiagnoseLabel({5, 60, label}, MeasureLabel(label)); };
    EXPECT_TRUE(diagnose(Repeated(kAcuteEDecomposed, 76)).empty());
    EXPECT_TRUE(diagnose(Repeated(kAcuteE, 76)).empty());
    const std::vector<Fault> tooLong = diagnose(Repeated(kAcuteEDecomposed, 40) + Repeated(kAcuteE, 37));
    ASSERT_EQ(tooLong.size(), 1u);
    EXPECT_TRUE(tooLong[0] == (Fault{60, LabelTooLong{5, 77}}));
    const std::vector<Fault> latin1 = diagnose("c\xE9r\xE9" "bral");
    ASSERT_EQ(latin1.size(), 1u);
    EXPECT_TRUE(latin1[0] == (Fault{60, LabelNotUtf8{5, 0xE9, 1}}));
}

// A number line vorla2 cuts at 32 bytes: what it reads, and what it skips. The table tool asks
// the same of its number cells.
TEST(NumberLineDiagnosis, CutAtThirtyTwoBytes)
{
    const struct {
        const char* line;
        std::optional<NumberCut> cut;
    } cases[] = {
        {"1", std::nullopt},
        {"00000000000000000000000000000001", std::nullopt},  // 32 bytes: read whole
        {"000000000000000000000000000000010", NumberCut{&kEntier8, 2, 1, "0"}},
        {"000000000000000000000000000000012 commentaire", NumberCut{&kEntier8, 2, 1, "2"}},
        {"00000000000000000000000000000001 0", std::nullopt},  // a blank ends it: a comment
        {"\t 000000000000000000000000000000010", NumberCut{&kEntier8, 2, 1, "0"}},
        {"1234567890123456789012345678901234", std::nullopt},  // refused, not cut: an error already
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(CutNumber(kEntier8, 2, c.line) == c.cut) << c.line;
        const std::vector<Fault> faults = DiagnoseNumber({&kEntier8, 2, 9, c.cut ? c.cut->read : 1, c.line});
        EXPECT_EQ(faults.size(), c.cut ? 1u : 0u) << c.line;
    }
}

// Control characters in any text line: C0 but LF (told as a line end) and tab (white space), DEL, and C1 as UTF-8 or
// as raw bytes outside UTF-8, which an 8-bit terminal obeys.
TEST(TextDiagnosis, ControlCharacters)
{
    const struct {
        const char* name;
        std::string text;
        std::optional<ControlCharacter> found;
    } cases[] = {
        {"plain", "T\xC3\xAAte et c\xC5\x93ur", std::nullopt},
        {"line feed", "a\nb", std::nullopt},
        {"C1 look-alikes", "\xC2\xA0\xC3\x80\xE2\x80\x99", std::nullopt},  // NBSP, À, ’
        {"title escape", "Le \x1B]0;x\x07" "coeur", ControlCharacter{&kLibelle, 3, 0x1B, 3, 2}},
        {"tab", "a\tb", std::nullopt},
        {"vertical tab", "a\vb", ControlCharacter{&kLibelle, 3, 0x0B, 1, 1}},
        {"NUL", std::string("a\0b", 3), ControlCharacter{&kLibelle, 3, 0x00, 1, 1}},
        {"DEL", "ab\x7F", ControlCharacter{&kLibelle, 3, 0x7F, 2, 1}},
        {"C1 in UTF-8", "x\xC2\x9B" "2J", ControlCharacter{&kLibelle, 3, 0x9B, 1, 1}},
        {"raw C1 byte", "x\x9B" "2J", ControlCharacter{&kLibelle, 3, 0x9B, 1, 1, true}},
        {"cut-short sequence", "\xC2", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(FindControlCharacters(kLibelle, 3, c.text) == c.found) << c.name;
        EXPECT_EQ(DiagnoseText({&kLibelle, 3, 30, c.text}).has_value(), c.found.has_value()) << c.name;
    }
}

// Labels are looked up by hash and compared whole: with every hash equal, only the same label
// is a repeat.
TEST(LabelDiagnosis, EqualHashesAreNotEqualLabels)
{
    Diagnosis diagnosis([](std::string_view, const HashKey&) { return std::uint64_t{7}; });
    const std::string labels[] = {"Le coeur", "Le foie", "Le c\xC5\x93ur", "Le coeur", "Le foie"};
    for (int i = 0; i < 5; ++i)
        diagnosis.Label({i + 1, static_cast<std::uint64_t>(13 * i + 4), labels[i]});
    ASSERT_EQ(diagnosis.Faults().size(), 2u);
    EXPECT_TRUE(diagnosis.Faults()[0] == (Fault{43, RepeatedLabel{4, {4, 1}}})) << Words(diagnosis.Faults()[0].kind);
    EXPECT_TRUE(diagnosis.Faults()[1] == (Fault{56, RepeatedLabel{5, {17, 2}}})) << Words(diagnosis.Faults()[1].kind);
}

// The limit of findings holds for blank lines holding their number too: only the first, where
// vorla2 stops, is shown past it.
TEST(FindingLimit, BlankLinesHoldingTheirNumber)
{
    Diagnosis diagnosis;
    const Refusal stop{106, "Saisie numérique incorrecte", 9, 1, "etude"};
    for (int i = 0; i < 20000; ++i)
        diagnosis.BlankLine({&kSysteme, i + 1, static_cast<std::uint64_t>(13 * i + 2), 13u * i + 3, stop});
    diagnosis.End({20000, 0, 0});
    EXPECT_EQ(diagnosis.Faults().size(), kMaxFindingsShown);
    EXPECT_EQ(diagnosis.Errors(), 20000u);
    EXPECT_EQ(std::get<BlankLineHoldingItsNumber>(diagnosis.Faults().front().kind).entriesMoved, 0);
}

// How an entry ends: read whole, cut short, or the empty entry blank lines after the last make.
TEST(EntryDiagnosis, HowTheDataEndedIt)
{
    EntryLines lines;
    lines.entry = 4;
    lines.line = 40;
    const auto diagnose = [&](const touslesorganes::Field* missing, bool ctrlZ) {
        return DiagnoseEntry({lines, missing, ctrlZ, 44, {}});
    };
    EXPECT_FALSE(diagnose(nullptr, false));
    EXPECT_TRUE(diagnose(&kPartie, false) == (Fault{40, BlankLinesAfterLastEntry{4, 40, 44}}));
    EXPECT_TRUE(diagnose(&kSysteme, true) == (Fault{44, EntryCutShort{4, true, &kSysteme}}));
    EXPECT_TRUE(diagnose(&kLibelle, false) == (Fault{44, EntryCutShort{4, false, &kLibelle}}));
    // Only the last text missing: the last line without its line end, told at the end of data.
    EXPECT_FALSE(diagnose(kFields.back(), false));

    DataEnded ended;
    ended.entry = 4;
    EXPECT_TRUE(DiagnoseEnd(ended).empty());
    ended.ctrlZLine = 53;
    ended.bytesAfterCtrlZ = 12;
    ended.lastLineWithoutLineEnd = 52;
    EXPECT_TRUE(DiagnoseEnd(ended) == (std::vector<Fault>{{53, CtrlZ{12}}, {52, LastLineWithoutLineEnd{4}}}));
    EXPECT_FALSE(DiagnoseEnd(WalkEnded{4, 0, 0}));
    EXPECT_TRUE(DiagnoseEnd(WalkEnded{4, 3, 7}) == (Fault{7, LoneCarriageReturns{3}}));
}

// Errors are what vorla2 refuses or cannot read; what says where vorla2 stops, and what is
// told once for the file, is shown past the limit of findings.
TEST(FaultLevels, ErrorsAndTheAlwaysShown)
{
    const Refusal stop{106, "Saisie numérique incorrecte", 9, 1, "etude"};
    const struct {
        FaultKind kind;
        Level level;
        bool always;
    } cases[] = {
        {Unopenable{2, "Fichier introuvable"}, Level::Error, true},
        {Unreadable{1, "partie", 5, "Accès au fichier refusé"}, Level::Error, true},
        // Shown past the limit only as the first refusal, which the Diagnosis knows.
        {BlankLineHoldingItsNumber{&kSysteme, 1, 3, stop}, Level::Error, false},
        {NotANumber{&kPartie, 1, "3abc", "3abc", false, {}}, Level::Error, false},
        {BlankLineSkipped{&kPartie, 2, 14, 15}, Level::Warning, false},
        {LoneCarriageReturns{2}, Level::Warning, true},
        {CtrlZ{0}, Level::Warning, true},
        {LastLineWithoutLineEnd{1}, Level::Warning, true},
        {LoneLineFeed{1, 2}, Level::Warning, false},
        {RepeatedLabel{2, {4, 1}}, Level::Warning, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelOf(c.kind), c.level) << c.kind.index();
        EXPECT_EQ(AlwaysShown(c.kind), c.always) << c.kind.index();
    }
}

// The summary's columns stay apart whatever the counts.
TEST(Report, ColumnsFitAnyCount)
{
    verifier::Report report;
    report.opened = true;
    report.table[0][0] = 1000000;
    report.table[2][8] = 123456;
    report.table[4][9] = 99999999;
    report.entries = 101123455;
    const std::string text = verifier::Format("f.ref", report);
    std::istringstream table(text.substr(text.find("partie \\")));
    std::vector<std::string> rows;
    for (std::string row; std::getline(table, row);)
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 7u);
    for (const std::string& row : rows) {
        EXPECT_EQ(row.size(), rows[0].size()) << row;
        // Each column's last character lines up with the header's.
        for (std::size_t at = 16; at < rows[0].size(); ++at)
            if (rows[0][at] != ' ' && (at + 1 == rows[0].size() || rows[0][at + 1] == ' ')) {
                EXPECT_NE(row[at], ' ') << row;
            }
    }
    EXPECT_NE(rows[1].find(" 1000000 "), std::string::npos) << rows[1];
    EXPECT_NE(rows[6].find(" 101123455"), std::string::npos) << rows[6];
}

}  // namespace
