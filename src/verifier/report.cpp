#include "verifier/report.h"

#include "verifier/wording.h"

#include "touslesorganes/entryformat.h"

#include <algorithm>
#include <sstream>

namespace verifier {

namespace {

using touslesorganes::kPartie;
using touslesorganes::kSysteme;

std::string Plural(std::uint64_t count, const char* word)
{
    return std::to_string(count) + " " + word + (count > 1 ? "s" : "");
}

std::string RightAligned(const std::string& text, std::size_t width)
{
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

// A row of the table: a body part's code and name, then the other values, then the totals.
std::string RowLabel(std::size_t row)
{
    const std::size_t parts = kPartie.codeNames.size();
    if (row < parts)
        return std::to_string(kPartie.firstCode + static_cast<int>(row)) + " " + std::string(kPartie.codeNames[row]);
    return row == parts ? "autres" : "total";
}

// The table of entries by part and system, each column as wide as its largest number needs.
void WriteTable(std::ostringstream& out, const EntryTable& table)
{
    const std::size_t rows = table.size(), columns = table[0].size();
    std::array<std::uint64_t, std::tuple_size_v<EntryTable::value_type> + 1> totals{};  // the columns, then the grand total
    std::array<std::uint64_t, std::tuple_size_v<EntryTable>> rowTotals{};
    for (std::size_t row = 0; row < rows; ++row)
        for (std::size_t column = 0; column < columns; ++column) {
            totals[column] += table[row][column];
            rowTotals[row] += table[row][column];
            totals[columns] += table[row][column];
        }
    // The largest count is the grand total: every column is made wide enough for it.
    const std::size_t digits = std::to_string(totals[columns]).size();
    const std::size_t width = std::max<std::size_t>(6, digits + 1);
    const std::size_t wideWidth = std::max<std::size_t>(8, digits + 2);
    const auto cell = [](std::uint64_t count) { return count == 0 ? std::string("-") : std::to_string(count); };

    out << "\nEntrées par partie du corps (lignes) et par système (colonnes) :\n";
    out << "partie \\ systeme";
    for (std::size_t column = 0; column + 1 < columns; ++column)
        out << RightAligned(std::to_string(kSysteme.firstCode + static_cast<int>(column)), width);
    out << RightAligned("autres", wideWidth) << RightAligned("total", wideWidth) << '\n';
    for (std::size_t row = 0; row <= rows; ++row) {
        const std::string label = RowLabel(row);
        out << label << std::string(16 - label.size(), ' ');
        for (std::size_t column = 0; column < columns; ++column) {
            const std::uint64_t count = row < rows ? table[row][column] : totals[column];
            out << RightAligned(cell(count), column + 1 == columns ? wideWidth : width);
        }
        out << RightAligned(cell(row < rows ? rowTotals[row] : totals[columns]), wideWidth) << '\n';
    }
}

}  // namespace

int ExitStatus(const Report& report)
{
    if (report.refusal || !report.opened || report.errors > 0)
        return 2;
    return report.warnings == 0 ? 0 : 1;
}

std::string Format(const std::string& name, const Report& report)
{
    std::ostringstream out;
    for (const Finding& finding : report.findings) {
        out << name << ':';
        if (finding.line > 0)
            out << finding.line << ':';
        out << ' ' << LevelWord(finding.level) << " : " << finding.message << '\n';
    }
    if (!report.opened)
        return out.str();

    const std::uint64_t notShown = report.errors + report.warnings - report.findings.size();
    if (notShown > 0)
        out << name << ": … et " << notShown << (notShown > 1 ? " autres constats, non montrés" : " autre constat, non montré")
            << " : corrigez d'abord ceux-ci.\n";
    if (!report.findings.empty())
        out << '\n';
    out << name << " : " << Plural(static_cast<std::uint64_t>(report.entries), "entrée") << ", "
        << Plural(report.errors, "erreur") << ", " << Plural(report.warnings, "avertissement") << ".\n";
    if (report.refusal) {
        const Refusal& r = *report.refusal;
        out << "vorla2 refuse ce fichier : " << Quote(r.message) << " (code " << r.code << ") à la ligne " << r.line;
        if (r.field.empty())
            out << ", au début de l'entrée " << r.entry << ".\n";
        else
            out << ", " << Quote(r.field) << " de l'entrée " << r.entry << ".\n";
    } else {
        out << "vorla2 lit ce fichier sans erreur.\n";
    }
    WriteTable(out, report.table);
    return out.str();
}

}  // namespace verifier
