// The statements the program is made of: each is one text-file operation, or a read followed
// by a read to end of line, and ends with the I/O check, which raises EInOutError.
#pragma once

#include "platform/textfile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// An integer line: the number, the rest of the line skipped.
std::int32_t ReadIntegerLine(TextFile& file);
// A text line into `text`, which is assigned before the check.
void ReadTextLine(TextFile& file, std::string& text);
// One character, dropped, and the rest of its line.
void ReadCharacterLine(TextFile& file);
bool EndOfFileChecked(TextFile& file);
void OpenForReadingChecked(TextFile& file);
void CloseChecked(TextFile& file);

// A text and the line end.
void WriteLine(TextFile& file, std::string_view text);
// A text, an integer in a field of `width` characters, and the line end.
void WriteLine(TextFile& file, std::string_view text, std::int64_t value, int width);

}  // namespace platform
