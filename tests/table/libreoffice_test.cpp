// The round trip an author makes: our export opened in LibreOffice Calc, saved as a
// spreadsheet, saved again as CSV (comma, and semicolon as French locales write it), and
// imported back: the same bytes as the shipped reference.
#include "support/process.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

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

}  // namespace
