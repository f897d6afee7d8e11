// The first sheet of an OpenDocument spreadsheet (.ods, Calc's own format), read a piece at
// a time: content.xml's first table, its rows and cells, repeated ones given as often as
// they stand for.
#include "table/sheet.h"

#include "table/xmlparts.h"

#include <algorithm>
#include <cstdlib>

namespace table {

namespace {

// How often a row or a cell stands, at most a sheet's size (Calc's 1048576 rows).
std::size_t Repeated(const char** attributes, std::string_view name)
{
    const char* count = Attribute(attributes, name);
    const unsigned long long value = count ? std::strtoull(count, nullptr, 10) : 1;
    return value == 0 ? 1 : static_cast<std::size_t>(std::min<unsigned long long>(value, 1u << 20));
}

struct OdsRows final : XmlHandler {
    const RowVisitor& visitor;
    std::size_t columns;
    int tables = 0;            // the tables begun; only the first is read
    bool inTable = false;
    TableRow row;
    std::size_t nextRow = 1, rowRepeat = 1;
    std::size_t column = 0, cellRepeat = 1;  // the cells before this one, and how often it stands
    std::string cell, notText;
    int paragraphs = 0, annotation = 0;
    bool inParagraph = false, stop = false;

    OdsRows(const RowVisitor& rows, std::size_t width) : visitor(rows), columns(width) {}

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "table" && ++tables == 1)
            inTable = true;
        if (!inTable || stop)
            return;
        if (name == "table-row") {
            rowRepeat = Repeated(attributes, "number-rows-repeated");
            row = TableRow{nextRow, {}, {}};
            column = 0;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            cellRepeat = Repeated(attributes, "number-columns-repeated");
            const char* type = Attribute(attributes, "value-type");
            notText = Attribute(attributes, "formula") ? "une formule"
                      : !type || std::string_view(type) == "string" ? ""
                      : std::string_view(type) == "boolean"          ? "une valeur logique"
                      : std::string_view(type) == "date" || std::string_view(type) == "time" ? "une date ou une heure"
                                                                                            : "un nombre";
            cell.clear();
            paragraphs = 0;
        } else if (name == "annotation") {
            ++annotation;
        } else if (annotation == 0 && name == "p") {
            if (paragraphs++ > 0)
                cell += '\n';  // a second paragraph is a line break in the cell
            inParagraph = true;
        } else if (annotation == 0 && inParagraph && name == "s") {
            cell.append(Repeated(attributes, "c"), ' ');
        } else if (annotation == 0 && inParagraph && name == "tab") {
            cell += '\t';
        } else if (annotation == 0 && inParagraph && name == "line-break") {
            cell += '\n';
        }
    }
    void End(std::string_view name) override
    {
        if (!inTable || stop) {
            return;
        } else if (name == "table") {
            inTable = false;
        } else if (name == "annotation") {
            --annotation;
        } else if (name == "p" && annotation == 0) {
            inParagraph = false;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            EndCell();
        } else if (name == "table-row") {
            EndRow();
        }
    }
    void Text(std::string_view text) override
    {
        if (inTable && inParagraph && annotation == 0)
            cell += text;
    }

    void EndCell()
    {
        // Empty cells, often repeated to the sheet's last column, only move the column on.
        if (!cell.empty() || !notText.empty()) {
            for (std::size_t i = 0; i < cellRepeat && i <= columns; ++i) {
                ++column;
                row.cells.resize(column);
                row.cells[column - 1] = cell;
                if (!notText.empty())
                    row.notText.push_back({column, notText});
            }
        } else {
            column += cellRepeat;
        }
    }
    void EndRow()
    {
        nextRow = row.row + rowRepeat;
        if (row.cells.empty())
            return;
        if (row.cells.size() < columns)
            row.cells.resize(columns);
        for (std::size_t i = 0; i < rowRepeat && !stop; ++i) {
            stop = !visitor(row);
            ++row.row;
        }
    }
    bool Stopped() const override { return stop || tables > 1; }
};

}  // namespace

std::optional<Malformed> ReadOds(const ZipArchive& archive, std::size_t columns, const RowVisitor& visitor)
{
    OdsRows rows(visitor, columns);
    if (!ParseEntry(archive, "content.xml", rows))
        return Malformed{0, 0, "ce n'est pas un classeur .ods lisible (content.xml illisible)"};
    return std::nullopt;
}

}  // namespace table
