// The reference file a table stands for: each row checked and written as it comes.
#include "table/table.h"

#include "table/csv.h"
#include "table/sheet.h"

#include "verifier/diagnosis.h"
#include "verifier/integertoken.h"
#include "verifier/unicode.h"
#include "verifier/wording.h"

#include "platform/iocodes.h"
#include "platform/scratchfile.h"
#include "touslesorganes/entryformat.h"

#include <algorithm>

namespace table {

namespace {

using touslesorganes::kFields;
using touslesorganes::kLineEnd;
using platform::iocode::kInvalidNumber;
using verifier::Quote;

// Why vorla2 would not read the cell as the number of its line, if it would not: its own
// reader judges the cell as a line of its own.
std::optional<std::string> NotAnInteger(const std::string& cell)
{
    // The line end is added because the cell will stand as a line in the file. Only a blank cell
    // or kInvalidNumber refuses it here; a number read in part passes and is left to WarnOf.
    const verifier::IntegerToken found = verifier::FindIntegerToken(cell + std::string(kLineEnd));
    if (!found.start)
        return std::string("vide : vorla2 prendrait le nombre de la ligne suivante, et toute la suite serait décalée");
    if (found.code == kInvalidNumber)
        return "vorla2 n'y lit pas un nombre (" + Quote(verifier::Shown(cell)) + " : " +
               verifier::WhyNotANumber(found.token, false) + ")";
    return std::nullopt;
}

// An entry is one line per field, so a line end inside a cell would add a line and shift the
// fields after it.
std::optional<std::string> NotALine(const std::string& cell)
{
    if (cell.find(static_cast<char>(touslesorganes::kCarriageReturn)) != std::string::npos ||
        cell.find(static_cast<char>(touslesorganes::kLineFeed)) != std::string::npos)
        return std::string("un retour à la ligne dans la cellule : une ligne du fichier ne peut pas en tenir");
    if (cell.find(static_cast<char>(touslesorganes::kCtrlZ)) != std::string::npos)
        return std::string("un Ctrl-Z (octet 1A) dans la cellule : vorla2 s'arrêterait là");
    return std::nullopt;
}

// A table saved in another encoding (Latin-1, Windows-1252) would bring bytes the reference
// file's other lines, and every tool after, read as UTF-8.
std::optional<std::string> NotUtf8(std::string_view cell)
{
    if (verifier::unicode::IsValid(cell))
        return std::nullopt;
    // Steps over whole characters until one has length 0, which leaves `at` on the first bad byte.
    // In Latin-1, "né" is 6E E9: the n is one byte long, E9 starts no complete character, and the
    // message names byte E9 in place 2, counted from 1.
    std::size_t at = 0;
    for (std::size_t length; at < cell.size() && (length = verifier::unicode::CharacterLength(cell.substr(at))) > 0;)
        at += length;
    char byte[8];
    // The cast to unsigned char keeps a byte above 7F from being sign-extended and printed as
    // eight digits.
    std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(cell[at]));
    return "pas de l'UTF-8 valide (octet " + std::string(byte) + ", le " + std::to_string(at + 1) +
           "e de la cellule) : enregistrer le tableau en UTF-8";
}

// Spreadsheet letters have no zero digit, hence the column - 1 in both places: 26 gives Z and 27
// gives AA. For 28, 27 % 26 = 1 puts B, then 27 / 26 = 1 puts A before it: AB.
std::string ColumnLetter(std::size_t column)
{
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

// The column counts from 1 and must not exceed kFields.size(), because it indexes kFields
// directly; callers test it first where it could.
std::string FieldOf(std::size_t column)
{
    return Quote(kFields[column - 1]->name) + " (colonne " + ColumnLetter(column) + ")";
}

// Why the first row is not the header of the thirteen fields, if it is not.
std::optional<CellFinding> WrongHeader(const TableRow* first)
{
    // A null `first` means a table without any row; it is compared as an empty row and reported at
    // row 1, column 1.
    const std::vector<std::string> header = Header();
    if (first && first->cells == header)
        return std::nullopt;
    const std::vector<std::string> none;
    const std::vector<std::string>& found = first ? first->cells : none;
    // Stops at the first column that differs or is absent on either side. Twelve right names and
    // no more give column 13 and the name expected there; thirteen right names and an extra cell
    // give column 14, where nothing more is expected.
    std::size_t column = 1;
    while (column <= found.size() && column <= header.size() && found[column - 1] == header[column - 1])
        ++column;
    return CellFinding{first ? first->row : 1, column,
                       "la première ligne doit nommer les 13 champs dans l'ordre, " + Quote(kFields.front()->name) +
                           " à " + Quote(kFields.back()->name) +
                           (column <= header.size() ? " : ici " + Quote(header[column - 1]) + " est attendu"
                                                    : std::string(" : rien de plus"))};
}

// The state kept from row to row while ImportTable's reader calls Row. A refused cell does not end
// the reading, so that one run reports the faults of the later rows as well; only a wrong header
// sets `stop`.
struct Importer {
    platform::OutputFile& output;
    const FindingVisitor& found;
    Import result;
    bool headerSeen = false;
    bool stop = false;

    void Refuse(CellFinding refusal)
    {
        ++result.refusals;
        found(refusal);
    }

    void Warn(std::size_t row, std::size_t column, const verifier::FaultKind& fault)
    {
        ++result.warnings;
        found({row, column, FieldOf(column) + " : " + verifier::Words(fault), verifier::LevelOf(fault)});
    }

    // Returns false, which stops the reader, only when the header is wrong: without it the columns
    // cannot be matched to fields.
    bool Row(const TableRow& row)
    {
        if (!headerSeen) {
            headerSeen = true;
            if (std::optional<CellFinding> wrong = WrongHeader(&row)) {
                Refuse(std::move(*wrong));
                stop = true;
            }
            return !stop;
        }
        // Counted before the checks, so refused rows count too and WarnOf gets this row's own
        // entry number, starting at 1.
        ++result.entries;
        // A wrong count makes one refusal and skips the cell checks, which index every field. With
        // 11 cells the finding points at column 12, the first one missing; with 15 it points at
        // column 14, the first one too many.
        if (row.cells.size() != kFields.size()) {
            const std::size_t count = row.cells.size();
            const std::string counted = "la ligne a " + std::to_string(count) + " cellule" + (count > 1 ? "s" : "") +
                                        " au lieu de 13";
            if (count < kFields.size())
                Refuse({row.row, count + 1, FieldOf(count + 1) + " manque : " + counted});
            else
                Refuse({row.row, kFields.size() + 1, "cellule en trop après " + Quote(kFields.back()->name) + " : " + counted});
            return true;
        }
        CheckCells(row);
        // One refusal anywhere earlier in the table ends the writing, though the checking goes on.
        // The results of Write are not looked at here; ImportCommand learns of a failure from
        // output.Finish().
        if (result.refusals == 0)
            for (const std::string& cell : row.cells)
                output.Write(cell), output.Write(kLineEnd);
        return true;
    }

    // Needs exactly kFields.size() cells, which Row has checked.
    void CheckCells(const TableRow& row)
    {
        for (const NotText& cell : row.notText)
            Refuse({row.row, cell.column,
                    (cell.column <= kFields.size() ? FieldOf(cell.column) : "la cellule") + " : " + cell.what +
                        " et non un texte : le tableur l'a changée ; la saisir comme texte (format « @ »)"});
        for (std::size_t column = 1; column <= kFields.size(); ++column) {
            const std::string& cell = row.cells[column - 1];
            // The first reason found is the one reported, so the later tests run only on a cell
            // that passed the earlier ones.
            std::optional<std::string> why = NotUtf8(cell);
            if (!why)
                why = NotALine(cell);
            if (!why && kFields[column - 1]->kind == touslesorganes::FieldKind::Integer)
                why = NotAnInteger(cell);
            // A cell already refused above for not being text gets no warning as well, but it can
            // still be refused a second time for its content.
            const bool notText = std::any_of(row.notText.begin(), row.notText.end(),
                                             [&](const NotText& refused) { return refused.column == column; });
            if (why)
                Refuse({row.row, column, FieldOf(column) + " : " + *why});
            else if (!notText)
                WarnOf(row.row, column, cell);
        }
    }

    // What the checker would warn about in the line the cell makes, by its own rules: a number
    // vorla2 reads in part, a control character that would reach the learner's terminal.
    void WarnOf(std::size_t row, std::size_t column, const std::string& cell)
    {
        // Integer fields are checked only for a number cut short, the other kinds only for control
        // characters.
        const touslesorganes::Field& field = *kFields[column - 1];
        const int entry = static_cast<int>(result.entries);
        if (field.kind == touslesorganes::FieldKind::Integer) {
            if (std::optional<verifier::NumberCut> cut = verifier::CutNumber(field, entry, cell))
                Warn(row, column, std::move(*cut));
        } else if (std::optional<verifier::ControlCharacter> control = verifier::FindControlCharacters(field, entry, cell)) {
            Warn(row, column, std::move(*control));
        }
    }
};

}  // namespace

// Tells a workbook from CSV by the first piece read, not by the file's name, and sends the rows of
// either to the same Importer. The caller must look at readError before the counts, and finish the
// output itself.
Import ImportTable(const platform::InputFile& input, const std::string& path, platform::OutputFile& output,
                   const FindingVisitor& found)
{
    Importer importer{output, found, {}};
    const RowVisitor visitor = [&](const TableRow& row) { return importer.Row(row); };
    std::optional<Malformed> malformed;
    char piece[1 << 16];
    platform::os::Transfer read = platform::os::Read(input.Handle(), piece, sizeof piece);
    const std::string_view first(piece, read.bytes);
    if (read.error == 0 && StartsSpreadsheetFile(first)) {
        // A zip archive is read from its end: standard input is spooled to a scratch file first.
        platform::ScratchFile spooled;
        // A named workbook is opened again by its path, so only standard input is read through to
        // its end here; what was already read from it goes into the scratch file first.
        const bool standardInput = path == platform::kStandardInputName;
        for (spooled.Append(first); standardInput && read.error == 0 && read.bytes > 0;) {
            read = platform::os::Read(input.Handle(), piece, sizeof piece);
            spooled.Append({piece, read.bytes});
        }
        if (read.error == 0)
            malformed = ReadWorkbook(path, standardInput ? &spooled : nullptr, kFields.size(), visitor);
    } else {
        CsvReader reader(visitor);
        // Ends at the end of the input, at a read error, or when Feed refuses more. Finish is then
        // called in the last case too, because it holds the reason for a malformed table.
        while (read.error == 0 && read.bytes > 0 && reader.Feed({piece, read.bytes}))
            read = platform::os::Read(input.Handle(), piece, sizeof piece);
        if (read.error == 0)
            malformed = reader.Finish();
    }
    // A read error adds no refusal about the table's shape, since the table was not seen whole.
    // Otherwise at most one is added: malformed, then no row at all, then a header without
    // entries.
    importer.result.readError = read.error;
    if (read.error == 0 && malformed)
        importer.Refuse({malformed->row, malformed->column, malformed->message});
    else if (read.error == 0 && !importer.stop && !importer.headerSeen)
        importer.Refuse(*WrongHeader(nullptr));
    else if (read.error == 0 && !importer.stop && importer.result.entries == 0)
        importer.Refuse({0, 0, "le tableau n'a que l'en-tête, aucune entrée : le fichier de référence serait vide"});
    // Row 0 marks a finding about the whole table, which ImportCommand prints without a position.
    return importer.result;
}

}  // namespace table
