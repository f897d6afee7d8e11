// The rows of a table as they come and go, one at a time, whatever file holds them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace table {

// A cell a spreadsheet holds as something else than text (a number, a formula, a date...):
// what it is, in French.
struct NotText {
    std::size_t column = 0;  // from 1
    std::string what;
};

struct TableRow {
    std::size_t row = 0;  // as a spreadsheet numbers it, from 1, blank rows included
    std::vector<std::string> cells;
    std::vector<NotText> notText;  // only spreadsheet files have any
};

// Sees each row that holds a cell, in order; returns false to stop the reading.
using RowVisitor = std::function<bool(const TableRow&)>;

// Why a table could not be read through: where, and what was found (French).
struct Malformed {
    std::size_t row = 0, column = 0;
    std::string message;
};

// Where the rows of an exported table go. Each returns the I/O code of a failure, 0 if none.
class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual int Row(const std::vector<std::string>& cells) = 0;
    virtual int Finish() = 0;
};

}  // namespace table
