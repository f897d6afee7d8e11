// Tables as CSV (RFC 4180): written with a comma and CR LF row ends; read as spreadsheets
// write them (comma or semicolon, double quotes, an optional byte-order mark, LF or CR LF),
// a piece at a time, so that memory holds one row.
#pragma once

#include "table/rows.h"

#include "platform/outputfile.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace table {

// One cell, quoted when it must be (a separator, a quote, a line end) or when its blanks at
// either end could be lost.
std::string CsvCell(std::string_view text);
// One row: the cells, comma-separated, and CR LF.
std::string CsvRow(const std::vector<std::string>& cells);

class CsvWriter final : public RowWriter {
public:
    explicit CsvWriter(platform::OutputFile& output) : m_output(output) {}
    int Row(const std::vector<std::string>& cells) override { return m_output.Write(CsvRow(cells)); }
    int Finish() override { return m_output.Finish(); }

private:
    platform::OutputFile& m_output;
};

class CsvReader {
public:
    explicit CsvReader(RowVisitor visitor);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // The next bytes of the table; false once it is malformed or the visitor stopped.
    bool Feed(std::string_view bytes);
    // The end of the table: what it found wrong, if anything.
    std::optional<Malformed> Finish();
    char Separator() const { return m_separator; }

private:
    struct Parser;
    bool Start(std::string_view bytes);

    RowVisitor m_visitor;
    std::unique_ptr<Parser> m_parser;
    std::string m_start;  // the bytes read before the separator is known
    char m_separator = 0;
    bool m_afterMark = false;
};

}  // namespace table
