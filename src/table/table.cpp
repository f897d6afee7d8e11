/*
 * Lays out a reference file as table rows and picks the writer that receives them. Header and
 * ColumnWidths both walk kFields in order, so a width's index is the index of its name.
 * ExportTable sends the header row, then lets the verifier read the file once and turns each entry
 * it hands over into a row.
 */
#include "table/table.h"

#include "table/csv.h"
#include "table/sheet.h"

#include "verifier/verifier.h"

#include "platform/iocodes.h"
#include "touslesorganes/entryformat.h"

namespace table {

using touslesorganes::Field;
using touslesorganes::kFields;

std::vector<std::string> Header()
{
    std::vector<std::string> names;
    for (const Field* field : kFields)
        names.emplace_back(field->name);
    return names;
}

std::vector<double> ColumnWidths()
{
    std::vector<double> widths;
    for (const Field* field : kFields)
        widths.push_back(field->kind == touslesorganes::FieldKind::Integer ? 14 : field == &touslesorganes::kLibelle ? 40 : 30);
    return widths;
}

std::unique_ptr<RowWriter> WriterFor(const std::string& tablePath, platform::OutputFile& output)
{
    if (NamesSpreadsheetFile(tablePath))
        return std::make_unique<XlsxWriter>(output, ColumnWidths());
    return std::make_unique<CsvWriter>(output);
}

Export ExportTable(const std::string& path, RowWriter& writer)
{
    Export result;
    result.writeError = writer.Row(Header());
    const verifier::Report report = verifier::Verify(path, [&](const verifier::EntryLines& entry) {
        // After a write failure no further row is sent, so the first code is kept, while the
        // verifier still reads on and its counts still reach the result.
        if (entry.afterLastEntry || result.writeError != 0)
            return;
        result.writeError = writer.Row({entry.lines.begin(), entry.lines.end()});
    });
    result.errors = report.errors;
    result.warnings = report.warnings;
    // A file that could not be opened or read through has no table.
    if (!report.opened || (report.refusal && report.refusal->code != platform::iocode::kInvalidNumber))
        result.unreadable = report.refusal ? report.refusal->code : 0;
    return result;
}

}  // namespace table
