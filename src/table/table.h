// vorla2-table: a reference file as a table of one row per entry, and back, a row at a time.
#pragma once

#include "table/rows.h"

#include "verifier/faults.h"

#include "platform/inputfile.h"
#include "platform/outputfile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace table {

// The thirteen field names, the header row.
std::vector<std::string> Header();
// Each column's width in a spreadsheet file, by its field.
std::vector<double> ColumnWidths();
// The writer that the table's file name asks for: a workbook for a spreadsheet file's name,
// CSV otherwise; it writes into `output`.
std::unique_ptr<RowWriter> WriterFor(const std::string& tablePath, platform::OutputFile& output);

struct Export {
    std::optional<int> unreadable;  // the I/O code when the file could not be opened or read
    int writeError = 0;             // the first failure of the writer
    std::uint64_t errors = 0, warnings = 0;  // what the checker found in the file
};

// Reads the reference file at `path` ("-" for standard input) once, as vorla2 reads it,
// handing the header and each entry's row to `writer` as they come. It does not finish it.
Export ExportTable(const std::string& path, RowWriter& writer);

// What import says of a cell: an error when it cannot go back into a reference file; a
// warning when it goes back, but vorla2-verifier would warn about the line it makes.
struct CellFinding {
    std::size_t row = 0, column = 0;  // from 1, as a spreadsheet numbers them; 0 for the table as a whole
    std::string message;              // names the field
    verifier::Level level = verifier::Level::Error;
};
using FindingVisitor = std::function<void(const CellFinding&)>;

struct Import {
    std::uint64_t refusals = 0, warnings = 0;
    std::uint64_t entries = 0;
    int readError = 0;  // the I/O code when the table could not be read through
};

// Reads the table `input` (CSV, or a spreadsheet file, told by its first bytes) and writes the
// reference file it stands for into `output`, 13 lines per entry ended by CR LF, as rows come.
// Each finding goes to `found`, in the table's order; the caller finishes `output` only when
// none was a refusal.
Import ImportTable(const platform::InputFile& input, const std::string& path, platform::OutputFile& output,
                   const FindingVisitor& found);

}  // namespace table
