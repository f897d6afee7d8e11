// The little Unicode the checker needs to see a label as a reader does. One implementation per
// OS: Debian's libutf8proc on Linux (unicode_posix.cpp), the system's own normalisation and
// Uniscribe on Windows (unicode_win32.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace verifier::unicode {

// The length of the valid UTF-8 character at the start of `text`, 0 when none starts there
// (a stray byte, a cut-short or overlong sequence, a surrogate, beyond U+10FFFF).
std::size_t CharacterLength(std::string_view text);
// Whether all of `text` is valid UTF-8, in one call.
bool IsValid(std::string_view text);

// The NFC form of valid UTF-8 text; none when it cannot be made.
std::optional<std::string> Composed(std::string_view text);

// The characters a reader sees in valid UTF-8 text: its grapheme clusters.
std::size_t GraphemeClusters(std::string_view text);

}  // namespace verifier::unicode
