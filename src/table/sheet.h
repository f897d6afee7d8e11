// Tables as spreadsheet files (.xlsx, Office Open XML), every cell a text cell, so that no
// spreadsheet turns "007" into 7, "1/2" into a date or "=1+1" into 2. Written with
// libxlsxwriter, read with libzip and expat; Calc's own .ods is read too.
#pragma once

#include "table/rows.h"

#include "platform/outputfile.h"
#include "platform/scratchfile.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace table {

// The file names that stand for a spreadsheet file rather than CSV.
bool NamesSpreadsheetFile(std::string_view path);
// The first bytes of a spreadsheet file (a zip archive).
bool StartsSpreadsheetFile(std::string_view bytes);

// Writes the rows into a workbook of one sheet: every cell text (the format "@"), the
// first row frozen, the columns sized for their fields. `widths` gives each column's width.
class XlsxWriter final : public RowWriter {
public:
    XlsxWriter(platform::OutputFile& output, const std::vector<double>& widths);
    ~XlsxWriter() override;
    int Row(const std::vector<std::string>& cells) override;
    int Finish() override;

private:
    struct Book;
    platform::OutputFile& m_output;
    std::unique_ptr<Book> m_book;
};

// Reads the first sheet of a workbook (.xlsx, or .ods), from the file at `path` or, when
// `spooled` is given, from it (standard input, spooled whole); each row is given at least
// `columns` cells (a spreadsheet leaves empty ones out).
std::optional<Malformed> ReadWorkbook(const std::string& path, platform::ScratchFile* spooled, std::size_t columns,
                                      const RowVisitor& visitor);

}  // namespace table
