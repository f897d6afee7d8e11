#include "verifier/explanations.h"

#include "verifier/rules.h"
#include "verifier/unicode.h"

#include <algorithm>
#include <cctype>

namespace verifier {

namespace {
constexpr std::size_t kMaxShownBytes = 60;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

std::string Quote(std::string_view text) { return "« " + std::string(text) + " »"; }

std::string Hex(unsigned value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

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
        return "le fichier commence par une marque d'ordre des octets (BOM), que vorla2 lit comme "
               "le début du nombre";
    const auto hexPrefix = [](std::string_view t) -> std::size_t {
        if (!t.empty() && (t[0] == '$' || t[0] == 'x' || t[0] == 'X'))
            return 1;
        if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
            return 2;
        return 0;
    };
    std::string_view rest = token;
    const bool hasSign = !rest.empty() && (rest[0] == '+' || rest[0] == '-');
    if (hasSign)
        rest.remove_prefix(1);
    if (const std::size_t prefix = hexPrefix(rest)) {
        if (hasSign)
            return "pas de signe devant un nombre hexadécimal";
        const std::string_view digits = rest.substr(prefix);
        if (digits.empty())
            return "le préfixe hexadécimal " + Quote(rest.substr(0, prefix)) + " n'est suivi d'aucun chiffre";
        const auto bad = std::find_if_not(digits.begin(), digits.end(),
                                          [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        if (bad != digits.end()) {
            const auto at = static_cast<std::size_t>(bad - digits.begin());
            const std::size_t length = std::max<std::size_t>(unicode::CharacterLength(digits.substr(at)), 1);
            return Quote(Shown(digits.substr(at, length))) + " n'est pas un chiffre hexadécimal";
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
        return "la ligne doit tenir le nombre seul, ou le nombre, un blanc et un commentaire "
               "(« 1 » ou « 1 commentaire »)";
    return "un nombre décimal va de -2147483648 à 2147483647";
}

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

}  // namespace verifier
