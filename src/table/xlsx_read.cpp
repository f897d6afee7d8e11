// The first sheet of an .xlsx workbook, read a piece at a time: the workbook and its
// relationships name the sheet and the shared strings; the sheet's rows stream through expat.
#include "table/sheet.h"

#include "table/xmlparts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace table {

namespace {

// The shared strings: each <si>, its <t> runs joined, phonetic runs (<rPh>) left out; held
// end to end in one buffer, since a workbook saved by a spreadsheet holds every cell there.
struct SharedStrings final : XmlHandler {
    // String i runs from starts[i] to the next start, or to the end of `bytes` for the last. "ab",
    // "" and "c" give bytes "abc" and starts 0, 2, 2, so At(1) is empty.
    std::string bytes;
    std::vector<std::size_t> starts;
    int phonetic = 0;
    bool inText = false;

    // The view points into `bytes`, so it holds only until more text is appended. An index past
    // the last string gives an empty view.
    std::string_view At(std::size_t index) const
    {
        if (index >= starts.size())
            return {};
        const std::size_t end = index + 1 < starts.size() ? starts[index + 1] : bytes.size();
        return std::string_view(bytes).substr(starts[index], end - starts[index]);
    }

    void Start(std::string_view name, const char**) override
    {
        if (name == "si")
            starts.push_back(bytes.size());
        else if (name == "rPh")
            ++phonetic;
        else if (name == "t")
            inText = phonetic == 0 && !starts.empty();
    }
    void End(std::string_view name) override
    {
        if (name == "rPh")
            --phonetic;
        else if (name == "t")
            inText = false;
    }
    void Text(std::string_view text) override
    {
        if (inText)
            bytes += text;
    }
};

// A sheet's last column (XFD); a reference beyond it counts as one past it.
constexpr std::size_t kMaxColumns = 16384;

// The column of a cell reference ("C12" is column 3), 0 when there is none.
std::size_t ColumnOf(const char* reference)
{
    std::size_t column = 0;
    // Letters are digits in base 26 with A as 1: "AB" is 1 * 26 + 2 = 28. Capping at each step
    // keeps a long run of letters from overflowing and bounds the row that EndCell allocates.
    for (; reference && *reference >= 'A' && *reference <= 'Z'; ++reference)
        column = std::min(column * 26 + static_cast<std::size_t>(*reference - 'A' + 1), kMaxColumns + 1);
    return column;
}

// Builds one row at a time: Start resets the cell's state, Text gathers its value or inline text,
// EndCell files it under its column, and EndRow trims, pads and unescapes the row before the
// visitor sees it.
struct SheetRows final : XmlHandler {
    const SharedStrings& shared;
    const RowVisitor& visitor;
    std::size_t columns;
    TableRow row;
    std::size_t column = 0;  // of the cell being read
    std::string type, value, inlineText;
    bool formula = false, inValue = false, inInline = false;
    int phonetic = 0;
    bool stop = false;

    SheetRows(const SharedStrings& strings, const RowVisitor& rows, std::size_t width)
        : shared(strings), visitor(rows), columns(width) {}

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "row") {
            const char* number = Attribute(attributes, "r");
            // A row without a number follows the one before it. Assigning a new TableRow also
            // empties the cells and findings of the previous row.
            row = TableRow{number ? std::strtoull(number, nullptr, 10) : row.row + 1, {}, {}};
        } else if (name == "c") {
            const std::size_t named = ColumnOf(Attribute(attributes, "r"));
            column = named ? named : std::min(column + 1, kMaxColumns + 1);
            const char* kind = Attribute(attributes, "t");
            // In SpreadsheetML a cell without a type is a number.
            type = kind ? kind : "n";
            value.clear();
            inlineText.clear();
            formula = false;
        } else if (name == "f") {
            formula = true;
        } else if (name == "v") {
            inValue = true;
        } else if (name == "rPh") {
            ++phonetic;
        } else if (name == "t" && phonetic == 0 && type == "inlineStr") {
            inInline = true;
        }
    }
    void End(std::string_view name) override
    {
        if (name == "v")
            inValue = false;
        else if (name == "t")
            inInline = false;
        else if (name == "rPh")
            --phonetic;
        else if (name == "c")
            EndCell();
        else if (name == "row")
            EndRow();
    }
    void Text(std::string_view text) override
    {
        if (inValue)
            value += text;
        else if (inInline)
            inlineText += text;
    }

    void EndCell()
    {
        if (column == 0)
            return;
        // Grows only, so a cell that names an earlier column does not cut off those already read.
        if (row.cells.size() < column)
            row.cells.resize(column);
        std::string& cell = row.cells[column - 1];
        if (formula) {
            // The formula's cached value is dropped and the cell stays empty; only this entry
            // shows that something was there.
            row.notText.push_back({column, "une formule"});
        } else if (type == "inlineStr") {
            cell = inlineText;
        } else if (type == "s") {
            cell = shared.At(std::strtoull(value.c_str(), nullptr, 10));
        } else if (!value.empty()) {
            // A cell with no value, such as one that only carries a format, adds nothing here.
            row.notText.push_back({column, type == "b" ? "une valeur logique" : type == "e" ? "une erreur" : "un nombre"});
            cell = value;
        }
    }
    void EndRow()
    {
        // Expat finishes the piece it was given even after the visitor has said stop, so later
        // rows can still arrive here.
        if (stop)
            return;
        // Empty cells past the wanted width are dropped, but not those before a filled one: with
        // 13 columns wanted and text in the 15th, 20 cells become 15. A formula's cell is empty
        // too, so its notText column can lie beyond the last cell.
        while (row.cells.size() > columns && row.cells.back().empty())
            row.cells.pop_back();
        // A row holding only a formula counts as filled, so its finding still reaches the visitor.
        bool any = !row.notText.empty();
        for (const std::string& cell : row.cells)
            any = any || !cell.empty();
        if (!any)
            return;
        if (row.cells.size() < columns)
            row.cells.resize(columns);
        for (std::string& cell : row.cells)
            cell = UnescapedCharacters(cell);
        stop = !visitor(row);
    }
    bool Stopped() const override { return stop; }
};

}  // namespace

std::optional<Malformed> ReadWorkbook(const std::string& path, platform::ScratchFile* spooled, std::size_t columns,
                                      const RowVisitor& visitor)
{
    ZipArchive archive(path, spooled);
    if (!archive.Open())
        return Malformed{0, 0, "ce n'est pas un classeur .xlsx ou .ods lisible (archive zip illisible)"};
    // An archive that also has either of the .xlsx parts is read as .xlsx, whatever its
    // content.xml.
    if (archive.Holds("content.xml") && !archive.Holds("xl/workbook.xml") && !archive.Holds("_rels/.rels"))
        return ReadOds(archive, columns, visitor);
    const WorkbookParts parts = FindWorkbookParts(archive);
    if (parts.sheet.empty())
        return Malformed{0, 0, "ce n'est pas un classeur .xlsx lisible (aucune feuille)"};
    // Read in full before the sheet, whose cells hold only indexes into it. A workbook that names
    // no shared strings part is accepted, and its table stays empty.
    SharedStrings shared;
    if (!parts.sharedStrings.empty() && !ParseEntry(archive, parts.sharedStrings, shared))
        return Malformed{0, 0, "ce n'est pas un classeur .xlsx lisible (" + parts.sharedStrings + " illisible)"};
    SheetRows rows(shared, visitor, columns);
    // Rows are handed over while the sheet is parsed, so the visitor may already have seen some
    // when this failure is returned.
    if (!ParseEntry(archive, parts.sheet, rows))
        return Malformed{0, 0, "ce n'est pas un classeur .xlsx lisible (" + parts.sheet + " illisible)"};
    return std::nullopt;
}

}  // namespace table
