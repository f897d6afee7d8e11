#include "verifier/label.h"

#include "verifier/unicode.h"

#include <cstdint>
#include <optional>

namespace verifier {

namespace {

// Characters that are their own NFC form and, each alone, one grapheme cluster whatever
// surrounds them: everything before the combining marks (U+0300), and the punctuation and the
// euro sign French text uses (’ « … » – —, the narrow no-break space), none of them a mark,
// a joiner or a singleton NFC replaces.
bool StandsAlone(std::uint32_t code)
{
    return code < 0x300 || (code >= 0x2010 && code <= 0x2027) || (code >= 0x202F && code <= 0x203A) || code == 0x20AC;
}

// The characters of a label made only of such characters, in one pass; none for any other
// label, valid UTF-8 or not, which is measured in full.
std::optional<std::size_t> CountStandingAlone(std::string_view label)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < label.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(label[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : 0;
        if (length == 0 || at + length > label.size())
            return std::nullopt;
        std::uint32_t code = lead & (length == 2 ? 0x1F : 0x0F);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(label[at + i]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = code << 6 | (next & 0x3F);
        }
        // Overlong three-byte forms and surrogates never reach here: they are not standing alone.
        if (!StandsAlone(code) || (length == 3 && code < 0x800))
            return std::nullopt;
        at += length;
    }
    return characters;
}

}  // namespace

LabelMeasure MeasureLabel(std::string_view label)
{
    LabelMeasure measure;
    // Nearly every French label is told in this one pass, without the Unicode library.
    if (const std::optional<std::size_t> characters = CountStandingAlone(label)) {
        measure.characters = *characters;
        measure.key = label;
        return measure;
    }
    // Valid labels, nearly all of them, are told in one call; the others are looked at closer.
    if (!unicode::IsValid(label)) {
        for (std::size_t at = 0; at < label.size() && !measure.invalidAt;) {
            const std::size_t length = unicode::CharacterLength(label.substr(at));
            if (length == 0)
                measure.invalidAt = at;
            at += length;
        }
    }
    const std::optional<std::string> composed = measure.invalidAt ? std::nullopt : unicode::Composed(label);
    if (!composed) {
        // Not text a reader can see: count its bytes, and compare it as bytes.
        measure.characters = label.size();
        measure.key = label;
        return measure;
    }
    measure.key = *composed;
    measure.characters = unicode::GraphemeClusters(*composed);
    return measure;
}

}  // namespace verifier
