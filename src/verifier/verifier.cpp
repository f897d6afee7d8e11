#include "verifier/verifier.h"

#include "verifier/explanations.h"
#include "verifier/input.h"
#include "verifier/rules.h"
#include "verifier/trace.h"

#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/statements.h"
#include "platform/textfile.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace verifier {

namespace {

using platform::EInOutError;
using platform::TextFile;
using platform::iocode::kInvalidNumber;

// What reading on from a point gives, under one reading of a blank integer line.
struct ReadAhead {
    int failures = 0;
    std::optional<Refusal> first;
};

class Checker {
public:
    Checker(Trace& trace, Report& report, const EntryObserver& observer)
        : m_trace(trace), m_report(report), m_observer(observer)
    {
    }

    void Run()
    {
        m_walk.BindSource(m_walkReader);
        m_walk.OpenForReading();
        CheckByteOrderMark();
        for (;;) {
            m_trace.Release(Position());
            bool atEnd = false;
            try {
                atEnd = platform::EndOfFileChecked(m_walk);
            } catch (const EInOutError& error) {
                // The end-of-file test that comes before each entry.
                ++m_entry;
                ReadFailure(error, {});
                break;
            }
            if (atEnd) {
                CheckTheEnd();
                break;
            }
            ++m_entry;
            ++m_report.entries;
            if (!WalkEntry())
                break;
        }
        CheckLoneCarriageReturns();
        CompleteShiftCounts();
    }

private:
    std::uint64_t Position() const { return m_walk.Position(); }
    std::uint64_t LineOf(std::uint64_t offset) { return m_trace.LineOf(offset); }
    std::string EntryName() const { return "(entrée " + std::to_string(m_entry) + ")"; }

    void Add(std::uint64_t line, Level level, std::string message, bool always = false)
    {
        ++(level == Level::Error ? m_report.errors : m_report.warnings);
        if (always || m_report.findings.size() < kMaxFindingsShown)
            m_report.findings.push_back({line, level, std::move(message)});
    }

    void CheckByteOrderMark()
    {
        if (m_trace.Bytes(0, 3) == "\xEF\xBB\xBF")
            Add(1, Level::Warning,
                "le fichier commence par une marque d'ordre des octets (BOM) : vorla2 refuse alors le "
                "premier nombre ; enregistrez le fichier sans BOM");
    }

    // The bytes a statement consumed: line ends that vorla2 does not take as the author meant.
    void Consumed(std::uint64_t from, std::uint64_t to)
    {
        std::uint64_t loneLineFeeds = 0, firstLineFeed = 0;
        unsigned char previous = from == 0 ? 0 : m_previousByte;
        for (std::uint64_t at = from; at < to; ++at) {
            unsigned char byte = 0;
            if (!m_trace.ByteAt(at, byte))
                break;
            if (byte == kLineFeed && previous != kCarriageReturn && loneLineFeeds++ == 0)
                firstLineFeed = at;
            if (previous == kCarriageReturn && byte != kLineFeed)
                LoneCarriageReturn(at - 1);
            previous = byte;
        }
        // Every statement ends by consuming its line end whole, so a CR that ends what it
        // consumed has no LF after it.
        if (previous == kCarriageReturn) {
            LoneCarriageReturn(to - 1);
            previous = 0;
        }
        m_previousByte = previous;
        if (loneLineFeeds == 0)
            return;
        const std::uint64_t first = LineOf(from), last = LineOf(to == 0 ? 0 : to - 1);
        std::string message = "LF seul en fin de ligne : vorla2 ne le prend pas pour une fin de ligne";
        if (last > first)
            message += ", et lit les lignes " + std::to_string(first) + " à " + std::to_string(last) + " comme une seule";
        message += " ; ";
        message += kConvertLineFeeds;
        Add(LineOf(firstLineFeed), Level::Warning, std::move(message));
    }

    void LoneCarriageReturn(std::uint64_t at)
    {
        if (m_loneCarriageReturns++ == 0)
            m_firstLineOfLoneCarriageReturn = LineOf(at);
    }

    void CheckLoneCarriageReturns()
    {
        if (m_loneCarriageReturns == 0)
            return;
        std::string message = "CR seul en fin de ligne";
        if (m_loneCarriageReturns > 1)
            message += " (" + std::to_string(m_loneCarriageReturns) + " lignes, la première ici)";
        message += " : vorla2 le lit comme CR LF, mais vorla2-table écrit CR LF à la fin de chaque ligne ; ";
        message += kConvertCarriageReturns;
        Add(m_firstLineOfLoneCarriageReturn.value_or(0), Level::Warning, std::move(message), true);
    }

    // Where the walk stopped at the end of data: a Ctrl-Z, or the last line without its line end.
    void CheckTheEnd()
    {
        const std::uint64_t end = Position();
        unsigned char byte = 0;
        if (m_trace.ByteAt(end, byte) && byte == TextFile::kCtrlZ) {
            const std::uint64_t line = LineOf(end);
            const std::uint64_t after = m_trace.DrainFrom(end + 1);
            if (after > 0)
                Add(line, Level::Warning,
                    "Ctrl-Z (octet 1A) : vorla2 s'arrête là et ne lit jamais les " + std::to_string(after) +
                        " octets qui le suivent",
                    true);
            else
                Add(line, Level::Warning,
                    "Ctrl-Z (octet 1A) à la fin du fichier : vorla2 s'arrête là sans rien perdre, mais vorla2-table "
                    "ne l'écrit pas ; ôtez-le",
                    true);
        }
        if (m_lastLineWithoutLineEnd)
            Add(LineOf(end == 0 ? 0 : end - 1), Level::Warning,
                "la dernière ligne (« texte13 » de l'entrée " + std::to_string(m_entry) +
                    ") n'a pas de fin de ligne : vorla2 la lit quand même, mais vorla2-table écrit CR LF à la fin "
                    "de chaque ligne ; terminez-la par CR LF",
                true);
    }

    void ReadFailure(const EInOutError& error, std::string_view field)
    {
        const std::uint64_t line = LineOf(Position());
        std::string where = m_entry == 0 ? std::string() : " " + EntryName();
        if (!field.empty())
            where = " de " + Quote(field) + where;
        Add(line, Level::Error,
            "lecture impossible" + where + " : " + Quote(error.Message()) + " (code " +
                std::to_string(error.ErrorCode()) + ")",
            true);
        if (!m_report.refusal)
            m_report.refusal = Refusal{error.ErrorCode(), error.Message(), line, m_entry, std::string(field)};
    }

    // Reads on from `offset` as vorla2 would, the fields of this entry from `field` on, then
    // the next entry, and counts what vorla2 would refuse.
    ReadAhead ReadOn(std::uint64_t offset, std::size_t field)
    {
        Trace::Reader reader(m_trace, offset);
        TextFile file;
        file.BindSource(reader);
        file.OpenForReading();
        ReadAhead result;
        std::string text;
        const auto read = [&](std::size_t f, int entry) {
            try {
                if (kFields[f].kind == Kind::Integer)
                    platform::ReadIntegerLine(file);
                else
                    platform::ReadTextLine(file, text);
            } catch (const EInOutError& error) {
                const std::uint64_t at =
                    error.ErrorCode() == kInvalidNumber ? offset + file.LastTokenStart().value_or(file.Position())
                                                        : offset + file.Position();
                if (result.failures++ == 0)
                    result.first = Refusal{error.ErrorCode(), error.Message(), LineOf(at), entry, kFields[f].name};
                return error.ErrorCode() == kInvalidNumber;
            }
            return true;
        };
        for (std::size_t f = field; f < kFields.size(); ++f)
            if (!read(f, m_entry))
                return result;
        try {
            if (platform::EndOfFileChecked(file))
                return result;
        } catch (const EInOutError&) {
            ++result.failures;
            return result;
        }
        for (std::size_t f = 0; f < kFields.size(); ++f)
            if (!read(f, m_entry + 1))
                return result;
        return result;
    }

    // The first offset after the first line end that starts in [from, to), if one does.
    std::optional<std::uint64_t> AfterFirstLineEnd(std::uint64_t from, std::uint64_t to)
    {
        unsigned char byte = 0;
        for (std::uint64_t at = from; at < to && m_trace.ByteAt(at, byte); ++at) {
            if (byte != kCarriageReturn)
                continue;
            unsigned char next = 0;
            return m_trace.ByteAt(at + 1, next) && next == kLineFeed ? at + 2 : at + 1;
        }
        return std::nullopt;
    }

    // Where the line that holds `to` starts, as vorla2 ends lines, looking back no further than `from`.
    std::uint64_t LineStart(std::uint64_t from, std::uint64_t to)
    {
        while (const std::optional<std::uint64_t> next = AfterFirstLineEnd(from, to))
            from = *next;
        return from;
    }

    // The line's bytes without its line end.
    std::string LineBytes(std::uint64_t from, std::uint64_t to)
    {
        std::string bytes = m_trace.Bytes(from, to);
        if (!bytes.empty() && bytes.back() == static_cast<char>(kLineFeed) && bytes.size() >= 2 &&
            bytes[bytes.size() - 2] == static_cast<char>(kCarriageReturn))
            bytes.resize(bytes.size() - 2);
        else if (!bytes.empty() && bytes.back() == static_cast<char>(kCarriageReturn))
            bytes.pop_back();
        return bytes;
    }

    bool EndsWithLineEnd(std::uint64_t from, std::uint64_t to)
    {
        unsigned char byte = 0;
        return to > from && m_trace.ByteAt(to - 1, byte) && (byte == kCarriageReturn || byte == kLineFeed);
    }

    // One integer line. False when a read failure ends the walk.
    bool IntegerField(std::size_t field, EntryLines& lines, bool& missing, std::optional<std::uint64_t>& shiftedBy)
    {
        const char* name = kFields[field].name;
        const std::uint64_t start = Position();

        // Where vorla2's read integer finds its token, without moving the walk.
        std::optional<std::uint64_t> token;
        {
            Trace::Reader reader(m_trace, start);
            if (const std::optional<std::uint64_t> found = FindIntegerToken(reader).start)
                token = start + *found;
        }

        const std::optional<std::uint64_t> afterBlank = token ? AfterFirstLineEnd(start, *token) : std::nullopt;
        if (afterBlank) {
            // A blank line where the number belongs: either a line too many, which vorla2's
            // skipping mends, or the number missing, and the rest of the file a line off.
            const ReadAhead skipping = ReadOn(start, field);
            const ReadAhead holding = ReadOn(*afterBlank, field + 1);
            if (holding.failures < skipping.failures) {
                BlankLineHoldingItsNumber(field, start, *token, *skipping.first);
                std::string text;
                try {
                    platform::ReadTextLine(m_walk, text);
                } catch (const EInOutError& error) {
                    ReadFailure(error, name);
                    return false;
                }
                Consumed(start, Position());
                lines.lines[field] = text;
                m_numbers[field].reset();
                return true;
            }
            BlankLineSkipped(field, start, *token);
            if (field != kPartie)
                shiftedBy = LineOf(start);
        }

        std::int32_t value = 0;
        try {
            value = platform::ReadIntegerLine(m_walk);
        } catch (const EInOutError& error) {
            if (error.ErrorCode() != kInvalidNumber) {
                ReadFailure(error, name);
                return false;
            }
            Consumed(start, Position());
            NotANumber(field, *token, shiftedBy);
            lines.lines[field] = LineBytes(LineStart(start, *token), Position());
            m_numbers[field].reset();
            return true;
        }
        Consumed(start, Position());
        if (!token) {
            missing = true;
            m_numbers[field] = 0;
            return true;
        }
        lines.lines[field] = LineBytes(LineStart(start, *token), Position());
        m_numbers[field] = value;

        const std::uint64_t line = LineOf(*token);
        const std::int64_t held = Held(field, value);
        if (held != value)
            Add(line, Level::Warning,
                Quote(name) + " vaut " + std::to_string(value) + " " + EntryName() +
                    ", que son champ de 16 bits garde comme " + std::to_string(held));
        if (!InItsSet(field, held))
            Add(line, Level::Warning,
                Quote(name) + " vaut " + std::to_string(held) + " " + EntryName() + ", " + OutsideItsSet(field, held));
        if (field == kEntier8)
            CheckUniqueNumber(line, held);
        return true;
    }

    void BlankLineSkipped(std::size_t field, std::uint64_t start, std::uint64_t token)
    {
        const std::uint64_t startLine = LineOf(start), tokenLine = LineOf(token);
        std::string message = (tokenLine - startLine == 1 ? std::string("ligne vide")
                                                          : "lignes vides jusqu'à la ligne " + std::to_string(tokenLine - 1)) +
                              " là où vorla2 attend l'entier " + Quote(kFields[field].name) + " " + EntryName() +
                              " : il prend le nombre de la ligne " + std::to_string(tokenLine);
        if (field != kPartie)
            message += ", et chaque champ suivant de l'entrée se lit une ligne plus bas";
        Add(startLine, Level::Warning, std::move(message));
    }

    void BlankLineHoldingItsNumber(std::size_t field, std::uint64_t start, std::uint64_t token, const Refusal& stop)
    {
        if (!m_report.refusal)
            m_report.refusal = stop;
        std::string message = "ligne vide à la place de l'entier " + Quote(kFields[field].name) + " " + EntryName() +
                              " : vorla2 prend le nombre de la ligne " + std::to_string(LineOf(token)) +
                              " et lit toute la suite une ligne plus haut, ce qui décale ";
        std::string after = " ; vorla2 refuse alors le fichier à la ligne " + std::to_string(stop.line) + " (" +
                            Quote(stop.field) + " de l'entrée " + std::to_string(stop.entry) + ", " +
                            Quote(stop.message) + "). Écrivez le nombre sur cette ligne : la suite est vérifiée "
                            "comme s'il y était";
        m_shifts.push_back({m_report.findings.size(), m_entry, std::move(message), std::move(after)});
        Add(LineOf(start), Level::Error, {}, true);
    }

    // The count of entries a shift moves is known only at the end.
    void CompleteShiftCounts()
    {
        for (const Shift& shift : m_shifts) {
            if (shift.finding >= m_report.findings.size())
                continue;
            const int count = m_lastEntryWithData - shift.entry + 1;
            std::string moved = count <= 1 ? "cette entrée, la dernière"
                                           : std::to_string(count) + " entrées (la " + std::to_string(shift.entry) +
                                                 "e et les suivantes, jusqu'à la fin du fichier)";
            m_report.findings[shift.finding].message = shift.before + moved + shift.after;
        }
    }

    void NotANumber(std::size_t field, std::uint64_t token, std::optional<std::uint64_t> shiftedBy)
    {
        const std::uint64_t line = LineOf(token);
        if (!m_report.refusal)
            m_report.refusal = Refusal{kInvalidNumber, platform::InOutMessage(kInvalidNumber), line, m_entry, kFields[field].name};
        std::string rest = m_trace.Bytes(token, Position());
        rest = rest.substr(0, rest.find(static_cast<char>(kCarriageReturn)));
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.pop_back();
        std::string message = "entier attendu pour " + Quote(kFields[field].name) + " " + EntryName() + ", trouvé " +
                              Quote(Shown(rest)) + " : " + WhyNotANumber(m_walk.LastToken(), token == 0);
        if (shiftedBy)
            message += " ; l'entrée est décalée par la ligne vide " + std::to_string(*shiftedBy);
        Add(line, Level::Error, std::move(message));
    }

    // Reads one entry field by field; false when a read failure ends the walk.
    bool WalkEntry()
    {
        const std::uint64_t entryStart = Position();
        EntryLines lines;
        lines.entry = m_entry;
        lines.line = LineOf(entryStart);
        std::size_t firstMissing = kFields.size();
        std::optional<std::uint64_t> shiftedBy;  // the blank line that shifted this entry
        for (std::size_t field = 0; field < kFields.size(); ++field) {
            const std::uint64_t start = Position();
            bool missing = false;
            if (kFields[field].kind == Kind::Integer) {
                if (!IntegerField(field, lines, missing, shiftedBy))
                    return false;
            } else {
                std::string& text = lines.lines[field];
                try {
                    missing = m_walk.EndOfFile();
                    platform::InOutCheck();
                    platform::ReadTextLine(m_walk, text);
                } catch (const EInOutError& error) {
                    ReadFailure(error, kFields[field].name);
                    return false;
                }
                Consumed(start, Position());
                if (!missing && field == kLibelle)
                    CheckLabel(LineOf(start), text);
            }
            if (missing)
                firstMissing = std::min(firstMissing, field);
        }

        lines.afterLastEntry = firstMissing == 0;
        if (firstMissing == 0) {
            const std::uint64_t from = LineOf(entryStart);
            const std::uint64_t to = LineOf(Position() == 0 ? 0 : Position() - 1);
            Add(from, Level::Warning,
                (to > from ? "lignes vides (jusqu'à la ligne " + std::to_string(to) + ")" : std::string("ligne vide")) +
                    " après la dernière entrée : vorla2 y lit une entrée de plus (entrée " + std::to_string(m_entry) +
                    "), aux codes 0 et aux textes vides");
        } else if (firstMissing + 1 < kFields.size()) {
            unsigned char byte = 0;
            const bool ctrlZ = m_trace.ByteAt(Position(), byte) && byte == TextFile::kCtrlZ;
            Add(LineOf(Position() == 0 ? 0 : Position() - 1), Level::Warning,
                "entrée " + std::to_string(m_entry) + " coupée par " +
                    (ctrlZ ? std::string("le Ctrl-Z") : std::string("la fin du fichier")) + " : " +
                    Quote(kFields[firstMissing].name) + " et les champs suivants manquent" +
                    ", que vorla2 lit comme 0 ou texte vide");
        }
        if (firstMissing != 0)
            m_lastEntryWithData = m_entry;
        // Only the last text missing is a last line that is empty and has no line end.
        m_lastLineWithoutLineEnd = firstMissing + 1 == kFields.size() ||
                                   (firstMissing == kFields.size() && !EndsWithLineEnd(entryStart, Position()));
        Count();
        if (m_observer)
            m_observer(lines);
        return true;
    }

    void CheckLabel(std::uint64_t line, const std::string& text)
    {
        const LabelMeasure measure = MeasureLabel(text);
        if (measure.invalidAt)
            Add(line, Level::Warning,
                "le " + Quote("libelle") + " " + EntryName() + " n'est pas de l'UTF-8 valide (octet " +
                    Hex(static_cast<unsigned char>(text[*measure.invalidAt]), 2) + " à l'octet " +
                    std::to_string(*measure.invalidAt + 1) + ") : le terminal le montrera mal");
        else if (measure.characters > kMaxLabelCharacters)
            Add(line, Level::Warning,
                "le " + Quote("libelle") + " " + EntryName() + " a " + std::to_string(measure.characters) +
                    " caractères, plus que " + std::to_string(kMaxLabelCharacters));
        if (text.empty())
            return;
        const auto [seen, first] = m_labels.try_emplace(std::hash<std::string>{}(measure.key), Seen{line, m_entry});
        if (!first)
            Add(line, Level::Warning,
                "le " + Quote("libelle") + " " + EntryName() + " est déjà celui de la ligne " +
                    std::to_string(seen->second.line) + " (entrée " + std::to_string(seen->second.entry) +
                    ") : chaque libellé doit être unique");
    }

    void CheckUniqueNumber(std::uint64_t line, std::int64_t held)
    {
        const auto [seen, first] = m_numbersSeen.try_emplace(held, Seen{line, m_entry});
        if (!first)
            Add(line, Level::Warning,
                Quote("entier8") + " vaut " + std::to_string(held) + " " + EntryName() + ", comme à la ligne " +
                    std::to_string(seen->second.line) + " (entrée " + std::to_string(seen->second.entry) +
                    ") : chaque numéro d'entrée doit être unique");
    }

    void Count()
    {
        const auto index = [](const std::optional<std::int32_t>& value, int last) {
            return value && *value >= 1 && *value <= last ? static_cast<std::size_t>(*value - 1)
                                                          : static_cast<std::size_t>(last);
        };
        ++m_report.table[index(m_numbers[kPartie], 4)][index(m_numbers[kSysteme], 9)];
    }

    struct Seen {
        std::uint64_t line;
        int entry;
    };
    struct Shift {
        std::size_t finding;
        int entry;
        std::string before, after;
    };

    Trace& m_trace;
    Report& m_report;
    const EntryObserver& m_observer;
    Trace::Reader m_walkReader{m_trace, 0};
    TextFile m_walk;
    int m_entry = 0;
    int m_lastEntryWithData = 0;
    bool m_lastLineWithoutLineEnd = false;
    unsigned char m_previousByte = 0;
    std::uint64_t m_loneCarriageReturns = 0;
    std::optional<std::uint64_t> m_firstLineOfLoneCarriageReturn;
    std::array<std::optional<std::int32_t>, 13> m_numbers{};
    std::unordered_map<std::size_t, Seen> m_labels;
    std::unordered_map<std::int64_t, Seen> m_numbersSeen;
    std::vector<Shift> m_shifts;
};

}  // namespace

Report Verify(const std::string& path, const EntryObserver& observer)
{
    Report report;
    const InputFile input(path);
    if (const int error = input.Error()) {
        report.refusal = Refusal{error, platform::InOutMessage(error), 0, 0, {}};
        report.errors = 1;
        report.findings.push_back({0, Level::Error,
                                   "vorla2 ne peut pas ouvrir ce fichier : " + Quote(platform::InOutMessage(error)) +
                                       " (code " + std::to_string(error) + ")"});
        return report;
    }
    report.opened = true;
    {
        Trace trace(input.Handle());
        Checker(trace, report, observer).Run();
    }
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return report;
}

}  // namespace verifier
