// The integer syntax, twice: the platform's parser against a plain second reading of the
// rules written here, on the token alone and through read integer on a real file.
#include "fuzz_files.h"

#include "platform/iocodes.h"
#include "platform/integersyntax.h"
#include "platform/ioerror.h"
#include "platform/textfile.h"

#include <optional>
#include <vector>

namespace {

int g_file = -1;

// Deliberately simple: the whole value in 64 bits, no early overflow checks beyond
// stopping once the number is certainly too large.
std::optional<std::int32_t> PlainParse(std::string_view token)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto hexValue = [](char c) -> int {
        const std::string_view digits = "0123456789abcdef";
        const std::string_view upper = "0123456789ABCDEF";
        for (int i = 0; i < 16; ++i)
            if (c == digits[i] || c == upper[i])
                return i;
        return -1;
    };

    std::string_view rest = token;
    bool hex = false;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hex = true;
        rest.remove_prefix(2);
    } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
        hex = true;
        rest.remove_prefix(1);
    }

    if (hex) {
        if (rest.empty())
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : rest) {
            if (hexValue(c) < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(hexValue(c));
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        std::int64_t signedValue = static_cast<std::int64_t>(value);
        if (signedValue >= 0x80000000ll)
            signedValue -= 0x100000000ll;
        return static_cast<std::int32_t>(signedValue);
    }

    bool negative = false;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : rest) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > 2147483648ll)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < -2147483648ll || value > 2147483647ll)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

struct Read {
    std::int32_t value = 0;
    int code = 0;
};

// What successive reads of integers give on these bytes, until the end of data: skip bytes
// 0 to 32 but Ctrl-Z, take at most 32 bytes above 32.
std::vector<Read> PlainReads(std::string_view bytes)
{
    std::vector<Read> reads;
    std::size_t at = 0;
    for (;;) {
        while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) <= 32 && bytes[at] != 26)
            ++at;
        if (at == bytes.size() || bytes[at] == 26) {
            reads.push_back({0, 0});  // a disk file at its end: 0, no error
            return reads;
        }
        const std::size_t start = at;
        while (at < bytes.size() && at - start < 32 && static_cast<unsigned char>(bytes[at]) > 32)
            ++at;
        const std::optional<std::int32_t> value = PlainParse(bytes.substr(start, at - start));
        reads.push_back(value ? Read{*value, 0} : Read{0, platform::iocode::kInvalidNumber});
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_file = fuzz::MakeMemoryFile("integers");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The token alone, as read integer hands it over (at most 32 bytes).
    if (size <= 32) {
        const platform::ParsedInteger parsed = platform::ParseInteger(bytes);
        const bool valid = parsed.refusal == platform::IntegerRefusal::None;
        const std::int32_t value = parsed.value;
        const std::optional<std::int32_t> expected = PlainParse(bytes);
        if (valid != expected.has_value() || (valid && value != *expected)) {
            std::fprintf(stderr, "ParseInteger differs: valid %d value %d, expected valid %d value %d\n", valid,
                         value, expected.has_value(), expected.value_or(0));
            std::abort();
        }
    }

    // Through a text file on the bytes, read after read to the end of data; then again with
    // standard input's rule, where the read that meets the end fails with 100.
    const std::vector<Read> expected = PlainReads(bytes);
    for (const bool pastEndFails : {false, true}) {
        fuzz::Fill(g_file, bytes);
        platform::TextFile file;
        file.BindHandle(g_file);
        file.SetReadIntegerPastEndFails(pastEndFails);
        file.OpenForReading();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const bool last = i + 1 == expected.size();
            const int expectedCode = last && pastEndFails ? platform::iocode::kReadPastEnd : expected[i].code;
            platform::SetInOutResult(0);
            const std::int32_t value = file.ReadInteger();
            const int code = platform::InOutResult();
            if (code != expectedCode || (code == 0 && value != expected[i].value)) {
                std::fprintf(stderr, "read %zu differs: value %d code %d, expected value %d code %d\n", i, value,
                             code, expected[i].value, expectedCode);
                std::abort();
            }
        }
        // At the end of data it stays there.
        platform::SetInOutResult(0);
        const int pastEndCode = pastEndFails ? platform::iocode::kReadPastEnd : 0;
        if (file.ReadInteger() != 0 || platform::InOutResult() != pastEndCode || !file.EndOfFile())
            std::abort();
        file.Close();
        platform::SetInOutResult(0);
    }
    return 0;
}
