#include "table/table.h"

#include "table/csv.h"

#include "verifier/integertoken.h"
#include "verifier/verifier.h"
#include "verifier/wording.h"

#include "platform/iocodes.h"
#include "touslesorganes/entryformat.h"

namespace table {

namespace {

using touslesorganes::Field;
using touslesorganes::kFields;
using touslesorganes::kLineEnd;
using platform::iocode::kInvalidNumber;
using verifier::Quote;

std::vector<std::string> Header()
{
    std::vector<std::string> names;
    for (const Field* field : kFields)
        names.emplace_back(field->name);
    return names;
}

// Why vorla2 would not read the cell as the number of its line, if it would not: its own
// reader judges the cell as a line of its own.
std::optional<std::string> NotAnInteger(const std::string& cell)
{
    const verifier::IntegerToken found = verifier::FindIntegerToken(cell + std::string(kLineEnd));
    if (!found.start)
        return std::string("vide : vorla2 prendrait le nombre de la ligne suivante, et toute la suite serait décalée");
    if (found.code == kInvalidNumber)
        return "vorla2 n'y lit pas un nombre (" + Quote(verifier::Shown(cell)) + " : " +
               verifier::WhyNotANumber(found.token, false) + ")";
    return std::nullopt;
}

std::optional<std::string> NotALine(const std::string& cell)
{
    if (cell.find(static_cast<char>(touslesorganes::kCarriageReturn)) != std::string::npos ||
        cell.find(static_cast<char>(touslesorganes::kLineFeed)) != std::string::npos)
        return std::string("un retour à la ligne dans la cellule : une ligne du fichier ne peut pas en tenir");
    if (cell.find(static_cast<char>(touslesorganes::kCtrlZ)) != std::string::npos)
        return std::string("un Ctrl-Z (octet 1A) dans la cellule : vorla2 s'arrêterait là");
    return std::nullopt;
}

std::string ColumnLetter(std::size_t column)
{
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

std::string FieldOf(std::size_t column)
{
    return Quote(kFields[column - 1]->name) + " (colonne " + ColumnLetter(column) + ")";
}

// Why the first row is not the header of the thirteen fields, if it is not.
std::optional<RefusedCell> WrongHeader(const CsvParse& parse)
{
    const std::vector<std::string> header = Header();
    if (!parse.records.empty() && parse.records.front().cells == header)
        return std::nullopt;
    const std::size_t row = parse.records.empty() ? 1 : parse.records.front().row;
    const std::vector<std::string> none;
    const std::vector<std::string>& found = parse.records.empty() ? none : parse.records.front().cells;
    std::size_t column = 1;
    while (column <= found.size() && column <= header.size() && found[column - 1] == header[column - 1])
        ++column;
    return RefusedCell{row, column,
                       "la première ligne doit nommer les 13 champs dans l'ordre, " + Quote(kFields.front()->name) +
                           " à " + Quote(kFields.back()->name) +
                           (column <= header.size() ? " : ici " + Quote(header[column - 1]) + " est attendu"
                                                    : std::string(" : rien de plus"))};
}

// One entry's row: its thirteen lines, or why its cells cannot be them.
void ImportRow(const CsvRecord& record, Import& result)
{
    if (record.cells.size() != kFields.size()) {
        const std::size_t count = record.cells.size();
        const std::string counted = "la ligne a " + std::to_string(count) + " cellule" + (count > 1 ? "s" : "") +
                                    " au lieu de 13";
        if (count < kFields.size())
            result.refusals.push_back({record.row, count + 1, FieldOf(count + 1) + " manque : " + counted});
        else
            result.refusals.push_back(
                {record.row, kFields.size() + 1, "cellule en trop après " + Quote(kFields.back()->name) + " : " + counted});
        return;
    }
    for (std::size_t column = 1; column <= kFields.size(); ++column) {
        const std::string& cell = record.cells[column - 1];
        std::optional<std::string> why = NotALine(cell);
        if (!why && kFields[column - 1]->kind == touslesorganes::FieldKind::Integer)
            why = NotAnInteger(cell);
        if (why)
            result.refusals.push_back({record.row, column, FieldOf(column) + " : " + *why});
    }
    for (const std::string& cell : record.cells)
        result.reference += cell + std::string(kLineEnd);
}

}  // namespace

Export ExportTable(const std::string& path)
{
    Export result;
    result.csv = CsvRow(Header());
    const verifier::Report report = verifier::Verify(path, [&](const verifier::EntryLines& entry) {
        if (entry.afterLastEntry)
            return;
        result.csv += CsvRow({entry.lines.begin(), entry.lines.end()});
    });
    result.errors = report.errors;
    result.warnings = report.warnings;
    // A file that could not be opened or read through has no table.
    if (!report.opened || (report.refusal && report.refusal->code != kInvalidNumber))
        result.failed = report.refusal ? report.refusal->code : 0;
    return result;
}

Import ImportTable(std::string_view csv)
{
    Import result;
    const CsvParse parse = ParseCsv(csv);
    if (parse.malformed) {
        result.refusals.push_back({parse.row, parse.column,
                                   "guillemets mal placés : une cellule entre guillemets doit les doubler en son sein, "
                                   "et se terminer par un guillemet suivi du séparateur ou de la fin de ligne"});
        return result;
    }
    if (std::optional<RefusedCell> refused = WrongHeader(parse)) {
        result.refusals.push_back(std::move(*refused));
        return result;
    }
    for (std::size_t i = 1; i < parse.records.size(); ++i)
        ImportRow(parse.records[i], result);
    if (!result.refusals.empty())
        result.reference.clear();
    return result;
}

}  // namespace table
