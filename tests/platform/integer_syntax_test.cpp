// The integer syntax read integer applies, and the reason it gives for each token it refuses:
// the first that holds, as a reader checks them.
#include "platform/integersyntax.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::IntegerRefusal;

// One row of the table. An accepted token gives only its text and value, as in {"7", 7}, and the
// defaults then expect no refusal.
struct SyntaxCase {
    std::string token;
    std::int32_t value;  // when accepted
    IntegerRefusal refusal = IntegerRefusal::None;
    std::size_t at = 0;  // for NotAHexadecimalDigit
};

// The value is set to 0, so each refused row also checks that ParseInteger gives 0 along with its
// reason.
SyntaxCase Refused(std::string token, IntegerRefusal why, std::size_t at = 0) { return {std::move(token), 0, why, at}; }

std::ostream& operator<<(std::ostream& out, const SyntaxCase& c)
{
    // Printed quoted, so that the empty token can still be seen in a failure message.
    return out << testing::PrintToString(c.token);
}

class IntegerSyntax : public testing::TestWithParam<SyntaxCase> {};

TEST_P(IntegerSyntax, ConvertsOrRefusesWithItsReason)
{
    const SyntaxCase& c = GetParam();
    const platform::ParsedInteger parsed = platform::ParseInteger(c.token);
    EXPECT_EQ(parsed.refusal, c.refusal);
    EXPECT_EQ(parsed.value, c.value);
    // The position is compared for this refusal alone; rows with another reason leave it at 0
    // without claiming anything about it.
    if (c.refusal == IntegerRefusal::NotAHexadecimalDigit) {
        EXPECT_EQ(parsed.at, c.at);
    }
}

using enum IntegerRefusal;

// Hexadecimal tokens fill the 32 bits as they stand, so $FFFFFFFF is -1 where decimal 2147483648
// is already refused. Leading zeros do not count towards the size: $000000001F has ten digits and
// is 31, while $100000000 has nine that count and is too large. A position starts from 0 and
// includes the prefix: in $100000000G the $ is at 0, the 1 at 1, the zeros at 2 to 9, and the G at
// 10.
INSTANTIATE_TEST_SUITE_P(Table, IntegerSyntax, testing::Values(
    SyntaxCase{"0", 0}, SyntaxCase{"7", 7}, SyntaxCase{"+7", 7}, SyntaxCase{"-7", -7},
    SyntaxCase{"007", 7}, SyntaxCase{"-0", 0},
    SyntaxCase{"2147483647", 2147483647}, SyntaxCase{"-2147483648", INT32_MIN},
    Refused("2147483648", DecimalOutOfRange), Refused("-2147483649", DecimalOutOfRange),
    SyntaxCase{"00000000000000000000000000000001", 1},
    Refused("99999999999999999999", DecimalOutOfRange),
    SyntaxCase{"$1F", 31}, SyntaxCase{"$1f", 31}, SyntaxCase{"x1F", 31}, SyntaxCase{"X1f", 31},
    SyntaxCase{"0x1F", 31}, SyntaxCase{"0X1f", 31}, SyntaxCase{"$FFFFFFFF", -1},
    SyntaxCase{"$80000000", INT32_MIN}, SyntaxCase{"$7FFFFFFF", INT32_MAX},
    SyntaxCase{"$000000001F", 31}, Refused("$100000000", HexadecimalTooLarge),
    Refused("-$1F", SignBeforeHexadecimal), Refused("+0x1F", SignBeforeHexadecimal), Refused("-x", SignBeforeHexadecimal),
    Refused("$", HexadecimalPrefixAlone), Refused("0x", HexadecimalPrefixAlone), Refused("x", HexadecimalPrefixAlone),
    Refused("+", SignAlone), Refused("-", SignAlone), Refused("", SignAlone),
    Refused("3abc", TextAfterTheDigits), Refused("1.5", TextAfterTheDigits), Refused("00x1", TextAfterTheDigits),
    Refused("0$1", TextAfterTheDigits),
    Refused("$1G", NotAHexadecimalDigit, 2), Refused("0x-1", NotAHexadecimalDigit, 2),
    // A bad digit is told before a number too large: the whole token is looked at first.
    Refused("$100000000G", NotAHexadecimalDigit, 10), Refused("99999999999a", TextAfterTheDigits),
    Refused("abc", NotADigit), Refused("-abc", NotADigit), Refused("\xEF\xBB\xBF" "1", NotADigit)));

}  // namespace
