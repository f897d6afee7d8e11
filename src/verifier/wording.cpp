#include "verifier/wording.h"

#include "verifier/unicode.h"

#include "platform/integersyntax.h"
#include "touslesorganes/entryformat.h"

#include <algorithm>

namespace verifier {

namespace {

using platform::IntegerRefusal;
using touslesorganes::kByteOrderMark;

constexpr std::size_t kMaxShownBytes = 60;

// How to give a file CR LF line ends.
constexpr const char* kConvertLineFeeds =
    "convertissez le fichier avec « unix2dos FICHIER » (paquet Debian dos2unix), ou terminez les lignes par CR LF";
constexpr const char* kConvertCarriageReturns =
    "convertissez le fichier avec « mac2unix FICHIER » puis « unix2dos FICHIER » (paquet Debian dos2unix)";

std::string Hex(unsigned value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

std::string EntryName(int entry) { return "(entrée " + std::to_string(entry) + ")"; }

std::string Named(const Field* field) { return Quote(field->name); }

std::string WhereSeen(const FirstSeen& first)
{
    return std::to_string(first.line) + " (entrée " + std::to_string(first.entry) + ")";
}

std::string Words(const Unopenable& f)
{
    return "vorla2 ne peut pas ouvrir ce fichier : " + Quote(f.message) + " (code " + std::to_string(f.code) + ")";
}

std::string Words(const LoneLineFeed& f)
{
    std::string message = "LF seul en fin de ligne : vorla2 ne le prend pas pour une fin de ligne";
    if (f.lastLine > f.firstLine)
        message += ", et lit les lignes " + std::to_string(f.firstLine) + " à " + std::to_string(f.lastLine) +
                   " comme une seule";
    return message + " ; " + kConvertLineFeeds;
}

std::string Words(const LoneCarriageReturns& f)
{
    std::string message = "CR seul en fin de ligne";
    if (f.count > 1)
        message += " (" + std::to_string(f.count) + " lignes, la première ici)";
    return message + " : vorla2 le lit comme CR LF, mais vorla2-table écrit CR LF à la fin de chaque ligne ; " +
           kConvertCarriageReturns;
}

std::string Words(const CtrlZ& f)
{
    if (f.bytesAfter > kMaxCountedAfterCtrlZ)
        return "Ctrl-Z (octet 1A) : vorla2 s'arrête là et ne lit jamais les octets qui le suivent (plus de " +
               std::to_string(kMaxCountedAfterCtrlZ) + ", non comptés au-delà)";
    if (f.bytesAfter > 0)
        return "Ctrl-Z (octet 1A) : vorla2 s'arrête là et ne lit jamais les " + std::to_string(f.bytesAfter) +
               " octets qui le suivent";
    return "Ctrl-Z (octet 1A) à la fin du fichier : vorla2 s'arrête là sans rien perdre, mais vorla2-table ne "
           "l'écrit pas ; ôtez-le";
}

std::string Words(const LastLineWithoutLineEnd& f)
{
    return "la dernière ligne (« texte13 » de l'entrée " + std::to_string(f.entry) +
           ") n'a pas de fin de ligne : vorla2 la lit quand même, mais vorla2-table écrit CR LF à la fin de chaque "
           "ligne ; terminez-la par CR LF";
}

std::string Words(const Unreadable& f)
{
    std::string where = f.entry == 0 ? std::string() : " " + EntryName(f.entry);
    if (!f.field.empty())
        where = " de " + Quote(f.field) + where;
    return "lecture impossible" + where + " : " + Quote(f.message) + " (code " + std::to_string(f.code) + ")";
}

std::string Words(const Truncated& f)
{
    return Named(f.field) + " vaut " + std::to_string(f.value) + " " + EntryName(f.entry) +
           ", que son champ de " + std::to_string(f.field->storedBits) + " bits garde comme " + std::to_string(f.held);
}

// The codes the listing names for the field: "1 à 4", "0 et 1".
std::string NamedCodes(const Field& field)
{
    const std::int64_t first = field.firstCode, last = first + static_cast<std::int64_t>(field.codeNames.size()) - 1;
    return std::to_string(first) + (last == first + 1 ? " et " : " à ") + std::to_string(last);
}

// The answers that list an entry whose field holds `held`: the one for all, and the code itself
// when the question takes it.
std::string ListingAnswers(const Field& field, std::int64_t held)
{
    const touslesorganes::Answers& answers = *field.answers;
    const std::string all = std::to_string(answers.all);
    if (held != answers.all && held >= answers.first && held <= answers.last)
        return "aux réponses " + all + " et " + std::to_string(held);
    if (&field == &touslesorganes::kPartie)
        return "à la réponse " + all + " (tout le corps)";
    if (&field == &touslesorganes::kSysteme)
        return "à la réponse " + all + " (tous les systèmes)";
    return "à la réponse " + all;
}

// What the listing shows, and for which answers, when a code is outside its set.
std::string Words(const OutsideItsSet& f)
{
    const std::string shown = "hors des codes " + NamedCodes(*f.field) + " : la liste ne montre pas de ";
    const std::string answers = ListingAnswers(*f.field, f.held);
    std::string why;
    if (f.field == &touslesorganes::kPartie)
        why = shown + "partie du corps pour cette entrée, qui ne sort qu'" + answers;
    else if (f.field == &touslesorganes::kSysteme)
        why = shown + "système pour cette entrée, qui ne sort qu'" + answers;
    else
        why = shown + "sorte d'étude pour " + Named(f.field) + ", et l'entrée ne sort qu'" + answers;
    return Named(f.field) + " vaut " + std::to_string(f.held) + " " + EntryName(f.entry) + ", " + why;
}

std::string Words(const NumberCut& f)
{
    return Named(f.field) + " " + EntryName(f.entry) + " : vorla2 ne lit que les 32 premiers caractères du nombre, "
           "soit " + std::to_string(f.read) + ", et saute le reste de la ligne (" + Quote(Shown(f.rest)) +
           ") ; écrivez le nombre en 32 caractères au plus, suivi d'un blanc avant tout commentaire";
}

// The control characters' usual names, for the author to find them in an editor.
std::string ControlName(std::uint32_t code)
{
    static const char* const kNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
        "VT", "FF", "CR", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC",
        "FS", "GS", "RS", "US"};
    return code < 32 ? kNames[code] : code == 0x7F ? "DEL" : code == 0x9B ? "CSI" : "C1";
}

std::string Words(const ControlCharacter& f)
{
    std::string message = Named(f.field) + " " + EntryName(f.entry) + " tient un caractère de contrôle (" +
                          (f.code >= 0x80 && !f.raw ? "U+00" : "octet ") + Hex(f.code, 2) + ", " + ControlName(f.code) + ") à l'octet " + std::to_string(f.at + 1);
    if (f.count > 1)
        message += ", et " + std::to_string(f.count - 1) + " autre" + (f.count > 2 ? "s" : "");
    return message + " : vorla2 l'écrit tel quel, et le terminal peut y obéir (effacer l'écran, changer son titre) ; ôtez-le";
}

std::string Words(const RepeatedNumber& f)
{
    return Quote("entier8") + " vaut " + std::to_string(f.held) + " " + EntryName(f.entry) + ", comme à la ligne " +
           WhereSeen(f.first) + " : chaque numéro d'entrée doit être unique";
}

std::string Words(const BlankLineSkipped& f)
{
    std::string message = (f.numberLine - f.line == 1 ? std::string("ligne vide")
                                                       : "lignes vides jusqu'à la ligne " + std::to_string(f.numberLine - 1)) +
                          " là où vorla2 attend l'entier " + Named(f.field) + " " + EntryName(f.entry) +
                          " : il prend le nombre de la ligne " + std::to_string(f.numberLine);
    if (f.field != &touslesorganes::kPartie)
        message += ", et chaque champ suivant de l'entrée se lit une ligne plus bas";
    return message;
}

std::string Words(const BlankLineHoldingItsNumber& f)
{
    const std::string moved = f.entriesMoved <= 1
                                  ? "cette entrée, la dernière"
                                  : std::to_string(f.entriesMoved) + " entrées (la " + std::to_string(f.entry) +
                                        "e et les suivantes, jusqu'à la fin du fichier)";
    return "ligne vide à la place de l'entier " + Named(f.field) + " " + EntryName(f.entry) +
           " : vorla2 prend le nombre de la ligne " + std::to_string(f.numberLine) +
           " et lit toute la suite une ligne plus haut, ce qui décale " + moved +
           " ; vorla2 refuse alors le fichier à la ligne " + std::to_string(f.stop.line) + " (" + Quote(f.stop.field) +
           " de l'entrée " + std::to_string(f.stop.entry) + ", " + Quote(f.stop.message) +
           "). Écrivez le nombre sur cette ligne : la suite est vérifiée comme s'il y était";
}

std::string Words(const NotANumber& f)
{
    std::string message = "entier attendu pour " + Named(f.field) + " " + EntryName(f.entry) + ", trouvé " +
                          Quote(Shown(f.found)) + " : " + WhyNotANumber(f.token, f.atFileStart);
    if (f.shiftedBy)
        message += " ; l'entrée est décalée par la ligne vide " + std::to_string(*f.shiftedBy);
    return message;
}

std::string Words(const LabelNotUtf8& f)
{
    return "le " + Quote("libelle") + " " + EntryName(f.entry) + " n'est pas de l'UTF-8 valide (octet " + Hex(f.byte, 2) +
           " à l'octet " + std::to_string(f.at + 1) + ") : le terminal le montrera mal";
}

std::string Words(const LabelTooLong& f)
{
    return "le " + Quote("libelle") + " " + EntryName(f.entry) + " a " + std::to_string(f.characters) +
           " caractères, plus que " + std::to_string(touslesorganes::kMaxLabelCharacters);
}

std::string Words(const RepeatedLabel& f)
{
    return "le " + Quote("libelle") + " " + EntryName(f.entry) + " est déjà celui de la ligne " + WhereSeen(f.first) +
           " : chaque libellé doit être unique";
}

std::string Words(const BlankLinesAfterLastEntry& f)
{
    return (f.lastLine > f.line ? "lignes vides (jusqu'à la ligne " + std::to_string(f.lastLine) + ")"
                                : std::string("ligne vide")) +
           " après la dernière entrée : vorla2 y lit une entrée de plus (entrée " + std::to_string(f.entry) +
           "), aux codes 0 et aux textes vides";
}

std::string Words(const EntryCutShort& f)
{
    return "entrée " + std::to_string(f.entry) + " coupée par " +
           (f.byCtrlZ ? std::string("le Ctrl-Z") : std::string("la fin du fichier")) + " : " + Named(f.firstMissing) +
           " et les champs suivants manquent, que vorla2 lit comme 0 ou texte vide";
}

}  // namespace

std::string Quote(std::string_view text) { return "« " + std::string(text) + " »"; }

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
        const std::size_t length = unicode::CharacterLength(text.substr(at));
        const bool byteOrderMark = text.substr(at).starts_with(kByteOrderMark);
        if (length == 0 || byte < 32 || byte == 127 || byteOrderMark) {
            const std::size_t count = byteOrderMark ? kByteOrderMark.size() : 1;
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

std::string WhyNotANumber(std::string_view token, bool atFileStart)
{
    if (atFileStart && token.starts_with(kByteOrderMark))
        return "le fichier commence par une marque d'ordre des octets (BOM), que vorla2 lit comme le début du nombre ; "
               "enregistrez le fichier sans BOM";
    const platform::ParsedInteger parsed = platform::ParseInteger(token);
    switch (parsed.refusal) {
    case IntegerRefusal::SignBeforeHexadecimal:
        return "pas de signe devant un nombre hexadécimal";
    case IntegerRefusal::HexadecimalPrefixAlone:
        return "le préfixe hexadécimal " + Quote(token) + " n'est suivi d'aucun chiffre";
    case IntegerRefusal::NotAHexadecimalDigit: {
        const std::string_view rest = token.substr(parsed.at);
        const std::size_t length = std::max<std::size_t>(unicode::CharacterLength(rest), 1);
        return Quote(Shown(rest.substr(0, length))) + " n'est pas un chiffre hexadécimal";
    }
    case IntegerRefusal::HexadecimalTooLarge:
        return "un nombre hexadécimal va au plus jusqu'à FFFFFFFF";
    case IntegerRefusal::SignAlone:
        return "un signe sans chiffre après lui";
    case IntegerRefusal::NotADigit:
        return "ce n'est pas un nombre (décimal, ou hexadécimal après $, x ou 0x)";
    case IntegerRefusal::TextAfterTheDigits:
        return "la ligne doit tenir le nombre seul, ou le nombre, un blanc et un commentaire (« 1 » ou « 1 commentaire »)";
    case IntegerRefusal::DecimalOutOfRange:
        return "un nombre décimal va de -2147483648 à 2147483647";
    case IntegerRefusal::None:
        break;
    }
    return {};
}

std::string_view LevelWord(Level level) { return level == Level::Error ? "erreur" : "avertissement"; }

std::string Words(const FaultKind& kind)
{
    return std::visit([](const auto& fault) { return Words(fault); }, kind);
}

}  // namespace verifier
