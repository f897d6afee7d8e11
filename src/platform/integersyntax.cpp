#include "platform/integersyntax.h"

#include <algorithm>

namespace platform {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the hexadecimal prefix that starts `token`, 0 for none.
std::size_t HexadecimalPrefix(std::string_view token)
{
    if (!token.empty() && (token[0] == '$' || token[0] == 'x' || token[0] == 'X'))
        return 1;
    if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        return 2;
    return 0;
}

ParsedInteger Refused(IntegerRefusal why, std::size_t at = 0) { return {0, why, at}; }

ParsedInteger ParseHexadecimal(std::string_view token, std::size_t prefix)
{
    const std::string_view digits = token.substr(prefix);
    if (digits.empty())
        return Refused(IntegerRefusal::HexadecimalPrefixAlone);
    const auto bad = std::find_if(digits.begin(), digits.end(), [](char c) { return HexDigit(c) < 0; });
    if (bad != digits.end())
        return Refused(IntegerRefusal::NotAHexadecimalDigit, prefix + static_cast<std::size_t>(bad - digits.begin()));
    std::uint32_t result = 0;
    for (char c : digits) {
        if (result > 0x0FFFFFFFu)
            return Refused(IntegerRefusal::HexadecimalTooLarge);
        result = result << 4 | static_cast<std::uint32_t>(HexDigit(c));
    }
    return {static_cast<std::int32_t>(result)};
}

ParsedInteger ParseDecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return Refused(IntegerRefusal::SignAlone);
    const auto firstNonDigit = std::find_if_not(digits.begin(), digits.end(), IsDecimalDigit);
    if (firstNonDigit == digits.begin())
        return Refused(IntegerRefusal::NotADigit);
    if (firstNonDigit != digits.end())
        return Refused(IntegerRefusal::TextAfterTheDigits);
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return Refused(IntegerRefusal::DecimalOutOfRange);
    }
    return {static_cast<std::int32_t>(negative ? -magnitude : magnitude)};
}

}  // namespace

ParsedInteger ParseInteger(std::string_view token)
{
    const bool hasSign = !token.empty() && (token[0] == '+' || token[0] == '-');
    const std::string_view body = hasSign ? token.substr(1) : token;
    if (const std::size_t prefix = HexadecimalPrefix(body)) {
        if (hasSign)
            return Refused(IntegerRefusal::SignBeforeHexadecimal);
        return ParseHexadecimal(token, prefix);
    }
    return ParseDecimal(body, hasSign && token[0] == '-');
}

}  // namespace platform
