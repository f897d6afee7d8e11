// The integer syntax of read integer: decimal with an optional sign, or hexadecimal after "$",
// "x", "X", "0x" or "0X", within 32 bits. One implementation, read by the text file and by
// whoever must say why a token is no number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Why a token is not a number, in the order a reader checks: the first that holds is given.
enum class IntegerRefusal {
    None,
    SignBeforeHexadecimal,   // "-$1F", "+0x1F"
    HexadecimalPrefixAlone,  // "$", "0x"
    NotAHexadecimalDigit,    // "$1G": the byte at `at`
    HexadecimalTooLarge,     // beyond FFFFFFFF
    SignAlone,               // "+", "-" (and the empty token)
    NotADigit,               // "abc": no digit where the number starts
    TextAfterTheDigits,      // "3abc"
    DecimalOutOfRange,       // beyond -2147483648 .. 2147483647
};

struct ParsedInteger {
    std::int32_t value = 0;  // 0 when refused
    IntegerRefusal refusal = IntegerRefusal::None;
    std::size_t at = 0;      // for NotAHexadecimalDigit: where the byte is in the token
};

ParsedInteger ParseInteger(std::string_view token);

}  // namespace platform
