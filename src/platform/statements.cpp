/*
 * Turns the pending I/O codes of text-file operations into exceptions, one check per statement.
 * The check comes last, so a statement's operations have all been attempted before it can raise.
 */
#include "platform/statements.h"

#include "platform/ioerror.h"

namespace platform {

std::int32_t ReadIntegerLine(TextFile& file)
{
    const std::int32_t value = file.ReadInteger();
    file.ReadToEndOfLine();
    InOutCheck();
    return value;
}

void ReadTextLine(TextFile& file, std::string& text)
{
    file.ReadText(text);
    file.ReadToEndOfLine();
    InOutCheck();
}

void ReadCharacterLine(TextFile& file)
{
    file.ReadCharacter();
    file.ReadToEndOfLine();
    InOutCheck();
}

bool EndOfFileChecked(TextFile& file)
{
    // Held across the check because the test itself may open the file and refill its buffer; after
    // a failure the answer is true, but the check comes before it is returned.
    const bool atEnd = file.EndOfFile();
    InOutCheck();
    return atEnd;
}

void OpenForReadingChecked(TextFile& file)
{
    file.OpenForReading();
    InOutCheck();
}

void CloseChecked(TextFile& file)
{
    file.Close();
    InOutCheck();
}

void WriteLine(TextFile& file, std::string_view text)
{
    file.WriteText(text);
    file.WriteLineEnd();
    InOutCheck();
}

void WriteLine(TextFile& file, std::string_view text, std::int64_t value, int width)
{
    file.WriteText(text);
    file.WriteInteger(value, width);
    file.WriteLineEnd();
    InOutCheck();
}

}  // namespace platform
