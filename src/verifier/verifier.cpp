#include "verifier/verifier.h"

#include "platform/ioerror.h"
#include "platform/statements.h"
#include "platform/textfile.h"
#include "touslesorganes/etudie.h"
#include "touslesorganes/reference.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace verifier {

namespace {

using platform::EInOutError;
using platform::TextFile;

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr std::size_t kMaxTokenLength = 32;
constexpr std::size_t kMaxLabelCharacters = 76;
constexpr std::size_t kMaxShownBytes = 60;

enum class Kind { Integer, Text };

struct Field {
    const char* name;
    Kind kind;
};

// The thirteen lines of an entry, in the order LireEtudie reads them.
constexpr std::array<Field, 13> kFields = {{
    {"partie", Kind::Integer},
    {"systeme", Kind::Integer},
    {"etude", Kind::Integer},
    {"libelle", Kind::Text},
    {"texte5", Kind::Text},
    {"texte6", Kind::Text},
    {"etudeorganique", Kind::Integer},
    {"entier8", Kind::Integer},
    {"texte9", Kind::Text},
    {"texte10", Kind::Text},
    {"texte11", Kind::Text},
    {"texte12", Kind::Text},
    {"texte13", Kind::Text},
}};
constexpr std::size_t kPartie = 0, kSysteme = 1, kEtude = 2, kLibelle = 3, kEtudeOrganique = 6,
                      kEntier8 = 7;

std::string Quote(std::string_view text) { return "« " + std::string(text) + " »"; }

std::string Hex(unsigned value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

// Length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

// Bytes that a terminal would not show as they are get written as \xNN.
std::string Shown(std::string_view text)
{
    std::string shown;
    std::size_t at = 0;
    while (at < text.size()) {
        if (shown.size() >= kMaxShownBytes) {
            shown += "…";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = Utf8SequenceLength(text, at);
        const bool byteOrderMark = text.substr(at, 3) == "\xEF\xBB\xBF";
        if (length == 0 || byte < 32 || byte == 127 || byteOrderMark) {
            const std::size_t count = byteOrderMark ? 3 : 1;
            for (std::size_t i = 0; i < count; ++i)
                shown += "\\x" + Hex(static_cast<unsigned char>(text[at + i]), 2);
            at += count;
        } else {
            shown.append(text.substr(at, length));
            at += length;
        }
    }
    return shown;
}

// Why read integer refused the token, in the terms of the integer syntax.
std::string WhyNotANumber(std::string_view token, bool atFileStart)
{
    if (atFileStart && token.starts_with("\xEF\xBB\xBF"))
        return "le fichier commence par une marque d'ordre des octets (BOM), que vorla2 lit comme "
               "le début du nombre";
    const auto isHexPrefix = [](std::string_view t) -> std::size_t {
        if (!t.empty() && (t[0] == '$' || t[0] == 'x' || t[0] == 'X'))
            return 1;
        if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
            return 2;
        return 0;
    };
    std::string_view rest = token;
    const bool signed_ = !rest.empty() && (rest[0] == '+' || rest[0] == '-');
    if (signed_)
        rest.remove_prefix(1);
    if (const std::size_t prefix = isHexPrefix(rest)) {
        if (signed_)
            return "pas de signe devant un nombre hexadécimal";
        const std::string_view digits = rest.substr(prefix);
        if (digits.empty())
            return "le préfixe hexadécimal " + Quote(rest.substr(0, prefix)) + " n'est suivi d'aucun chiffre";
        const auto bad = std::find_if_not(digits.begin(), digits.end(),
                                          [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        if (bad != digits.end()) {
            const auto at = static_cast<std::size_t>(bad - digits.begin());
            return Quote(Shown(digits.substr(at, std::max<std::size_t>(Utf8SequenceLength(digits, at), 1)))) +
                   " n'est pas un chiffre hexadécimal";
        }
        return "un nombre hexadécimal va au plus jusqu'à FFFFFFFF";
    }
    if (rest.empty())
        return "un signe sans chiffre après lui";
    const auto firstNonDigit =
        std::find_if_not(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (firstNonDigit == rest.begin())
        return "ce n'est pas un nombre (décimal, ou hexadécimal après $, x ou 0x)";
    if (firstNonDigit != rest.end())
        return "un blanc doit séparer le nombre de ce qui le suit";
    return "un nombre décimal va de -2147483648 à 2147483647";
}

// What the listing shows, and for which answers, when a code is outside its set.
std::string OutsideItsSet(std::size_t field, std::int64_t held)
{
    switch (field) {
    case kPartie:
        return std::string("hors des codes 1 à 4 : la liste ne montre pas de partie du corps pour "
                           "cette entrée, qui ne sort qu'") +
               (held == 5 ? "aux réponses 0 et 5" : "à la réponse 0 (tout le corps)");
    case kSysteme:
        return "hors des codes 1 à 9 : la liste ne montre pas de système pour cette entrée, qui ne "
               "sort qu'à la réponse 0 (tous les systèmes)";
    default:
        return "hors des codes 0 et 1 : la liste ne montre pas de sorte d'étude pour " +
               std::string(field == kEtude ? "« etude »" : "« etudeorganique »") +
               ", et l'entrée ne sort qu'à la réponse 2";
    }
}

bool InItsSet(std::size_t field, std::int64_t held)
{
    switch (field) {
    case kPartie:
        return held >= 1 && held <= 4;
    case kSysteme:
        return held >= 1 && held <= 9;
    case kEtude:
    case kEtudeOrganique:
        return held == 0 || held == 1;
    default:
        return true;
    }
}

// What vorla2 keeps of a number read into the field: the 16-bit fields keep its low 16 bits,
// with the types of the record.
std::int64_t Held(std::size_t field, std::int32_t value)
{
    touslesorganes::etudie e;
    switch (field) {
    case kEtude:
        return e.etude = static_cast<decltype(e.etude)>(value);
    case kEtudeOrganique:
        return e.etudeorganique = static_cast<decltype(e.etudeorganique)>(value);
    case kEntier8:
        return e.entier8 = static_cast<decltype(e.entier8)>(value);
    default:
        return value;
    }
}

// The raw bytes of the file, with its lines found as the text-file layer ends them.
class RawFile {
public:
    explicit RawFile(std::string bytes) : m_bytes(std::move(bytes))
    {
        m_dataEnd = std::min(m_bytes.find(static_cast<char>(TextFile::kCtrlZ)), m_bytes.size());
        m_lineStarts.push_back(0);
        for (std::size_t i = 0; i < m_dataEnd; ++i) {
            if (Byte(i) != kCarriageReturn)
                continue;
            if (i + 1 < m_dataEnd && Byte(i + 1) == kLineFeed)
                ++i;
            m_lineStarts.push_back(i + 1);
        }
    }

    const std::string& Bytes() const { return m_bytes; }
    // The end of data: the physical end, or the first Ctrl-Z.
    std::size_t DataEnd() const { return m_dataEnd; }
    unsigned char Byte(std::size_t at) const { return static_cast<unsigned char>(m_bytes[at]); }

    // The line holding the byte at `offset`; a line end belongs to the line it ends.
    int LineOf(std::uint64_t offset) const
    {
        return static_cast<int>(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) -
                                m_lineStarts.begin());
    }
    int LastLine() const { return LineOf(m_dataEnd == 0 ? 0 : m_dataEnd - 1); }

    // Where read integer's token starts when it begins at `from`: blanks skipped, across lines.
    std::size_t TokenStart(std::size_t from) const
    {
        while (from < m_dataEnd && Byte(from) <= 32)
            ++from;
        return from;
    }
    std::string_view Token(std::size_t start) const
    {
        std::size_t end = start;
        while (end < m_dataEnd && end - start < kMaxTokenLength && Byte(end) > 32)
            ++end;
        return std::string_view(m_bytes).substr(start, end - start);
    }
    // From `start` to the line end, trailing blanks dropped.
    std::string_view RestOfLine(std::size_t start) const
    {
        std::size_t end = start;
        while (end < m_dataEnd && Byte(end) != kCarriageReturn)
            ++end;
        while (end > start && (Byte(end - 1) == ' ' || Byte(end - 1) == '\t'))
            --end;
        return std::string_view(m_bytes).substr(start, end - start);
    }

private:
    std::string m_bytes;
    std::size_t m_dataEnd = 0;
    std::vector<std::size_t> m_lineStarts;  // offset of the first byte of each line
};

class Checker {
public:
    Checker(const std::string& path, Report& report) : m_path(path), m_report(report) {}

    void Run()
    {
        // vorla2's own reading, as its validation pass does it: the verdict comes from here.
        m_verdictFile.Bind(m_path);
        try {
            platform::OpenForReadingChecked(m_verdictFile);
        } catch (const EInOutError& error) {
            m_report.refusal = Refusal{error.ErrorCode(), error.Message(), 0, 0, {}};
            Add(0, Level::Error,
                "vorla2 ne peut pas ouvrir ce fichier : " + Quote(error.Message()) + " (code " +
                    std::to_string(error.ErrorCode()) + ")");
            return;
        }
        m_report.opened = true;

        std::ifstream in(m_path, std::ios::binary);
        m_raw = RawFile(std::string(std::istreambuf_iterator<char>(in), {}));
        CheckBytes();

        // The same statements again, one field at a time, to know which line holds which field.
        m_walkFile.Bind(m_path);
        try {
            platform::OpenForReadingChecked(m_walkFile);
        } catch (const EInOutError& error) {
            ReadFailure(error);
            return;
        }
        Walk();
    }

private:
    void Add(int line, Level level, std::string message)
    {
        m_report.findings.push_back({line, level, std::move(message)});
    }
    void Internal(const std::string& what) { Add(0, Level::Error, "erreur interne du vérificateur : " + what); }
    std::string EntryName() const { return "(entrée " + std::to_string(m_entry) + ")"; }

    void CheckBytes()
    {
        const std::string& bytes = m_raw.Bytes();
        if (bytes.starts_with("\xEF\xBB\xBF"))
            Add(1, Level::Warning,
                "le fichier commence par une marque d'ordre des octets (BOM) : vorla2 refuse alors le "
                "premier nombre ; enregistrez le fichier sans BOM");

        int lastLine = 0, count = 0;
        const auto flush = [&] {
            if (count == 0)
                return;
            std::string message = "LF seul en fin de ligne : vorla2 ne le prend pas pour une fin de ligne et "
                                  "lit la suite comme la même ligne ; terminez les lignes par CR LF";
            if (count > 1)
                message += " (" + std::to_string(count) + " LF seuls dans cette ligne)";
            Add(lastLine, Level::Warning, std::move(message));
        };
        for (std::size_t i = 0; i < m_raw.DataEnd(); ++i) {
            if (m_raw.Byte(i) != kLineFeed || (i > 0 && m_raw.Byte(i - 1) == kCarriageReturn))
                continue;
            const int line = m_raw.LineOf(i);
            if (line != lastLine) {
                flush();
                lastLine = line;
                count = 0;
            }
            ++count;
        }
        flush();

        const std::size_t end = m_raw.DataEnd();
        if (end + 1 < bytes.size())
            Add(m_raw.LineOf(end), Level::Warning,
                "Ctrl-Z (octet 1A) : vorla2 s'arrête là et ne lit jamais les " +
                    std::to_string(bytes.size() - end - 1) + " octets qui le suivent");
    }

    void Walk()
    {
        for (;;) {
            bool verdictAtEnd = false;
            if (!m_report.refusal) {
                try {
                    verdictAtEnd = platform::EndOfFileChecked(m_verdictFile);
                } catch (const EInOutError& error) {
                    Refuse(error);
                }
            }
            bool atEnd = false;
            try {
                atEnd = platform::EndOfFileChecked(m_walkFile);
            } catch (const EInOutError& error) {
                ReadFailure(error);
                return;
            }
            if (!m_report.refusal && verdictAtEnd != atEnd) {
                Internal("la fin du fichier n'est pas vue au même endroit");
                return;
            }
            if (atEnd)
                return;

            ++m_entry;
            ++m_report.entries;
            bool verdictRead = false;
            if (!m_report.refusal) {
                try {
                    touslesorganes::LireEtudie(m_verdictFile, m_verdictEntry);
                    verdictRead = true;
                } catch (const EInOutError& error) {
                    Refuse(error);
                }
            }
            if (!WalkEntry())
                return;
            if (verdictRead && !SameEntry()) {
                Internal("l'entrée " + std::to_string(m_entry) + " n'est pas lue comme vorla2 la lit");
                return;
            }
        }
    }

    void Refuse(const EInOutError& error)
    {
        const std::uint64_t at = m_verdictFile.Position();
        m_report.refusal = Refusal{error.ErrorCode(), error.Message(), m_raw.LineOf(at == 0 ? 0 : at - 1), m_entry, {}};
        m_refusedAt = at;
    }

    void ReadFailure(const EInOutError& error)
    {
        Add(m_raw.LineOf(m_walkFile.Position()), Level::Error,
            "lecture impossible " + EntryName() + " : " + Quote(error.Message()) + " (code " +
                std::to_string(error.ErrorCode()) + ")");
        if (!m_report.refusal)
            m_report.refusal = Refusal{error.ErrorCode(), error.Message(), m_raw.LineOf(m_walkFile.Position()), m_entry, {}};
    }

    // Reads one entry field by field; false when a read failure ends the walk.
    bool WalkEntry()
    {
        const std::uint64_t entryStart = m_walkFile.Position();
        std::size_t firstMissing = kFields.size();
        int shiftedBy = 0;  // the blank line that shifted this entry
        bool failedHere = false;
        for (std::size_t field = 0; field < kFields.size(); ++field) {
            const char* name = kFields[field].name;
            const std::uint64_t start = m_walkFile.Position();
            if (kFields[field].kind == Kind::Text) {
                std::string& text = m_texts[field];
                try {
                    platform::ReadTextLine(m_walkFile, text);
                } catch (const EInOutError& error) {
                    ReadFailure(error);
                    return false;
                }
                if (start >= m_raw.DataEnd()) {
                    firstMissing = std::min(firstMissing, field);
                    continue;
                }
                if (field == kLibelle)
                    CheckLabel(m_raw.LineOf(start), text);
                continue;
            }

            const std::size_t tokenStart = m_raw.TokenStart(static_cast<std::size_t>(start));
            std::int32_t value = 0;
            try {
                value = platform::ReadIntegerLine(m_walkFile);
            } catch (const EInOutError& error) {
                if (error.ErrorCode() != 106) {
                    ReadFailure(error);
                    return false;
                }
                m_numbers[field] = 0;
                NotANumber(field, tokenStart, shiftedBy);
                if (m_report.refusal && m_report.refusal->entry == m_entry && !failedHere) {
                    failedHere = true;
                    if (m_report.refusal->field.empty())
                        m_report.refusal->field = name;
                    if (m_refusedAt != m_walkFile.Position()) {
                        Internal("vorla2 s'arrête ailleurs dans l'entrée " + std::to_string(m_entry));
                        return false;
                    }
                }
                continue;
            }
            m_numbers[field] = value;
            if (tokenStart >= m_raw.DataEnd()) {
                firstMissing = std::min(firstMissing, field);
                continue;
            }
            const int line = m_raw.LineOf(tokenStart);
            const int startLine = m_raw.LineOf(start);
            if (line > startLine) {
                if (field != kPartie)
                    shiftedBy = startLine;
                std::string message = (line - startLine == 1 ? "ligne vide" : "lignes vides jusqu'à la ligne " +
                                                                                  std::to_string(line - 1)) +
                                      " là où vorla2 attend l'entier " + Quote(name) + " " + EntryName() +
                                      " : il prend le nombre de la ligne " + std::to_string(line);
                if (field != kPartie)
                    message += ", et chaque champ suivant de l'entrée se lit une ligne plus bas";
                Add(startLine, Level::Warning, std::move(message));
            }
            const std::int64_t held = Held(field, value);
            if (held != value)
                Add(line, Level::Warning,
                    Quote(name) + " vaut " + std::to_string(value) + " " + EntryName() +
                        ", que son champ de 16 bits garde comme " + std::to_string(held));
            if (!InItsSet(field, held))
                Add(line, Level::Warning,
                    Quote(name) + " vaut " + std::to_string(held) + " " + EntryName() + ", " +
                        OutsideItsSet(field, held));
        }
        if (m_report.refusal && m_report.refusal->entry == m_entry && !failedHere) {
            Internal("vorla2 refuse l'entrée " + std::to_string(m_entry) + " qui se lit ici sans erreur");
            return false;
        }

        if (firstMissing == 0) {
            const int from = m_raw.LineOf(entryStart);
            const int to = m_raw.LastLine();
            Add(from, Level::Warning,
                (to > from ? "lignes vides (jusqu'à la ligne " + std::to_string(to) + ")" : std::string("ligne vide")) +
                    " après la dernière entrée : vorla2 y lit une entrée de plus (entrée " +
                    std::to_string(m_entry) + "), aux codes 0 et aux textes vides");
        } else if (firstMissing + 1 < kFields.size()) {
            // Only the last text missing is a last line that is empty and has no line end:
            // the same bytes, and the same entry, as the complete one.
            const bool ctrlZ = m_raw.DataEnd() < m_raw.Bytes().size();
            Add(m_raw.LastLine(), Level::Warning,
                "entrée " + std::to_string(m_entry) + " coupée par " +
                    (ctrlZ ? std::string("le Ctrl-Z") : std::string("la fin du fichier")) + " : " +
                    Quote(kFields[firstMissing].name) + " et les champs suivants manquent" +
                    ", que vorla2 lit comme 0 ou texte vide");
        }
        Count();
        return true;
    }

    void NotANumber(std::size_t field, std::size_t tokenStart, int shiftedBy)
    {
        const std::string_view token = m_raw.Token(tokenStart);
        std::string message = "entier attendu pour " + Quote(kFields[field].name) + " " + EntryName() +
                              ", trouvé " + Quote(Shown(m_raw.RestOfLine(tokenStart))) + " : " +
                              WhyNotANumber(token, tokenStart == 0);
        if (shiftedBy != 0)
            message += " ; l'entrée est décalée par la ligne vide " + std::to_string(shiftedBy);
        Add(m_raw.LineOf(tokenStart), Level::Error, std::move(message));
    }

    void CheckLabel(int line, const std::string& text)
    {
        std::size_t characters = 0;
        std::optional<std::size_t> invalidAt;
        for (std::size_t at = 0; at < text.size(); ++characters) {
            const std::size_t length = Utf8SequenceLength(text, at);
            if (length == 0 && !invalidAt)
                invalidAt = at;
            at += std::max<std::size_t>(length, 1);
        }
        if (invalidAt)
            Add(line, Level::Warning,
                "le " + Quote("libelle") + " " + EntryName() + " n'est pas de l'UTF-8 valide (octet " +
                    Hex(static_cast<unsigned char>(text[*invalidAt]), 2) + " à l'octet " +
                    std::to_string(*invalidAt + 1) + ") : le terminal le montrera mal");
        if (characters > kMaxLabelCharacters)
            Add(line, Level::Warning,
                "le " + Quote("libelle") + " " + EntryName() + " a " + std::to_string(characters) +
                    " caractères, plus que " + std::to_string(kMaxLabelCharacters));
    }

    void Count()
    {
        const std::int32_t partie = m_numbers[kPartie], systeme = m_numbers[kSysteme];
        const std::size_t row = partie >= 1 && partie <= 4 ? static_cast<std::size_t>(partie - 1) : 4;
        const std::size_t column = systeme >= 1 && systeme <= 9 ? static_cast<std::size_t>(systeme - 1) : 9;
        ++m_report.table[row][column];
    }

    bool SameEntry() const
    {
        const touslesorganes::etudie& e = m_verdictEntry;
        return e.partie == Held(kPartie, m_numbers[kPartie]) && e.systeme == Held(kSysteme, m_numbers[kSysteme]) &&
               e.etude == Held(kEtude, m_numbers[kEtude]) &&
               e.etudeorganique == Held(kEtudeOrganique, m_numbers[kEtudeOrganique]) &&
               e.entier8 == Held(kEntier8, m_numbers[kEntier8]) && e.libelle == m_texts[3] &&
               e.texte5 == m_texts[4] && e.texte6 == m_texts[5] && e.texte9 == m_texts[8] &&
               e.texte10 == m_texts[9] && e.texte11 == m_texts[10] && e.texte12 == m_texts[11] &&
               e.texte13 == m_texts[12];
    }

    const std::string& m_path;
    Report& m_report;
    RawFile m_raw{std::string()};
    TextFile m_verdictFile;
    TextFile m_walkFile;
    touslesorganes::etudie m_verdictEntry;
    std::uint64_t m_refusedAt = 0;
    int m_entry = 0;
    std::array<std::int32_t, 13> m_numbers{};
    std::array<std::string, 13> m_texts;
};

std::string Plural(int count, const char* word)
{
    return std::to_string(count) + " " + word + (count > 1 ? "s" : "");
}

}  // namespace

Report Verify(const std::string& path)
{
    Report report;
    Checker(path, report).Run();
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return report;
}

int ExitStatus(const Report& report)
{
    if (report.refusal || !report.opened)
        return 2;
    const bool anyError = std::any_of(report.findings.begin(), report.findings.end(),
                                      [](const Finding& f) { return f.level == Level::Error; });
    if (anyError)
        return 2;
    return report.findings.empty() ? 0 : 1;
}

std::string Format(const std::string& name, const Report& report)
{
    std::ostringstream out;
    int errors = 0, warnings = 0;
    for (const Finding& finding : report.findings) {
        out << name << ':';
        if (finding.line > 0)
            out << finding.line << ':';
        out << (finding.level == Level::Error ? " erreur : " : " avertissement : ") << finding.message << '\n';
        ++(finding.level == Level::Error ? errors : warnings);
    }
    if (!report.opened)
        return out.str();

    if (!report.findings.empty())
        out << '\n';
    out << name << " : " << Plural(report.entries, "entrée") << ", " << Plural(errors, "erreur") << ", "
        << Plural(warnings, "avertissement") << ".\n";
    if (report.refusal) {
        const Refusal& r = *report.refusal;
        out << "vorla2 refuse ce fichier : " << Quote(r.message) << " (code " << r.code << ") à la ligne " << r.line;
        if (!r.field.empty())
            out << ", " << Quote(r.field);
        out << " de l'entrée " << r.entry << ".\n";
    } else {
        out << "vorla2 lit ce fichier sans erreur.\n";
    }

    static const char* const kRows[] = {"1 tete", "2 bras", "3 corps", "4 jambes", "autres", "total"};
    const auto cell = [&](int count) {
        std::string text = count == 0 ? "-" : std::to_string(count);
        return std::string(text.size() < 6 ? 6 - text.size() : 0, ' ') + text;
    };
    out << "\nEntrées par partie du corps (lignes) et par système (colonnes) :\n";
    out << "partie \\ systeme";
    for (int column = 1; column <= 9; ++column)
        out << cell(column);
    out << "  autres   total\n";
    std::array<int, 11> totals{};
    for (std::size_t row = 0; row <= 5; ++row) {
        std::string label = kRows[row];
        out << label << std::string(16 - label.size(), ' ');
        int rowTotal = 0;
        for (std::size_t column = 0; column < 10; ++column) {
            const int count = row < 5 ? report.table[row][column] : totals[column];
            if (row < 5)
                totals[column] += count;
            rowTotal += count;
            out << (column == 9 ? "  " : "") << cell(count);
        }
        out << "  " << cell(rowTotal) << '\n';
    }
    return out.str();
}

}  // namespace verifier
