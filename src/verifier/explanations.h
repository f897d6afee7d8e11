// The checker's words: how a fault is explained to the author, in French.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace verifier {

std::string Quote(std::string_view text);
std::string Hex(unsigned value, int digits);
// The text as a terminal can show it: bytes that are not printable UTF-8 as \xNN, cut after
// 60 bytes.
std::string Shown(std::string_view text);

// Why read integer refused the token, in the terms of the integer syntax.
std::string WhyNotANumber(std::string_view token, bool atFileStart);
// What the listing shows, and for which answers, when a code is outside its set.
std::string OutsideItsSet(std::size_t field, std::int64_t held);

// How to give a file CR LF line ends.
inline constexpr const char* kConvertLineFeeds =
    "convertissez le fichier avec « unix2dos FICHIER » (paquet Debian dos2unix), ou terminez les lignes par CR LF";
inline constexpr const char* kConvertCarriageReturns =
    "convertissez le fichier avec « mac2unix FICHIER » puis « unix2dos FICHIER » (paquet Debian dos2unix)";

}  // namespace verifier
