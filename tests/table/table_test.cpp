// vorla2-table as a real process: export and import give back the same bytes, read what
// spreadsheets write, and refuse cells vorla2 would not read as meant, writing nothing.
#include "tabletool.h"

#include "support/process.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::Entry;
using testsupport::ProcessResult;
using testsupport::ReadAll;
using testsupport::ScratchDirectory;
using testsupport::WriteAll;

using tabletest::kHeader;
using tabletest::Table;

ProcessResult RunProgram(const std::string& program, const std::filesystem::path& directory, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), program);
    return tabletest::RunProgram(arguments, directory);
}

// Export (to standard output as CSV, or to a .xlsx file), then import what was exported: the
// bytes that come back.
std::string RoundTrip(const ScratchDirectory& scratch, const std::string& reference, const std::string& table = "tableau.csv")
{
    WriteAll(scratch.Path() / "avant.ref", reference);
    const bool csv = table.ends_with(".csv");
    const ProcessResult exported = Table(scratch.Path(), csv ? std::vector<std::string>{"export", "avant.ref"}
                                                             : std::vector<std::string>{"export", "avant.ref", "-o", table});
    EXPECT_EQ(exported.exitCode, 0) << exported.errors;
    EXPECT_EQ(exported.errors, "");
    if (csv)
        WriteAll(scratch.Path() / table, exported.output);
    const ProcessResult imported = Table(scratch.Path(), {"import", table, "-o", "apres.ref"});
    EXPECT_EQ(imported.exitCode, 0) << imported.errors;
    EXPECT_EQ(imported.output, "");
    EXPECT_EQ(imported.errors, "");
    return ReadAll(scratch.Path() / "apres.ref");
}

TEST(TableRoundTrip, TheShippedFileComesBackByteForByte)
{
    ScratchDirectory scratch;
    const std::string shipped = ReadAll(VORLA2_SHIPPED_REFERENCE);
    EXPECT_EQ(RoundTrip(scratch, shipped), shipped);
    EXPECT_EQ(RoundTrip(scratch, shipped, "tableau.xlsx"), shipped);
    // A workbook on standard input.
    EXPECT_EQ(Table(scratch.Path(), {"import", "-"}, ReadAll(scratch.Path() / "tableau.xlsx")).output, shipped);

    const ProcessResult exported = Table(scratch.Path(), {"export", VORLA2_SHIPPED_REFERENCE});
    EXPECT_TRUE(exported.output.starts_with(kHeader + "\r\n")) << exported.output.substr(0, 200);
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = exported.output.find("\r\n", at)) != std::string::npos; at += 2)
        ++rows;
    EXPECT_EQ(rows, 1 + std::count(shipped.begin(), shipped.end(), '\n') / 13);
}

// A workbook piped in is spooled to a scratch file, larger than its buffer here, which leaves
// nothing in the temporary folder; with no folder to write in, it is spooled to memory alike.
TEST(TableRoundTrip, AWorkbookPipedInIsReadWithOrWithoutATemporaryFolder)
{
    ScratchDirectory scratch;
    const std::string shipped = ReadAll(VORLA2_SHIPPED_REFERENCE);
    const std::string reference = shipped + shipped + shipped + shipped;
    WriteAll(scratch.Path() / "avant.ref", reference);
    ASSERT_EQ(Table(scratch.Path(), {"export", "avant.ref", "-o", "tableau.xlsx"}).exitCode, 0);
    const std::string workbook = ReadAll(scratch.Path() / "tableau.xlsx");
    ASSERT_GT(workbook.size(), 1u << 16);
    std::filesystem::create_directory(scratch.Path() / "temporaire");
    for (const std::string folder : {"temporaire", "vorla.ref/temporaire"}) {
        testsupport::ProcessOptions options;
        options.command = {VORLA2_TABLE, "import", "-", "-o", "apres.ref"};
        options.directory = scratch.Path();
        options.environment = {"TMPDIR=" + (scratch.Path() / folder).string()};
        options.inputBytes = workbook;
        WriteAll(scratch.Path() / "vorla.ref", "");
        const ProcessResult imported = testsupport::RunProcess(options);
        EXPECT_EQ(imported.exitCode, 0) << folder << imported.errors;
        EXPECT_TRUE(ReadAll(scratch.Path() / "apres.ref") == reference) << folder;
        std::filesystem::remove(scratch.Path() / "apres.ref");
    }
    EXPECT_EQ(tabletest::FilesIn(scratch.Path() / "temporaire"), 0u);
}

// Any file the checker finds nothing in comes back as it was: numbers written as the author
// wrote them (hexadecimal, leading blanks, comments) and texts with separators, quotes,
// tabs and blanks at their ends.
TEST(TableRoundTrip, AnyFileTheCheckerPassesComesBackByteForByte)
{
    // Numbers as authors write them, each a different value so that no entry number repeats.
    const std::vector<std::string> numbers = {"1", " 2", "$3", "0x4", "5 commentaire", "\t6\t; a, b", "+7", "08"};
    const std::vector<std::string> texts = {"", "a, b", "_x0041_", "_x+041_", "<b>&amp;</b>", "=1+1", "a; b", "« guillemets » \"doubles\"", " blancs ", "\ttab",
                                            "=1+1", "'apostrophe", "0042", "1/2", "émoji 🫀", "fin,"};
    std::mt19937 random(14);
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    ScratchDirectory scratch;
    for (int file = 0; file < 4; ++file) {
        std::string reference;
        for (std::size_t entry = 0; entry < numbers.size(); ++entry) {
            const std::string lines[13] = {std::to_string(1 + random() % 4), std::to_string(1 + random() % 9),
                                           random() % 2 ? "0" : "1 commentaire",
                                           "Libellé " + std::to_string(file) + "." + std::to_string(entry) + pick(texts),
                                           pick(texts), pick(texts), random() % 2 ? " 0" : "1",
                                           numbers[(entry + static_cast<std::size_t>(file)) % numbers.size()],
                                           pick(texts), pick(texts), pick(texts), pick(texts), pick(texts)};
            for (const std::string& line : lines)
                reference += line + "\r\n";
        }
        WriteAll(scratch.Path() / "avant.ref", reference);
        const ProcessResult checked = RunProgram(VORLA2_VERIFIER, scratch.Path(), {"avant.ref"});
        ASSERT_EQ(checked.exitCode, 0) << checked.output;
        EXPECT_EQ(RoundTrip(scratch, reference), reference) << "file " << file;
        EXPECT_EQ(RoundTrip(scratch, reference, "tableau.xlsx"), reference) << "file " << file;
    }
}

// Characters XML cannot hold (C0 controls, NUL too, and the noncharacters U+FFFE and U+FFFF)
// reach a workbook escaped, and come back; so does text that looks like such an escape, before
// one of them too.
TEST(TableRoundTrip, ControlCharactersComeBackThroughAWorkbook)
{
    ScratchDirectory scratch;
    const std::string reference = Entry(1, 2, 1, std::string("Le c\x01\x1b[2Jœur\x7f \0 _x0041\x01 _x005F_ _x+041_", 40) +
                                                         " \xEF\xBF\xBE _x0041\xEF\xBF\xBF",
                                          0, 7);
    WriteAll(scratch.Path() / "avant.ref", reference);
    EXPECT_EQ(Table(scratch.Path(), {"export", "avant.ref", "-o", "t.xlsx"}).exitCode, 0);
    const ProcessResult imported = Table(scratch.Path(), {"import", "t.xlsx"});
    EXPECT_EQ(imported.exitCode, 0) << imported.errors;
    EXPECT_EQ(imported.output, reference);
}

// What spreadsheets write when they save CSV: all the same table.
TEST(TableImport, ReadsWhatSpreadsheetsWrite)
{
    const std::string expected = Entry(1, 2, 1, "Le cœur, pompe", 0, 7) + Entry(3, 9, 0, "L'estomac \"brasse\"", 1, 8);
    const std::string row1 = "1,2,1,\"Le cœur, pompe\",t5,t6,0,7,t9,t10,t11,t12,t13";
    const std::string row2 = "3,9,0,\"L'estomac \"\"brasse\"\"\",t5,t6,1,8,t9,t10,t11,t12,t13";
    const auto semicolons = [](std::string text) {
        bool quoted = false;
        for (char& c : text) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                c = ';';
        }
        return text;
    };
    const auto quotedAll = [](std::string row) {
        std::string out;
        std::size_t start = 0;
        bool quoted = false;
        for (std::size_t i = 0; i <= row.size(); ++i) {
            if (i < row.size() && row[i] == '"')
                quoted = !quoted;
            if (i == row.size() || (row[i] == ',' && !quoted)) {
                std::string cell = row.substr(start, i - start);
                out += (start ? "," : "") + (cell.starts_with("\"") ? cell : "\"" + cell + "\"");
                start = i + 1;
            }
        }
        return out;
    };
    struct {
        const char* name;
        std::string csv;
    } cases[] = {
        {"comma, CR LF", kHeader + "\r\n" + row1 + "\r\n" + row2 + "\r\n"},
        {"comma, LF", kHeader + "\n" + row1 + "\n" + row2 + "\n"},
        {"semicolon, LF", semicolons(kHeader + "\n" + row1 + "\n" + row2 + "\n")},
        {"semicolon, CR LF, byte-order mark", "\xEF\xBB\xBF" + semicolons(kHeader + "\r\n" + row1 + "\r\n" + row2 + "\r\n")},
        {"every cell quoted", quotedAll(kHeader) + "\n" + quotedAll(row1) + "\n" + quotedAll(row2) + "\n"},
        {"no final line end, a blank line", kHeader + "\r\n" + row1 + "\r\n\r\n" + row2},
    };
    ScratchDirectory scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(scratch.Path() / "t.csv", c.csv);
        const ProcessResult r = Table(scratch.Path(), {"import", "t.csv"});
        EXPECT_EQ(r.exitCode, 0) << r.errors;
        EXPECT_EQ(r.output, expected);
    }
    // Standard input, and standard output when no file is named.
    const ProcessResult piped = Table(scratch.Path(), {"import", "-"}, cases[0].csv);
    EXPECT_EQ(piped.output, expected);
}

// Cells that would not come back as vorla2 reads them: each named by row, column and field;
// nothing is written, and a file already there is left as it was.
TEST(TableImport, RefusedCells)
{
    const std::string good = "1,2,1,Le cœur,t5,t6,0,7,t9,t10,t11,t12,t13";
    const auto with = [&](int column, const std::string& cell) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= good.size(); ++i)
            if (i == good.size() || good[i] == ',') {
                cells.push_back(good.substr(start, i - start));
                start = i + 1;
            }
        cells[static_cast<std::size_t>(column - 1)] = cell;
        std::string row;
        for (std::size_t i = 0; i < cells.size(); ++i)
            row += (i ? "," : "") + cells[i];
        return row;
    };
    struct {
        std::string row;  // the third row of the table
        std::string refusal;
    } cases[] = {
        {with(4, "\"Le cœur\nbat\""), "t.csv:3:4: erreur : « libelle » (colonne D) : un retour à la ligne dans la cellule"},
        {with(6, "\"Une\rphrase\""), "t.csv:3:6: erreur : « texte6 » (colonne F) : un retour à la ligne dans la cellule"},
        {with(9, "voi\x1Asins"), "t.csv:3:9: erreur : « texte9 » (colonne I) : un Ctrl-Z (octet 1A) dans la cellule"},
        {with(1, "3a"), "t.csv:3:1: erreur : « partie » (colonne A) : vorla2 n'y lit pas un nombre (« 3a » : la ligne doit "
                        "tenir le nombre seul, ou le nombre, un blanc et un commentaire"},
        {with(2, "deux"), "t.csv:3:2: erreur : « systeme » (colonne B) : vorla2 n'y lit pas un nombre"},
        {with(3, "$"), "t.csv:3:3: erreur : « etude » (colonne C) : vorla2 n'y lit pas un nombre (« $ » : le préfixe hexadécimal"},
        {with(7, ""), "t.csv:3:7: erreur : « etudeorganique » (colonne G) : vide : vorla2 prendrait le nombre de la ligne suivante"},
        {with(8, "\" \""), "t.csv:3:8: erreur : « entier8 » (colonne H) : vide"},
        {with(8, "2147483648"), "t.csv:3:8: erreur : « entier8 » (colonne H) : vorla2 n'y lit pas un nombre"},
        {"1,2,1,Le cœur,t5,t6,0,7,t9,t10", "t.csv:3:11: erreur : « texte11 » (colonne K) manque : la ligne a 10 cellules au lieu de 13"},
        {good + ",", "t.csv:3:14: erreur : cellule en trop après « texte13 » : la ligne a 14 cellules au lieu de 13"},
        {with(4, "\"Le \"cœur\""), "t.csv:3:4: erreur : guillemets mal placés"},
        {with(4, "caf\xE9"), "t.csv:3:4: erreur : « libelle » (colonne D) : pas de l'UTF-8 valide (octet E9, le 4e de la "
                             "cellule) : enregistrer le tableau en UTF-8"},
        {with(10, "\xC3"), "t.csv:3:10: erreur : « texte10 » (colonne J) : pas de l'UTF-8 valide (octet C3, le 1e"},
    };
    ScratchDirectory scratch;
    const std::string before = "déjà là\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        WriteAll(scratch.Path() / "t.csv", kHeader + "\r\n" + good + "\r\n" + c.row + "\r\n");
        WriteAll(scratch.Path() / "vorla.ref", before);
        const ProcessResult r = Table(scratch.Path(), {"import", "t.csv", "-o", "vorla.ref"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.output, "");
        EXPECT_TRUE(r.errors.starts_with(c.refusal)) << r.errors;
        EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), before);
    }
    // Every refusal of a table is listed, and a wrong header stops at once.
    WriteAll(scratch.Path() / "t.csv", kHeader + "\r\n" + with(1, "x") + "\r\n" + with(4, "\"a\nb\"") + "\r\n");
    const ProcessResult both = Table(scratch.Path(), {"import", "t.csv", "-o", "vorla.ref"});
    EXPECT_NE(both.errors.find("t.csv:2:1: erreur : « partie »"), std::string::npos) << both.errors;
    EXPECT_NE(both.errors.find("t.csv:3:4: erreur : « libelle »"), std::string::npos) << both.errors;
    WriteAll(scratch.Path() / "t.csv", "partie,systeme,libelle\r\n" + good + "\r\n");
    const ProcessResult header = Table(scratch.Path(), {"import", "t.csv", "-o", "vorla.ref"});
    EXPECT_TRUE(header.errors.starts_with("t.csv:1:3: erreur : la première ligne doit nommer les 13 champs dans l'ordre, "
                                          "« partie » à « texte13 » : ici « etude » est attendu"))
        << header.errors;
    EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), before);
    // Nothing was left beside it.
    EXPECT_EQ(testsupport::FilesIn(scratch.Path()), 2u);
}

// The reference is replaced at once, keeping its permissions; nothing is left beside it.
TEST(TableImport, ReplacesTheFileAtOnce)
{
    ScratchDirectory scratch;
    WriteAll(scratch.Path() / "vorla.ref", "ancien\r\n");
    ASSERT_EQ(::chmod((scratch.Path() / "vorla.ref").c_str(), 0640), 0);
    WriteAll(scratch.Path() / "t.csv", kHeader + "\n1,2,1,Le cœur,t5,t6,0,7,t9,t10,t11,t12,t13\n");
    const ProcessResult r = Table(scratch.Path(), {"import", "t.csv", "-o", "vorla.ref"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), Entry(1, 2, 1, "Le cœur", 0, 7));
    struct stat status {};
    ASSERT_EQ(::stat((scratch.Path() / "vorla.ref").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(testsupport::FilesIn(scratch.Path()), 2u);

    // A directory that cannot be written: nothing changes, and the status says so.
    const ProcessResult nowhere = Table(scratch.Path(), {"import", "t.csv", "-o", "manque/vorla.ref"});
    EXPECT_EQ(nowhere.exitCode, 3);
    EXPECT_NE(nowhere.errors.find("manque/vorla.ref"), std::string::npos) << nowhere.errors;
}

TEST(TableExport, WhatCannotBeRead)
{
    ScratchDirectory scratch;
    const ProcessResult missing = Table(scratch.Path(), {"export"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errors, "vorla2-table : vorla.ref : illisible : « Fichier introuvable » (code 2)\n");

    const ProcessResult device = Table(scratch.Path(), {"export", "/dev/zero"});
    EXPECT_EQ(device.exitCode, 2);
    EXPECT_EQ(device.output, "");

    // A file with findings is exported, with a word on what the round trip will not keep.
    scratch.WriteReference(Entry(1, 2, 1, "Le cœur", 0, 7) + "\r\n");
    const ProcessResult warned = Table(scratch.Path(), {"export"});
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_EQ(warned.output, kHeader + "\r\n1,2,1,Le cœur,t5,t6,0,7,t9,t10,t11,t12,t13\r\n");
    EXPECT_NE(warned.errors.find("0 erreur(s) et 1 avertissement(s) dans vorla.ref"), std::string::npos) << warned.errors;

    const ProcessResult piped = Table(scratch.Path(), {"export", "-"}, Entry(1, 2, 1, "Le cœur", 0, 7));
    EXPECT_EQ(piped.output, warned.output);
}

// A table that cannot be read is refused with vorla2's code; a device is one, so that import
// never reads without end.
TEST(TableImport, WhatCannotBeRead)
{
    ScratchDirectory scratch;
    const struct {
        const char* table;
        std::string errors;
    } cases[] = {
        {"manque.csv", "vorla2-table : manque.csv : illisible : « Fichier introuvable » (code 2)\n"},
        {"/dev/zero", "vorla2-table : /dev/zero : illisible : « Accès au fichier refusé » (code 5)\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Table(scratch.Path(), {"import", c.table, "-o", "vorla.ref"});
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "vorla.ref"));
    }
}

TEST(TableCommandLine, HelpVersionAndMistakes)
{
    ScratchDirectory scratch;
    EXPECT_TRUE(Table(scratch.Path(), {"--help"}).output.starts_with("Usage : vorla2-table export [FICHIER] [-o TABLEAU]\n"));
    EXPECT_TRUE(Table(scratch.Path(), {"--version"}).output.starts_with("vorla2-table "));
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"exporte"}, {"import"}, {"import", "a.csv", "-o"}, {"export", "a", "b"}, {"export", "a", "-o", "t.ods"}}) {
        const ProcessResult r = Table(scratch.Path(), wrong);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.errors.find("Usage : vorla2-table"), std::string::npos) << r.errors;
    }
}

}  // namespace
