/*
 * Reads CSV a piece at a time through libcsv, and turns text cells into CSV rows. CsvReader::Feed
 * holds back the opening bytes until the byte-order mark and the separator are settled; Start then
 * replays them through Feed into csv_parse, whose callbacks Cell and RowEnd gather a row and hand
 * it to the visitor. m_separator marks the phase: zero while bytes are held back, the chosen
 * character afterwards. Finish has to follow the last Feed, since a last row without a line end
 * reaches the visitor only there.
 */
#include "table/csv.h"

#include "touslesorganes/entryformat.h"

#include <csv.h>

#include <new>

namespace table {

namespace {

using touslesorganes::kByteOrderMark;

// Blanks are part of a cell: nothing is trimmed.
int NoBlanks(unsigned char) { return 0; }

// The separator of a spreadsheet's CSV: the first comma or semicolon of the first row that
// is not blank, outside quotes (French locales write semicolons); none while that row is not
// all there yet.
std::optional<char> FindSeparator(std::string_view bytes, bool complete)
{
    // A doubled quote flips the flag twice and so changes nothing. In "a;b",c the semicolon is
    // inside quotes and the comma is chosen.
    bool quoted = false, started = false;
    for (const char c : bytes) {
        if (!started && (c == '\r' || c == '\n'))
            continue;
        started = true;
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';'))
            return c;
        else if (!quoted && (c == '\r' || c == '\n'))
            return ',';
    }
    return complete ? std::optional<char>(',') : std::nullopt;
}

}  // namespace

struct CsvReader::Parser {
    csv_parser parser{};
    RowVisitor* visitor = nullptr;
    std::size_t row = 1;  // the row being read
    TableRow current;
    bool anyCell = false;
    bool stopped = false;
    int lastEnd = 0;  // the line end byte that ended the previous row, if nothing came after it

    static void Cell(void* data, std::size_t size, void* self)
    {
        auto& p = *static_cast<Parser*>(self);
        p.current.cells.emplace_back(static_cast<const char*>(data), size);
        p.anyCell = true;
        p.lastEnd = 0;
    }

    // Every unquoted CR and LF ends a row here, so that blank rows count as a spreadsheet
    // counts them; the LF of a CR LF ends nothing more.
    static void RowEnd(int terminator, void* self)
    {
        auto& p = *static_cast<Parser*>(self);
        // For a CR LF b, the CR closes row 1 and moves the count to 2; the LF then finds no cell
        // and a CR before it, so b is still in row 2.
        if (!p.anyCell && p.lastEnd == '\r' && terminator == '\n') {
            p.lastEnd = 0;
            return;
        }
        // Blank rows are counted but not visited. After a stop, the rest of the piece is still
        // parsed without further visits.
        if (p.anyCell && !p.stopped) {
            p.current.row = p.row;
            p.stopped = !(*p.visitor)(p.current);
        }
        p.current.cells.clear();
        p.anyCell = false;
        p.lastEnd = terminator;
        ++p.row;
    }
};

CsvReader::CsvReader(RowVisitor visitor) : m_visitor(std::move(visitor)), m_parser(std::make_unique<Parser>())
{
    // The strict options make libcsv report a misplaced quote, and a quoted cell still open at the
    // end; CSV_REPALL_NL is what brings blank rows to RowEnd.
    if (csv_init(&m_parser->parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0)
        throw std::bad_alloc();
    csv_set_space_func(&m_parser->parser, NoBlanks);
    m_parser->visitor = &m_visitor;
}

CsvReader::~CsvReader() { csv_free(&m_parser->parser); }

// m_separator must be set before this runs, or Feed would hold the bytes back again.
bool CsvReader::Start(std::string_view bytes)
{
    csv_set_delim(&m_parser->parser, static_cast<unsigned char>(m_separator));
    std::string start = std::move(m_start);
    m_start.clear();
    return Feed(start) && Feed(bytes);
}

bool CsvReader::Feed(std::string_view bytes)
{
    Parser& p = *m_parser;
    if (m_separator == 0) {
        m_start.append(bytes);
        if (!m_afterMark) {
            // A piece may end inside the mark, so the decision waits until the bytes complete it
            // or differ from it.
            if (m_start.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(m_start))
                return true;
            if (m_start.starts_with(kByteOrderMark))
                m_start.erase(0, kByteOrderMark.size());
            m_afterMark = true;
        }
        const std::optional<char> separator = FindSeparator(m_start, false);
        if (!separator)
            return true;
        m_separator = *separator;
        return Start({});
    }
    if (p.stopped || bytes.empty())
        return !p.stopped;
    const std::size_t parsed = csv_parse(&p.parser, bytes.data(), bytes.size(), Parser::Cell, Parser::RowEnd, &p);
    if (csv_error(&p.parser) == CSV_ENOMEM)
        throw std::bad_alloc();
    return parsed == bytes.size() && !p.stopped;
}

std::optional<Malformed> CsvReader::Finish()
{
    Parser& p = *m_parser;
    if (m_separator == 0) {
        m_afterMark = true;
        if (m_start.starts_with(kByteOrderMark))
            m_start.erase(0, kByteOrderMark.size());
        // With the table complete, FindSeparator falls back to a comma, so there is a value to
        // take.
        m_separator = *FindSeparator(m_start, true);
        Start({});
    }
    // csv_fini is skipped after a parse error. The column reported is the one after the completed
    // cells: an error in the second cell of row 3 gives row 3, column 2.
    const bool failed = csv_error(&p.parser) != CSV_SUCCESS;
    if (!failed && !p.stopped && csv_fini(&p.parser, Parser::Cell, Parser::RowEnd, &p) == 0)
        return std::nullopt;
    if (!failed && p.stopped)
        return std::nullopt;
    return Malformed{p.row, p.current.cells.size() + 1,
                     "guillemets mal placés : une cellule entre guillemets doit les doubler en son sein, "
                     "et se terminer par un guillemet suivi du séparateur ou de la fin de ligne"};
}

std::string CsvCell(std::string_view text)
{
    // Semicolons are quoted too, since FindSeparator would take a bare one in the first row for
    // the separator. The text a"b becomes "a""b".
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

}  // namespace table
