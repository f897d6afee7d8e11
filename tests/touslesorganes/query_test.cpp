// The dialogue, the listing and the whole query, with the standard files bound to files.
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/stdtext.h"
#include "support/expected_dialogue.h"
#include "support/inouterror.h"
#include "support/openfiles.h"
#include "support/scratch.h"
#include "touslesorganes/dialogue.h"
#include "touslesorganes/listing.h"
#include "touslesorganes/reference.h"
#include "touslesorganes/query.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using namespace platform::iocode;
using namespace testsupport;
using touslesorganes::choix;

// Runs the whole query until it fails; returns the failure's code and the output.
std::pair<int, std::string> RunQuery(const ScratchDirectory& scratch, const std::string& input)
{
    StandardFiles files(scratch, input);
    // Stays -1 if the query returns without raising, so a caller that expects a run-time code
    // fails its comparison. Exceptions of other types are not caught here and reach the test
    // framework.
    int code = -1;
    try {
        touslesorganes::QueryReference();
    } catch (const platform::EInOutError& error) {
        code = error.ErrorCode();
    }
    return {code, files.Output()};
}

TEST(PoserQuestions, WritesTheExactDialogue)
{
    ScratchDirectory scratch;
    StandardFiles files(scratch, "1\r\n1\r\n1\r\n1\r\n");
    const choix answers = touslesorganes::PoserQuestions();
    // The first three answers also show in the expected dialogue; Dialogue takes no argument for
    // the fourth, so choixorganique has to be checked on the returned record.
    EXPECT_EQ(answers.choixpartie, 1);
    EXPECT_EQ(answers.choixorganique, 1);
    const std::string output = files.Output();
    EXPECT_EQ(output, Dialogue(1, 1, 1));
    // A fixed length, independent of the Dialogue helper: a character lost or added in both the
    // helper and the code would still show here.
    EXPECT_EQ(output.size(), 984u);
}

// The input lines as typed, and the record they must give, its values in the order of the
// questions: partie, etude, systeme, organique.
struct CoercionCase {
    std::string answers;
    choix expected;
};

// Prints the typed input as a quoted string with its line ends escaped, so a failing case can be
// told from its message instead of from a dump of the structure.
std::ostream& operator<<(std::ostream& out, const CoercionCase& c)
{
    return out << testing::PrintToString(c.answers);
}

class Coercion : public testing::TestWithParam<CoercionCase> {};

TEST_P(Coercion, AnswersOutsideTheirSetAreReplaced)
{
    const CoercionCase& c = GetParam();
    ScratchDirectory scratch;
    StandardFiles files(scratch, c.answers);
    const choix got = touslesorganes::PoserQuestions();
    EXPECT_EQ(got.choixpartie, c.expected.choixpartie);
    EXPECT_EQ(got.choixetude, c.expected.choixetude);
    EXPECT_EQ(got.choixsysteme, c.expected.choixsysteme);
    EXPECT_EQ(got.choixorganique, c.expected.choixorganique);
    // The echo must show the value after replacement: an answer of 6 to the first question is
    // echoed as 4. The fourth answer leaves no trace in the output, so 7 and 1 give the same text
    // there.
    EXPECT_EQ(files.Output(), Dialogue(c.expected.choixpartie, c.expected.choixetude, c.expected.choixsysteme));
}

// Kept as typed: 0 to 5 for partie, 0 to 2 for etude and organique, 0 to 9 for systeme. Anything
// else becomes 4, 1, 9 and 1 in the order of the questions. The set is tested on the low 16 bits
// of the number: 65536 counts as 0 and is kept, 65538 counts as 2.
INSTANTIATE_TEST_SUITE_P(Table, Coercion, testing::Values(
    CoercionCase{"0\r\n0\r\n0\r\n0\r\n", {0, 0, 0, 0}},
    CoercionCase{"5\r\n2\r\n9\r\n2\r\n", {5, 2, 9, 2}},
    CoercionCase{"6\r\n3\r\n10\r\n7\r\n", {4, 1, 9, 1}},
    CoercionCase{"-1\r\n-1\r\n-3\r\n-1\r\n", {4, 1, 9, 1}},
    CoercionCase{"100\r\n65536\r\n4\r\n65538\r\n", {4, 0, 4, 2}},
    CoercionCase{"3\r\n65538\r\n0\r\n65537\r\n", {3, 2, 0, 1}},
    // Two numbers on a line answer the first; blank lines answer nothing.
    CoercionCase{"3 4\r\n\r\n   \r\n1 x\r\n2\r\n0\r\n", {3, 1, 2, 0}}));

TEST(PoserQuestions, WordRaisesAfterTheLineIsConsumedAndWithoutEcho)
{
    ScratchDirectory scratch;
    StandardFiles files(scratch, "2\r\nbras\r\n1\r\n");
    EXPECT_EQ(ExpectInOutError(kInvalidNumber, [] { touslesorganes::PoserQuestions(); }), "Saisie numérique incorrecte");
    // The next read takes the line after the word.
    EXPECT_EQ(platform::Input().ReadInteger(), 1);
    // Question 2 is the last text: the word gets no echo, and question 3 is not asked.
    EXPECT_EQ(files.Output(), kQuestion1 + "la partie consideree est la :   2\r\n" + kQuestion2);
}

TEST(PoserQuestions, EndOfInputEndsTheDialogueWithCode100)
{
    ScratchDirectory scratch;
    StandardFiles files(scratch, "1\r\n");
    // The single line answers question 1, so it is the read for question 2 that meets the end.
    EXPECT_EQ(ExpectInOutError(kReadPastEnd, [] { touslesorganes::PoserQuestions(); }),
              "Lecture au-delà de la fin de fichier");
}

TEST(ListerEtudes, FilterAndLines)
{
    ScratchDirectory scratch;
    // The third entry has codes with no text, so its name is its only line. The fourth has an
    // empty name, which still takes a line, and a code of 65537 that must act as 1, both in the
    // filter and in the text shown.
    scratch.WriteReference(Entry(1, 1, 1, "Le cerveau", 1) + Entry(3, 2, 0, "Le coeur", 0)
                           + Entry(5, 10, 3, "hors des tables", -1) + Entry(2, 5, 65537, "", 1));
    struct Case {
        choix answers;
        std::string output;
    };
    const std::string cerveau = "tete\r\nfonctionnalite\r\nsysteme nerveux\r\nLe cerveau\r\nfonctionnalite\r\n";
    const std::string coeur = "corps\r\ninterference et liaison\r\nsysteme circulatoire\r\nLe coeur\r\ninterference et liaison\r\n";
    const std::string horsTables = "hors des tables\r\n";
    const std::string bras = "bras\r\nfonctionnalite\r\nsysteme osseux et articulaire\r\n\r\nfonctionnalite\r\n";
    // In a filter, 0 for partie and systeme and 2 for etude and organique let everything through.
    // A systeme of 9 finds nothing here: the entry with 10 is not brought back to 9 as an answer
    // would be.
    const Case cases[] = {
        {{0, 2, 0, 2}, cerveau + coeur + horsTables + bras + kClosing},
        {{1, 2, 0, 2}, cerveau + kClosing},
        {{0, 0, 0, 2}, coeur + kClosing},
        {{0, 1, 0, 1}, cerveau + bras + kClosing},
        {{5, 2, 0, 2}, horsTables + kClosing},
        {{0, 2, 9, 2}, kClosing},
        {{3, 1, 2, 0}, kClosing},
    };
    for (const Case& c : cases) {
        // One pause line per listed entry.
        StandardFiles files(scratch, "a\r\nb\r\nc\r\nd\r\n");
        platform::TextFile fichier;
        touslesorganes::etudie entree;
        touslesorganes::OuvrirReference(fichier);
        touslesorganes::ListerEtudes(fichier, entree, c.answers);
        EXPECT_EQ(files.Output(), c.output) << c.answers.choixpartie << ' ' << c.answers.choixsysteme;
        fichier.Close();
    }
}

TEST(ListerEtudes, BareEnterAtAPauseNeedsASecondLine)
{
    ScratchDirectory scratch;
    scratch.WriteReference(Entry(1, 1, 1, "un", 1) + Entry(1, 1, 1, "deux", 1));
    // First pause: Enter alone, then "suite" completes it. Second pause: "x". Then question 1
    // reads 4.
    StandardFiles files(scratch, "\r\nsuite\r\nx\r\n4\r\n");
    platform::TextFile fichier;
    touslesorganes::etudie entree;
    touslesorganes::OuvrirReference(fichier);
    touslesorganes::ListerEtudes(fichier, entree, {0, 2, 0, 2});
    // Reading 4 proves that the two pauses took exactly three lines. Had Enter alone ended the
    // first, "suite" would have ended the second and this read would meet "x" and fail.
    EXPECT_EQ(platform::Input().ReadInteger(), 4);
    fichier.Close();
}

TEST(QueryReference, CyclesUntilTheInputEnds)
{
    ScratchDirectory scratch;
    scratch.WriteReference(Entry(1, 1, 1, "Le cerveau", 1) + Entry(3, 2, 0, "Le coeur", 0));
    // First pass: four answers, two blank lines for the first pause, "x" for the second. Second
    // pass: 3, 0, 0, 0 selects Le coeur, whose pause finds no input left. That does not fail: the
    // closing text still comes, and the error is raised at the next question 1.
    const auto [code, output] = RunQuery(scratch, "0\r\n2\r\n0\r\n2\r\n\r\n\r\nx\r\n3\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(code, kReadPastEnd);
    EXPECT_EQ(output, Dialogue(0, 2, 0) + "tete\r\nfonctionnalite\r\nsysteme nerveux\r\nLe cerveau\r\nfonctionnalite\r\n"
                          + "corps\r\ninterference et liaison\r\nsysteme circulatoire\r\nLe coeur\r\ninterference et liaison\r\n"
                          + kClosing + Dialogue(3, 0, 0) + "corps\r\ninterference et liaison\r\nsysteme circulatoire\r\nLe coeur\r\ninterference et liaison\r\n"
                          + kClosing + kQuestion1);
}

TEST(QueryReference, EmptyReferenceClosesEachPassAtOnce)
{
    ScratchDirectory scratch;
    // An empty file is a valid reference with no entries, unlike a missing one, which fails with
    // kFileNotFound.
    scratch.WriteReference("");
    const auto [code, output] = RunQuery(scratch, "0\r\n2\r\n0\r\n2\r\n");
    EXPECT_EQ(code, kReadPastEnd);
    EXPECT_EQ(output, Dialogue(0, 2, 0) + kClosing + kQuestion1);
}

TEST(QueryReference, FailuresBeforeTheFirstQuestionShowNothing)
{
    ScratchDirectory scratch;
    EXPECT_EQ(RunQuery(scratch, "0\r\n"), std::make_pair(kFileNotFound, std::string()));
    // An unreadable entry anywhere fails the validation pass, matching or not.
    scratch.WriteReference(Entry(1, 1, 1, "a", 1) + "x\r\n");
    // The first entry is good and an answer is waiting, yet the output is empty: the whole file is
    // read through before question 1.
    EXPECT_EQ(RunQuery(scratch, "0\r\n"), std::make_pair(kInvalidNumber, std::string()));
}

// Every way a query can fail with the reference open, hundreds of times over: each failure
// closes what it opened, and a good query afterwards still lists.
TEST(QueryReference, FailuresLeaveNoFileOpen)
{
    ScratchDirectory scratch;
    const std::string good = Entry(1, 1, 1, "Le cerveau", 1);
    struct Case {
        const char* name;
        std::string reference;
        std::string input;
        int code;
    };
    const Case cases[] = {
        {"a bad number in the reference", good + "x\r\n", "", kInvalidNumber},
        {"a word for an answer", good, "mot\r\n", kInvalidNumber},
        {"no answer at all", good, "", kReadPastEnd},
        {"input ending at a pause, after the rewind", good, "0\r\n2\r\n0\r\n2\r\n", kReadPastEnd},
        {"no reference", "", "", kFileNotFound},
    };
    // Returns nothing because ASSERT_EQ needs a void function; a failed assertion leaves this
    // lambda, not the whole test.
    const auto fail = [&scratch](const Case& c, int times) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, or the case without a reference would find a file.
        // Removing a file that is not there is no error.
        std::filesystem::remove(scratch.Path() / "vorla.ref");
        if (!c.reference.empty())
            scratch.WriteReference(c.reference);
        for (int i = 0; i < times; ++i)
            ASSERT_EQ(RunQuery(scratch, c.input).first, c.code);
    };
    // Each case once first, so that what the run-time sets up for good on first use (Wine's
    // does) is counted before.
    for (const Case& c : cases)
        fail(c, 1);
    const std::size_t before = OpenFileCount();
    for (const Case& c : cases) {
        // Two hundred runs per case, so that even one file kept per failure moves the count far
        // from its starting value.
        fail(c, 200);
        EXPECT_EQ(OpenFileCount(), before) << c.name;
    }
    scratch.WriteReference(good);
    // Four answers that match the entry, "ok" for its pause, then the end of input at the next
    // question 1.
    const auto [code, output] = RunQuery(scratch, "1\r\n1\r\n1\r\n1\r\nok\r\n");
    EXPECT_EQ(code, kReadPastEnd);
    EXPECT_NE(output.find("Le cerveau\r\n"), std::string::npos);
}

TEST(QueryReference, NewQueryAfterAFailureOpensTheFileAgain)
{
    ScratchDirectory scratch;
    scratch.WriteReference(Entry(1, 1, 1, "Le cerveau", 1));
    // The first query fails on a word with the file open; the second opens it again.
    EXPECT_EQ(RunQuery(scratch, "mot\r\n").first, kInvalidNumber);
    // The reference is not written again in between, so this listing comes from the same file that
    // the failed query had open.
    const auto [code, output] = RunQuery(scratch, "1\r\n1\r\n1\r\n1\r\nok\r\n");
    EXPECT_EQ(code, kReadPastEnd);
    EXPECT_NE(output.find("Le cerveau\r\n"), std::string::npos);
}

}  // namespace
