// Tables as CSV (RFC 4180): written with a comma and CR LF row ends; read as spreadsheets
// write them (comma or semicolon, double quotes, an optional byte-order mark, LF or CR LF).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace table {

// One cell, quoted when it must be (a separator, a quote, a line end) or when its blanks at
// either end could be lost.
std::string CsvCell(std::string_view text);
// One row: the cells, comma-separated, and CR LF.
std::string CsvRow(const std::vector<std::string>& cells);

struct CsvRecord {
    std::size_t row = 0;  // as a spreadsheet numbers it, from 1, blank lines included
    std::vector<std::string> cells;
};

struct CsvParse {
    std::vector<CsvRecord> records;  // blank lines left out
    char separator = ',';
    // Set when the bytes are not well-formed CSV: where, and what was found.
    bool malformed = false;
    std::size_t row = 0, column = 0;
};

CsvParse ParseCsv(std::string_view bytes);

}  // namespace table
