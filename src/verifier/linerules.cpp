// The rules over one line's bytes, which the table tool applies to its cells too.
#include "verifier/diagnosis.h"

#include "verifier/integertoken.h"

#include "platform/integersyntax.h"

#include <algorithm>

namespace verifier {

std::optional<NumberCut> CutNumber(const Field& field, int entry, std::string_view line)
{
    // A token holds at most 32 bytes: a shorter line is read whole.
    if (line.size() <= 32)
        return std::nullopt;
    const IntegerToken found = FindIntegerToken(std::string(line) + std::string(touslesorganes::kLineEnd));
    if (!found.start || found.code != 0)
        return std::nullopt;
    const std::size_t end = static_cast<std::size_t>(*found.start) + found.token.size();
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    if (end >= line.size() || blank(line[end]))
        return std::nullopt;
    const std::string_view rest = line.substr(end);
    const std::size_t restEnd = static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), blank) - rest.begin());
    return NumberCut{&field, entry, platform::ParseInteger(found.token).value, std::string(rest.substr(0, restEnd))};
}

namespace {

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::optional<ControlCharacter> FindControlCharacters(const Field& field, int entry, std::string_view text)
{
    std::optional<ControlCharacter> found;
    const auto control = [&](std::uint32_t code, std::size_t at, bool raw = false) {
        if (!found)
            found = ControlCharacter{&field, entry, code, at, 0, raw};
        ++found->count;
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            ++at;
            continue;
        }
        // LF inside a line is told as a line end vorla2 does not see; CR and Ctrl-Z end the line.
        // A tab is white space to editors and terminals alike, and commands nothing.
        if ((byte < 0x20 && byte != touslesorganes::kLineFeed && byte != '\t') || byte == 0x7F) {
            control(byte, at++);
            continue;
        }
        const std::size_t length = SequenceLength(byte);
        if (length == 0 || at + length > text.size() ||
            !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at + 1),
                         text.begin() + static_cast<std::ptrdiff_t>(at + length), IsContinuation)) {
            // ASCII, or a byte outside UTF-8: raw 80..9F is C1 to an 8-bit terminal.
            if (byte >= 0x80 && byte <= 0x9F)
                control(byte, at, true);
            ++at;
            continue;
        }
        const auto second = static_cast<unsigned char>(text[at + 1]);
        if (byte == 0xC2 && second <= 0x9F)
            control(second, at);  // U+0080..U+009F
        at += length;
    }
    return found;
}

std::optional<Fault> DiagnoseText(const TextRead& read)
{
    if (std::optional<ControlCharacter> control = FindControlCharacters(*read.field, read.entry, read.text))
        return Fault{read.line, std::move(*control)};
    return std::nullopt;
}

}  // namespace verifier
