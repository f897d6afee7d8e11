// Arbitrary bytes as a table for vorla2-table: importing never crashes, and a table it accepts
// comes back as the same reference through export and import again, as CSV and as .xlsx.
#include "fuzz_files.h"

#include "table/csv.h"
#include "table/sheet.h"
#include "table/table.h"

#include "platform/inputfile.h"
#include "platform/outputfile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

int g_table = -1;
std::string g_tablePath;
std::string g_directory;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Imports `table` into `reference`; false when a cell is refused.
bool Import(const std::string& table, const std::string& reference)
{
    const platform::InputFile input(table);
    platform::OutputFile output(reference);
    if (input.Error() != 0 || output.Error() != 0)
        std::abort();
    const table::Import result = table::ImportTable(input, table, output, [](const table::CellFinding&) {});
    if (result.readError != 0)
        std::abort();
    return result.refusals == 0 && output.Finish() == 0;
}

// Exports `reference` into `table`; false only when a cell is too long for a workbook.
bool Export(const std::string& reference, const std::string& table)
{
    platform::OutputFile output(table);
    const std::unique_ptr<table::RowWriter> writer = table::WriterFor(table, output);
    const table::Export result = table::ExportTable(reference, *writer);
    // A cell over a workbook's 32,767 characters cannot go into one; nothing else may fail.
    if (result.writeError != 0 && table::NamesSpreadsheetFile(table))
        return false;
    if (result.unreadable || result.writeError != 0 || writer->Finish() != 0)
        std::abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_table = fuzz::MakeMemoryFile("tableau");
    g_tablePath = "/proc/self/fd/" + std::to_string(g_table);
    char pattern[] = "/tmp/vorla2-table-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        std::abort();
    g_directory = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fill(g_table, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string first = g_directory + "/a.ref";
    if (!Import(g_tablePath, first))
        return 0;
    const std::string reference = ReadFile(first);
    for (const char* table : {"b.csv", "b.xlsx"}) {
        const std::string path = g_directory + "/" + table;
        if (!Export(first, path))
            continue;
        const std::string again = g_directory + "/c.ref";
        if (!Import(path, again) || ReadFile(again) != reference) {
            std::fprintf(stderr, "the reference did not come back through %s\n", table);
            std::abort();
        }
    }
    return 0;
}
