#include "table/csv.h"

#include "touslesorganes/entryformat.h"

#include <csv.h>

#include <memory>

namespace table {

namespace {

using touslesorganes::kByteOrderMark;

// The separator of a spreadsheet's CSV: the first comma or semicolon of the first row
// outside quotes (French locales write semicolons).
char Separator(std::string_view bytes)
{
    bool quoted = false;
    for (const char c : bytes) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';'))
            return c;
        else if (!quoted && (c == '\r' || c == '\n'))
            break;
    }
    return ',';
}

// Blanks are part of a cell: nothing is trimmed.
int NoBlanks(unsigned char) { return 0; }

struct Collector {
    explicit Collector(CsvParse& into) : parse(into) {}

    CsvParse& parse;
    std::size_t row = 1;           // the row being read
    std::vector<std::string> cells;
    bool anyCell = false;
    int lastEnd = 0;               // the line end byte that ended the previous row, if nothing came after it

    static void Cell(void* data, std::size_t size, void* self)
    {
        auto& c = *static_cast<Collector*>(self);
        c.cells.emplace_back(static_cast<const char*>(data), size);
        c.anyCell = true;
        c.lastEnd = 0;
    }

    // Every unquoted CR and LF ends a row here, so that blank lines count as a spreadsheet
    // counts them; the LF of a CR LF ends nothing more.
    static void RowEnd(int terminator, void* self)
    {
        auto& c = *static_cast<Collector*>(self);
        if (!c.anyCell && c.lastEnd == '\r' && terminator == '\n') {
            c.lastEnd = 0;
            return;
        }
        if (c.anyCell)
            c.parse.records.push_back({c.row, std::move(c.cells)});
        c.cells.clear();
        c.anyCell = false;
        c.lastEnd = terminator;
        ++c.row;
    }
};

}  // namespace

std::string CsvCell(std::string_view text)
{
    const bool quote = text.find_first_of(",;\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                                          text.back() == '\t'));
    if (!quote)
        return std::string(text);
    std::string cell = "\"";
    for (const char c : text) {
        if (c == '"')
            cell += '"';
        cell += c;
    }
    return cell + '"';
}

std::string CsvRow(const std::vector<std::string>& cells)
{
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += ',';
        row += CsvCell(cells[i]);
    }
    return row + "\r\n";
}

CsvParse ParseCsv(std::string_view bytes)
{
    CsvParse parse;
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    parse.separator = Separator(bytes);

    csv_parser parser{};
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0)
        throw std::bad_alloc();
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, [](csv_parser* p) { csv_free(p); });
    csv_set_delim(&parser, static_cast<unsigned char>(parse.separator));
    csv_set_space_func(&parser, NoBlanks);

    Collector collector{parse};
    const std::size_t parsed = csv_parse(&parser, bytes.data(), bytes.size(), Collector::Cell, Collector::RowEnd, &collector);
    const bool failed = parsed != bytes.size() || csv_error(&parser) == CSV_ENOMEM;
    if (csv_error(&parser) == CSV_ENOMEM)
        throw std::bad_alloc();
    if (failed || csv_fini(&parser, Collector::Cell, Collector::RowEnd, &collector) != 0) {
        parse.malformed = true;
        parse.row = collector.row;
        parse.column = collector.cells.size() + 1;
    }
    return parse;
}

}  // namespace table
