// Unicode through Windows itself: MultiByteToWideChar for UTF-8, NormalizeString (normaliz)
// for NFC, and Uniscribe's character stops (usp10) for the characters a reader sees.
#include "verifier/unicode.h"

#include <windows.h>
#include <usp10.h>

#include <algorithm>
#include <vector>

namespace verifier::unicode {

namespace {

// The longest UTF-8 character.
constexpr std::size_t kMaxCharacterBytes = 4;

int WideLength(std::string_view text)
{
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
}

// UTF-16 of valid UTF-8 text; none when it is not.
std::optional<std::wstring> Wide(std::string_view text)
{
    if (text.empty())
        return std::wstring();
    const int length = WideLength(text);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace

std::size_t CharacterLength(std::string_view text)
{
    // The shortest start that converts whole is the first character; none does when the
    // bytes there are not UTF-8.
    for (std::size_t length = 1; length <= std::min(text.size(), kMaxCharacterBytes); ++length)
        if (WideLength(text.substr(0, length)) > 0)
            return length;
    return 0;
}

bool IsValid(std::string_view text) { return text.empty() || WideLength(text) > 0; }

std::optional<std::string> Composed(std::string_view text)
{
    const std::optional<std::wstring> wide = Wide(text);
    if (!wide)
        return std::nullopt;
    if (wide->empty())
        return std::string();
    const int size = static_cast<int>(wide->size());
    // The first answer is an estimate; a buffer found too small tells the size it needs.
    int estimate = ::NormalizeString(NormalizationC, wide->data(), size, nullptr, 0);
    for (int attempt = 0; attempt < 10 && estimate > 0; ++attempt) {
        std::wstring composed(static_cast<std::size_t>(estimate), L'\0');
        const int length = ::NormalizeString(NormalizationC, wide->data(), size, composed.data(), estimate);
        if (length > 0) {
            composed.resize(static_cast<std::size_t>(length));
            return Utf8(composed);
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return std::nullopt;
        estimate = -length;
    }
    return std::nullopt;
}

std::size_t GraphemeClusters(std::string_view text)
{
    const std::optional<std::wstring> wide = Wide(text);
    if (!wide || wide->empty())
        return 0;
    const int size = static_cast<int>(wide->size());
    // At most one run of a script per UTF-16 unit, and one more entry that ends the last.
    std::vector<SCRIPT_ITEM> items(wide->size() + 2);
    int count = 0;
    if (FAILED(::ScriptItemize(wide->data(), size, size + 1, nullptr, nullptr, items.data(), &count)))
        return wide->size();
    std::vector<SCRIPT_LOGATTR> attributes(wide->size());
    for (int i = 0; i < count; ++i) {
        const int start = items[static_cast<std::size_t>(i)].iCharPos;
        const int end = items[static_cast<std::size_t>(i) + 1].iCharPos;
        if (FAILED(::ScriptBreak(wide->data() + start, end - start, &items[static_cast<std::size_t>(i)].a,
                                 attributes.data() + start)))
            return wide->size();
    }
    // A character stop starts each character a caret can stand before; none starts between
    // the two halves of a surrogate pair (Wine's Uniscribe marks a stop there).
    std::size_t clusters = 0;
    for (std::size_t i = 0; i < wide->size(); ++i)
        if (attributes[i].fCharStop && !IS_LOW_SURROGATE((*wide)[i]))
            ++clusters;
    return clusters;
}

}  // namespace verifier::unicode
