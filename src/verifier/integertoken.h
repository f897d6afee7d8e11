// What vorla2's read integer makes of the bytes a source gives: where its token starts (none
// when the data ends first, as after blank lines), the token, and the I/O code it leaves (0, or
// 106 for a token that is no number). The source is read from where it stands.
#pragma once

#include "platform/textfile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verifier {

struct IntegerToken {
    std::optional<std::uint64_t> start;
    std::string token;
    int code = 0;
};

IntegerToken FindIntegerToken(platform::ByteSource& source);
// The same over bytes in memory.
IntegerToken FindIntegerToken(std::string_view bytes);

}  // namespace verifier
