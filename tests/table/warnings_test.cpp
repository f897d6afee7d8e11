// What import warns about: the cells that go back into the reference file as they are, but make
// a line vorla2-verifier warns about (a number vorla2 reads in part, a control character that
// reaches the learner's terminal), in the checker's own words, through CSV and .xlsx alike.
#include "tabletool.h"

#include "support/process.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using tabletest::kHeader;
using tabletest::Table;
using testsupport::Lines;
using testsupport::ProcessResult;
using testsupport::ReadAll;
using testsupport::ScratchDirectory;
using testsupport::WriteAll;

const std::vector<std::string> kGoodRow = {"1", "2", "1", "Le cœur", "t5", "t6", "0", "7", "t9", "t10", "t11", "t12", "t13"};

std::vector<std::string> With(std::size_t column, const std::string& cell)
{
    std::vector<std::string> row = kGoodRow;
    row[column - 1] = cell;
    return row;
}

// The reference file the rows stand for: each cell a line, CR LF after each.
std::string ReferenceOf(const std::vector<std::vector<std::string>>& rows)
{
    std::string reference;
    for (const std::vector<std::string>& row : rows)
        for (const std::string& cell : row)
            reference += cell + "\r\n";
    return reference;
}

std::string CsvOf(const std::vector<std::vector<std::string>>& rows)
{
    std::string csv = kHeader + "\r\n";
    for (const std::vector<std::string>& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            csv += (i ? "," : "") + row[i];
        csv += "\r\n";
    }
    return csv;
}

// The table `rows` makes, as CSV or as the workbook export makes of their reference file.
void WriteTable(const ScratchDirectory& scratch, const std::string& name, const std::vector<std::vector<std::string>>& rows)
{
    if (name.ends_with(".csv")) {
        WriteAll(scratch.Path() / name, CsvOf(rows));
        return;
    }
    WriteAll(scratch.Path() / "avant.ref", ReferenceOf(rows));
    const ProcessResult exported = Table(scratch.Path(), {"export", "avant.ref", "-o", name});
    ASSERT_EQ(exported.exitCode, 0) << exported.errors;
}

const std::string kCut = " : vorla2 ne lit que les 32 premiers caractères du nombre, soit ";
const std::string kCutEnd = ") ; écrivez le nombre en 32 caractères au plus, suivi d'un blanc avant tout commentaire";
const std::string kControlEnd = " : vorla2 l'écrit tel quel, et le terminal peut y obéir (effacer l'écran, changer son titre) ; ôtez-le";

// Each case is the second entry of a table, its third row; the warning names its cell as a
// refusal would, then says what the checker says of the line.
TEST(TableImportWarnings, NameTheCellInTheCheckersWordsAndTheFileIsWritten)
{
    struct Case {
        std::size_t column;
        std::string cell;
        std::string warning;  // after "TABLE:3:", empty when there is none
    };
    const Case cases[] = {
        {1, std::string(32, '0') + "10", "1: avertissement : « partie » (colonne A) : « partie » (entrée 2)" + kCut + "0, et saute le reste de la ligne (« 10 »" + kCutEnd},
        {2, std::string(31, '0') + "21", "2: avertissement : « systeme » (colonne B) : « systeme » (entrée 2)" + kCut + "2, et saute le reste de la ligne (« 1 »" + kCutEnd},
        {3, std::string(31, '0') + "1x", "3: avertissement : « etude » (colonne C) : « etude » (entrée 2)" + kCut + "1, et saute le reste de la ligne (« x »" + kCutEnd},
        {7, std::string(32, '0') + "1 commentaire", "7: avertissement : « etudeorganique » (colonne G) : « etudeorganique » (entrée 2)" + kCut + "0, et saute le reste de la ligne (« 1 »" + kCutEnd},
        {8, std::string(30, '0') + "427", "8: avertissement : « entier8 » (colonne H) : « entier8 » (entrée 2)" + kCut + "42, et saute le reste de la ligne (« 7 »" + kCutEnd},
        // Read whole: 32 characters, or a blank before the 33rd.
        {8, std::string(31, '0') + "9", ""},
        {8, "9 " + std::string(40, 'c'), ""},
        {4, "Le c\x1b[2Jœur", "4: avertissement : « libelle » (colonne D) : « libelle » (entrée 2) tient un caractère de contrôle (octet 1B, ESC) à l'octet 5" + kControlEnd},
        {4, "x\xC2\x85y", "4: avertissement : « libelle » (colonne D) : « libelle » (entrée 2) tient un caractère de contrôle (U+0085, C1) à l'octet 2" + kControlEnd},
        {4, "fin\x7f", "4: avertissement : « libelle » (colonne D) : « libelle » (entrée 2) tient un caractère de contrôle (octet 7F, DEL) à l'octet 4" + kControlEnd},
        {6, "bip\x07\x07", "6: avertissement : « texte6 » (colonne F) : « texte6 » (entrée 2) tient un caractère de contrôle (octet 07, BEL) à l'octet 4, et 1 autre" + kControlEnd},
        {13, "\x1b]0;titre\x07", "13: avertissement : « texte13 » (colonne M) : « texte13 » (entrée 2) tient un caractère de contrôle (octet 1B, ESC) à l'octet 1, et 1 autre" + kControlEnd},
        {4, "Le\tcœur", ""},
        {10, "\tmots\t", ""},
    };
    ScratchDirectory scratch;
    for (const char* table : {"t.csv", "t.xlsx"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + ", column " + std::to_string(c.column) + ": " + c.cell);
            const std::vector<std::vector<std::string>> rows = {kGoodRow, With(c.column, c.cell)};
            WriteTable(scratch, table, rows);
            const ProcessResult r = Table(scratch.Path(), {"import", table, "-o", "vorla.ref"});
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.errors, c.warning.empty() ? ""
                                                  : table + std::string(":3:") + c.warning +
                                                        "\nvorla2-table : 1 avertissement(s) ; le fichier de référence est écrit.\n");
            // The warning changes nothing of what is written.
            EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), ReferenceOf(rows));
        }
    }
}

// Refusals and warnings in the table's order, counted on the last line, and nothing written;
// all of them under the checker's one cap.
TEST(TableImportWarnings, GoWithRefusalsUnderOneCap)
{
    ScratchDirectory scratch;
    WriteAll(scratch.Path() / "vorla.ref", "déjà là\r\n");
    std::vector<std::string> both = With(4, "a\x1b");
    both[0] = "3a";
    WriteTable(scratch, "t.csv", {both});
    const ProcessResult r = Table(scratch.Path(), {"import", "t.csv", "-o", "vorla.ref"});
    EXPECT_EQ(r.exitCode, 2);
    const std::vector<std::string> lines = Lines(r.errors);
    ASSERT_EQ(lines.size(), 3u) << r.errors;
    EXPECT_TRUE(lines[0].starts_with("t.csv:2:1: erreur : « partie » (colonne A) : vorla2 n'y lit pas un nombre")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("t.csv:2:4: avertissement : « libelle » (colonne D) : « libelle » (entrée 1) tient"))
        << lines[1];
    EXPECT_EQ(lines[2], "vorla2-table : 1 cellule(s) refusée(s) et 1 avertissement(s) ; rien n'est écrit.");
    EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), "déjà là\r\n");

    // 12000 findings, 6000 of each: the first 10000 shown, all counted.
    std::string table = kHeader + "\r\n";
    for (int i = 0; i < 6000; ++i)
        table += "x,2,1,a\x1b" + std::to_string(i) + ",t5,t6,0,7,t9,t10,t11,t12,t13\r\n";
    WriteAll(scratch.Path() / "t.csv", table);
    const ProcessResult capped = Table(scratch.Path(), {"import", "t.csv"});
    EXPECT_EQ(capped.exitCode, 2);
    EXPECT_EQ(std::count(capped.errors.begin(), capped.errors.end(), '\n'), 10001);
    EXPECT_TRUE(capped.errors.ends_with("\nvorla2-table : 6000 cellule(s) refusée(s) et 6000 avertissement(s) (seuls les "
                                        "10000 premiers constats sont montrés) ; rien n'est écrit.\n"));

    // Warnings alone: the file is written, exit 0.
    table = kHeader + "\r\n";
    for (int i = 0; i < 10001; ++i)
        table += "1,2,1,a\x1b" + std::to_string(i) + ",t5,t6,0,7,t9,t10,t11,t12,t13\r\n";
    WriteAll(scratch.Path() / "t.csv", table);
    const ProcessResult warned = Table(scratch.Path(), {"import", "t.csv", "-o", "vorla.ref"});
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_EQ(std::count(warned.errors.begin(), warned.errors.end(), '\n'), 10001);
    EXPECT_TRUE(warned.errors.ends_with("\nvorla2-table : 10001 avertissement(s) (seuls les 10000 premiers constats sont "
                                        "montrés) ; le fichier de référence est écrit.\n"));
    const std::string written = ReadAll(scratch.Path() / "vorla.ref");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 13 * 10001);
}

// The messages of the warnings in a report, without their place.
std::vector<std::string> WarningMessages(const std::string& report)
{
    const std::string level = ": avertissement : ";
    std::vector<std::string> messages;
    for (const std::string& line : Lines(report))
        if (const std::size_t at = line.find(level); at != std::string::npos)
            messages.push_back(line.substr(at + level.size()));
    return messages;
}

// The checker's, about cut numbers and control characters.
std::vector<std::string> CheckersWarnings(const std::string& report)
{
    std::vector<std::string> found;
    for (const std::string& message : WarningMessages(report))
        if (message.find(kCut) != std::string::npos || message.find(" tient un caractère de contrôle ") != std::string::npos)
            found.push_back(message);
    std::sort(found.begin(), found.end());
    return found;
}

// Import's, without the cell that each names first.
std::vector<std::string> ImportsWarnings(const std::string& errors)
{
    std::vector<std::string> found;
    for (const std::string& message : WarningMessages(errors))
        found.push_back(message.substr(message.find(") : ") + 4));
    std::sort(found.begin(), found.end());
    return found;
}

// A file of entries with cut numbers and control characters in random fields, some clean.
std::string RandomReference(unsigned seed)
{
    std::mt19937 random(seed);
    const std::vector<std::string> numbers = {"1", std::string(31, '0') + "12", std::string(32, '0') + "3", "4 " + std::string(40, '0'),
                                              std::string(30, ' ') + "5" + std::string(5, '0'), std::string(31, '0') + "1"};
    const std::vector<std::string> texts = {"", "texte", "a\x1b[0m", "\x07", "tab\tulé", "x\xC2\x9By", "é\x7f\x01", "fin"};
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    std::string reference;
    for (int entry = 1; entry <= 30; ++entry) {
        for (const touslesorganes::Field* field : touslesorganes::kFields) {
            if (field->kind == touslesorganes::FieldKind::Integer)
                reference += (field == &touslesorganes::kEntier8 ? std::to_string(entry) : pick(numbers));
            else
                reference += (field == &touslesorganes::kLibelle ? "Entrée " + std::to_string(entry) : "") + pick(texts);
            reference += "\r\n";
        }
    }
    return reference;
}

// The entries and fields the checker warns about are those import warns about, word for word.
TEST(TableImportWarnings, AreTheCheckersOwn)
{
    ScratchDirectory scratch;
    const std::vector<std::string> fixtures = {ReadAll(VORLA2_VERIFIER_FIXTURES "/controls_and_cut.ref"),
                                               ReadAll(VORLA2_SHIPPED_REFERENCE), RandomReference(1), RandomReference(2)};
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        SCOPED_TRACE("fixture " + std::to_string(i));
        WriteAll(scratch.Path() / "f.ref", fixtures[i]);
        const ProcessResult checked = tabletest::RunProgram({VORLA2_VERIFIER, "f.ref"}, scratch.Path());
        const std::vector<std::string> checker = CheckersWarnings(checked.output);
        EXPECT_EQ(checker.empty(), i == 1) << checked.output;
        for (const char* table : {"f.csv", "f.xlsx"}) {
            SCOPED_TRACE(table);
            ASSERT_EQ(Table(scratch.Path(), {"export", "f.ref", "-o", table}).exitCode, 0);
            const ProcessResult imported = Table(scratch.Path(), {"import", table, "-o", "g.ref"});
            EXPECT_EQ(imported.exitCode, 0) << imported.errors;
            EXPECT_EQ(ImportsWarnings(imported.errors), checker) << imported.errors;
            EXPECT_EQ(ReadAll(scratch.Path() / "g.ref"), fixtures[i]);
        }
    }
}

}  // namespace
