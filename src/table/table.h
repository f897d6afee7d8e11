// vorla2-table: a reference file as a table of one row per entry, and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace table {

struct Export {
    std::string csv;            // the header row, then one row per entry
    std::optional<int> failed;  // the I/O code when the file could not be opened or read
    std::uint64_t errors = 0, warnings = 0;  // what the checker found in the file
};

// Reads the reference file at `path` ("-" for standard input) once, as vorla2 reads it.
Export ExportTable(const std::string& path);

// Why a cell cannot go back into a reference file.
struct RefusedCell {
    std::size_t row = 0, column = 0;  // from 1, as a spreadsheet numbers them
    std::string message;             // names the field
};

struct Import {
    std::string reference;  // 13 lines per entry, each ended by CR LF
    std::vector<RefusedCell> refusals;
};

// The reference file that a table saved by a spreadsheet stands for, or why it cannot be made.
Import ImportTable(std::string_view csv);

}  // namespace table
