#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct SyntaxCase {
    std::string token;
    std::optional<std::int32_t> value;  // nullopt: invalid
};

std::ostream& operator<<(std::ostream& out, const SyntaxCase& c)
{
    return out << testing::PrintToString(c.token);
}

class IntegerSyntax : public testing::TestWithParam<SyntaxCase> {};

TEST_P(IntegerSyntax, ConvertsOrRejects)
{
    const SyntaxCase& c = GetParam();
    std::int32_t value = 12345;
    const bool valid = platform::ParseInteger(c.token, value);
    ASSERT_EQ(valid, c.value.has_value()) << '"' << c.token << '"';
    if (valid) {
        EXPECT_EQ(value, *c.value) << '"' << c.token << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerSyntax, testing::Values(
    SyntaxCase{"0", 0}, SyntaxCase{"7", 7}, SyntaxCase{"+7", 7}, SyntaxCase{"-7", -7},
    SyntaxCase{"007", 7}, SyntaxCase{"-0", 0},
    SyntaxCase{"2147483647", 2147483647}, SyntaxCase{"-2147483648", INT32_MIN},
    SyntaxCase{"2147483648", std::nullopt}, SyntaxCase{"-2147483649", std::nullopt},
    SyntaxCase{"00000000000000000000000000000001", 1},
    SyntaxCase{"99999999999999999999", std::nullopt},
    SyntaxCase{"$1F", 31}, SyntaxCase{"$1f", 31}, SyntaxCase{"x1F", 31}, SyntaxCase{"X1f", 31},
    SyntaxCase{"0x1F", 31}, SyntaxCase{"0X1f", 31}, SyntaxCase{"$FFFFFFFF", -1},
    SyntaxCase{"$80000000", INT32_MIN}, SyntaxCase{"$7FFFFFFF", INT32_MAX},
    SyntaxCase{"$000000001F", 31}, SyntaxCase{"$100000000", std::nullopt},
    SyntaxCase{"-$1F", std::nullopt}, SyntaxCase{"+0x1F", std::nullopt},
    SyntaxCase{"$", std::nullopt}, SyntaxCase{"0x", std::nullopt}, SyntaxCase{"x", std::nullopt},
    SyntaxCase{"+", std::nullopt}, SyntaxCase{"-", std::nullopt}, SyntaxCase{"", std::nullopt},
    SyntaxCase{"3abc", std::nullopt}, SyntaxCase{"$1G", std::nullopt}, SyntaxCase{"1.5", std::nullopt},
    SyntaxCase{"0x-1", std::nullopt}, SyntaxCase{"\xEF\xBB\xBF" "1", std::nullopt},
    SyntaxCase{"00x1", std::nullopt}, SyntaxCase{"0$1", std::nullopt}));

}  // namespace
