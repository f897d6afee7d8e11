// Unicode through libutf8proc: its decoder, its NFC and its extended grapheme clusters.
#include "verifier/unicode.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace verifier::unicode {

namespace {

const utf8proc_uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const utf8proc_uint8_t*>(text.data()); }
utf8proc_ssize_t Size(std::string_view text) { return static_cast<utf8proc_ssize_t>(text.size()); }

}  // namespace

std::size_t CharacterLength(std::string_view text)
{
    if (text.empty())
        return 0;
    utf8proc_int32_t codepoint = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(Bytes(text), Size(text), &codepoint);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

bool IsValid(std::string_view text)
{
    return utf8proc_decompose(Bytes(text), Size(text), nullptr, 0, static_cast<utf8proc_option_t>(0)) >= 0;
}

std::optional<std::string> Composed(std::string_view text)
{
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(Bytes(text), Size(text), &composed,
                                                 static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(composed, &std::free);
    if (length < 0)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));
}

std::size_t GraphemeClusters(std::string_view text)
{
    std::size_t clusters = 0;
    utf8proc_int32_t state = 0, previous = -1;
    while (!text.empty()) {
        utf8proc_int32_t codepoint = 0;
        const utf8proc_ssize_t step = utf8proc_iterate(Bytes(text), Size(text), &codepoint);
        if (step <= 0)
            break;
        text.remove_prefix(static_cast<std::size_t>(step));
        if (previous < 0 || utf8proc_grapheme_break_stateful(previous, codepoint, &state))
            ++clusters;
        previous = codepoint;
    }
    return clusters;
}

}  // namespace verifier::unicode
