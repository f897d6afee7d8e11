// The checker's third stage, and its words: how a fault is told to the author, in French.
#pragma once

#include "verifier/faults.h"

#include <string>
#include <string_view>

namespace verifier {

std::string Quote(std::string_view text);
// The text as a terminal can show it: bytes that are not printable UTF-8 as \xNN, cut after
// 60 bytes.
std::string Shown(std::string_view text);

// Why read integer refused the token, in the terms of the integer syntax.
std::string WhyNotANumber(std::string_view token, bool atFileStart);

// How a finding of that level is introduced: "erreur", "avertissement".
std::string_view LevelWord(Level level);

// The finding's message.
std::string Words(const FaultKind& kind);

}  // namespace verifier
