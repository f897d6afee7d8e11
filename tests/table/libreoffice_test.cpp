// The round trip an author makes: our export opened in LibreOffice Calc, saved as a
// spreadsheet, saved again as CSV (comma, and semicolon as French locales write it), and
// imported back: the same bytes as the shipped reference. And an entry written to be
// misread (leading zeros, formulas, dates, times, big numbers) through .xlsx, .ods and CSV
// with the filter options the README gives: the same bytes again.
#include "support/process.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include "tabletool.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::ReadAll;
using testsupport::RunProcess;
using testsupport::ScratchDirectory;
using testsupport::WriteAll;

// Calc's CSV filter: separator, text delimiter, UTF-8 (76), from the first row.
std::string CsvFilter(int separator) { return "Text - txt - csv (StarCalc):" + std::to_string(separator) + ",34,76,1"; }
// The same, reading every one of the 13 columns as text (2), as the README tells authors.
const std::string kTextColumnsFilter =
    "Text - txt - csv (StarCalc):44,34,76,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/2/9/2/10/2/11/2/12/2/13/2";

ProcessResult RunCommand(const std::filesystem::path& directory, std::vector<std::string> command)
{
    ProcessOptions options;
    options.command = std::move(command);
    options.directory = directory;
    options.input = ProcessOptions::Input::Null;
    options.deadline = std::chrono::minutes(3);  // a first start of Calc sets up its profile
    return RunProcess(options);
}

// soffice --headless --convert-to, with a profile of its own in the scratch directory.
ProcessResult Convert(const ScratchDirectory& scratch, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {VORLA2_SOFFICE, "-env:UserInstallation=file://" + (scratch.Path() / "profile").string(),
                                        "--headless", "--norestore"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCommand(scratch.Path(), command);
}

TEST(LibreOfficeCalc, TheShippedFileComesBackThroughASpreadsheet)
{
    ScratchDirectory scratch;
    const std::string shipped = ReadAll(VORLA2_SHIPPED_REFERENCE);
    const ProcessResult exported = RunCommand(scratch.Path(), {VORLA2_TABLE, "export", VORLA2_SHIPPED_REFERENCE});
    ASSERT_EQ(exported.exitCode, 0) << exported.errors;
    WriteAll(scratch.Path() / "vorla.csv", exported.output);

    const ProcessResult toSheet =
        Convert(scratch, {"--infilter=" + CsvFilter(44), "--convert-to", "ods", "--outdir", scratch.Path().string(), "vorla.csv"});
    ASSERT_EQ(toSheet.exitCode, 0) << toSheet.output << toSheet.errors;
    ASSERT_TRUE(std::filesystem::exists(scratch.Path() / "vorla.ods")) << toSheet.output << toSheet.errors;

    for (const int separator : {',', ';'}) {
        SCOPED_TRACE(std::string("separator ") + static_cast<char>(separator));
        const std::filesystem::path out = scratch.Path() / (separator == ',' ? "virgule" : "point-virgule");
        std::filesystem::create_directory(out);
        const ProcessResult toCsv =
            Convert(scratch, {"--convert-to", "csv:" + CsvFilter(separator), "--outdir", out.string(), "vorla.ods"});
        ASSERT_EQ(toCsv.exitCode, 0) << toCsv.output << toCsv.errors;
        const std::string saved = ReadAll(out / "vorla.csv");
        ASSERT_FALSE(saved.empty()) << toCsv.output << toCsv.errors;
        // Calc writes its own CSV, not ours: its quotes and its line ends.
        EXPECT_NE(saved, exported.output);

        const ProcessResult imported =
            RunCommand(scratch.Path(), {VORLA2_TABLE, "import", (out / "vorla.csv").string(), "-o", (out / "vorla.ref").string()});
        ASSERT_EQ(imported.exitCode, 0) << imported.errors;
        EXPECT_TRUE(ReadAll(out / "vorla.ref") == shipped) << "the reference did not come back byte for byte";
    }
}

// Converts `file` in the scratch directory with Calc into `folder`, as `format`.
std::filesystem::path ConvertInto(const ScratchDirectory& scratch, const std::string& file, const std::string& format,
                                  const std::string& folder, const std::vector<std::string>& before = {})
{
    const std::filesystem::path out = scratch.Path() / folder;
    std::filesystem::create_directories(out);
    std::vector<std::string> arguments = before;
    arguments.insert(arguments.end(), {"--convert-to", format, "--outdir", out.string(), file});
    const ProcessResult converted = Convert(scratch, arguments);
    EXPECT_EQ(converted.exitCode, 0) << converted.output << converted.errors;
    const std::string extension = format.substr(0, format.find(':'));
    return out / (std::filesystem::path(file).stem().string() + "." + extension);
}

std::string Imported(const ScratchDirectory& scratch, const std::filesystem::path& table)
{
    const ProcessResult imported = RunCommand(scratch.Path(), {VORLA2_TABLE, "import", table.string()});
    EXPECT_EQ(imported.exitCode, 0) << imported.errors;
    return imported.output;
}

TEST(LibreOfficeCalc, AnEntryWrittenToBeMisreadComesBackAsXlsxOdsAndCsv)
{
    ScratchDirectory scratch;
    const std::string hostile = ReadAll(VORLA2_HOSTILE_REFERENCE);
    for (const char* table : {"h.xlsx", "h.csv"}) {
        const ProcessResult exported = RunCommand(scratch.Path(), {VORLA2_TABLE, "export", VORLA2_HOSTILE_REFERENCE, "-o", table});
        ASSERT_EQ(exported.exitCode, 0) << exported.errors;
    }
    // Saved again by Calc as .xlsx; as .ods, then as .xlsx from that.
    EXPECT_TRUE(Imported(scratch, ConvertInto(scratch, "h.xlsx", "xlsx", "x")) == hostile) << "through .xlsx";
    const std::filesystem::path ods = ConvertInto(scratch, "h.xlsx", "ods", "o");
    EXPECT_TRUE(Imported(scratch, ods) == hostile) << ".ods itself";
    EXPECT_TRUE(Imported(scratch, ConvertInto(scratch, "o/h.ods", "xlsx", "ox")) == hostile) << "through .ods";
    // CSV read with every column as text, saved as .ods, then as CSV.
    const std::filesystem::path fromCsv = ConvertInto(scratch, "h.csv", "ods", "c", {"--infilter=" + kTextColumnsFilter});
    EXPECT_TRUE(Imported(scratch, fromCsv) == hostile) << ".ods from CSV";
    EXPECT_TRUE(Imported(scratch, ConvertInto(scratch, "c/h.ods", "csv:" + CsvFilter(44), "cc")) == hostile) << "through CSV";

    // Left to guess the columns, Calc makes numbers, dates and formulas of them: import names
    // each such cell and writes nothing.
    const std::filesystem::path guessed = ConvertInto(scratch, "h.csv", "ods", "g", {"--infilter=" + CsvFilter(44)});
    const ProcessResult refused = RunCommand(scratch.Path(), {VORLA2_TABLE, "import", guessed.string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.output, "");
    for (const char* cell : {":2:5: erreur : « texte5 » (colonne E) : un nombre et non un texte",       // 007
                             ":2:6: erreur : « texte6 » (colonne F) : une date ou une heure et non un texte",  // 1/2
                             ":2:4: erreur : « libelle » (colonne D) : une formule et non un texte"})  // =1+1
        EXPECT_NE(refused.errors.find(cell), std::string::npos) << refused.errors;
}

// A second reader, Debian's openpyxl: every cell of the exported workbook is a text cell
// (a string, or empty, in the text format "@"), the header row is frozen.
TEST(LibreOfficeCalc, OpenpyxlSeesOnlyTextCells)
{
    ScratchDirectory scratch;
    for (const char* reference : {VORLA2_HOSTILE_REFERENCE, VORLA2_SHIPPED_REFERENCE}) {
        const ProcessResult exported = RunCommand(scratch.Path(), {VORLA2_TABLE, "export", reference, "-o", "t.xlsx"});
        ASSERT_EQ(exported.exitCode, 0) << exported.errors;
        const ProcessResult checked = RunCommand(
            scratch.Path(),
            {"/usr/bin/python3", "-c",
             "import openpyxl\n"
             "sheet = openpyxl.load_workbook('t.xlsx').worksheets[0]\n"
             "assert sheet.freeze_panes == 'A2', sheet.freeze_panes\n"
             "assert sheet.max_column == 13, sheet.max_column\n"
             "for row in sheet.iter_rows():\n"
             "    for c in row:\n"
             "        assert c.number_format == '@', (c.coordinate, c.number_format)\n"
             "        assert c.data_type == 's' or c.value is None, (c.coordinate, c.data_type, c.value)\n"
             "print(sheet.max_row)\n"});
        EXPECT_EQ(checked.exitCode, 0) << checked.errors;
    }
}

// A workbook made elsewhere (openpyxl): shared strings, empty cells left out, and cells a
// spreadsheet holds as something other than text, each refused by its cell.
TEST(LibreOfficeCalc, AWorkbookMadeElsewhereIsReadAndItsNumbersRefused)
{
    ScratchDirectory scratch;
    const std::string header = "['" + std::string(tabletest::kHeader) + "'.split(',')]";
    const ProcessResult made = RunCommand(
        scratch.Path(),
        {"/usr/bin/python3", "-c",
         "import openpyxl\n"
         "for name, extra in (('texte', []), ('nombres', [[1, 2, 1, 'Le cœur', None, None, 0, 7, 1.5, '=1+1']])):\n"
         "    book = openpyxl.Workbook()\n"
         "    sheet = book.active\n"
         "    for row in " + header + " + [['1', '2', '1', 'Le cœur', None, 't6', '0', '7']] + extra:\n"
         "        sheet.append(row)\n"
         "    book.save(name + '.xlsx')\n"});
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    const ProcessResult text = RunCommand(scratch.Path(), {VORLA2_TABLE, "import", "texte.xlsx"});
    EXPECT_EQ(text.exitCode, 0) << text.errors;
    EXPECT_EQ(text.output, "1\r\n2\r\n1\r\nLe cœur\r\n\r\nt6\r\n0\r\n7\r\n\r\n\r\n\r\n\r\n\r\n");
    const ProcessResult numbers = RunCommand(scratch.Path(), {VORLA2_TABLE, "import", "nombres.xlsx"});
    EXPECT_EQ(numbers.exitCode, 2);
    for (const char* refusal : {"nombres.xlsx:3:1: erreur : « partie » (colonne A) : un nombre et non un texte",
                                "nombres.xlsx:3:9: erreur : « texte9 » (colonne I) : un nombre et non un texte",
                                "nombres.xlsx:3:10: erreur : « texte10 » (colonne J) : une formule et non un texte"})
        EXPECT_NE(numbers.errors.find(refusal), std::string::npos) << numbers.errors;
}

// The filter options the tests use are the ones the README gives authors.
TEST(LibreOfficeCalc, TheReadmeGivesTheseFilterOptions)
{
    const std::string readme = ReadAll(VORLA2_README);
    EXPECT_NE(readme.find("--infilter=\"" + kTextColumnsFilter + "\""), std::string::npos);
}

}  // namespace
