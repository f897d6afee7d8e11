// Unicode through the browser: TextDecoder for UTF-8, String.normalize for NFC and
// Intl.Segmenter for the characters a reader sees.
#include "verifier/unicode.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

EM_JS(int, vorla2_utf8_is_valid, (const char* text, int size), {
    try {
        new TextDecoder("utf-8", {fatal: true}).decode(HEAPU8.subarray(text, text + size));
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(char*, vorla2_utf8_composed, (const char* text, int size), {
    const composed = new TextDecoder("utf-8").decode(HEAPU8.subarray(text, text + size)).normalize("NFC");
    const length = lengthBytesUTF8(composed) + 1;
    const copy = _malloc(length);
    stringToUTF8(composed, copy, length);
    return copy;
});
EM_JS(int, vorla2_grapheme_clusters, (const char* text, int size), {
    const decoded = new TextDecoder("utf-8").decode(HEAPU8.subarray(text, text + size));
    return Array.from(new Intl.Segmenter("fr", {granularity: "grapheme"}).segment(decoded)).length;
});

namespace verifier::unicode {

namespace {

constexpr std::size_t kMaxCharacterBytes = 4;

bool Valid(std::string_view text) { return vorla2_utf8_is_valid(text.data(), static_cast<int>(text.size())) != 0; }

}  // namespace

std::size_t CharacterLength(std::string_view text)
{
    // The shortest start that decodes whole is the first character.
    for (std::size_t length = 1; length <= std::min(text.size(), kMaxCharacterBytes); ++length)
        if (Valid(text.substr(0, length)))
            return length;
    return 0;
}

bool IsValid(std::string_view text) { return text.empty() || Valid(text); }

std::optional<std::string> Composed(std::string_view text)
{
    if (!IsValid(text))
        return std::nullopt;
    // The copy back would end at a NUL: such a text is given back as it is.
    if (text.find('\0') != std::string_view::npos)
        return std::string(text);
    const std::unique_ptr<char, decltype(&std::free)> composed(
        vorla2_utf8_composed(text.data(), static_cast<int>(text.size())), &std::free);
    if (!composed)
        return std::nullopt;
    return std::string(composed.get());
}

std::size_t GraphemeClusters(std::string_view text)
{
    return static_cast<std::size_t>(vorla2_grapheme_clusters(text.data(), static_cast<int>(text.size())));
}

}  // namespace verifier::unicode
