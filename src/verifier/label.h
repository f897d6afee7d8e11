// A label as a reader sees it: valid UTF-8 or not, its characters, and the form two labels
// are compared in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace verifier {

struct LabelMeasure {
    std::optional<std::size_t> invalidAt;  // the first byte that is not valid UTF-8
    std::size_t characters = 0;           // grapheme clusters of the NFC form
    std::string key;                      // the NFC form, or the bytes when not UTF-8
};

LabelMeasure MeasureLabel(std::string_view label);

}  // namespace verifier
