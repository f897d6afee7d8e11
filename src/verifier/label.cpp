#include "verifier/label.h"

#include "verifier/unicode.h"

namespace verifier {

LabelMeasure MeasureLabel(std::string_view label)
{
    LabelMeasure measure;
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
