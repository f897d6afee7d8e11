// The reading half of the text file: refilling the buffer, a terminal's Enter, and the read
// operations.
#include "platform/textfile.h"

#include "platform/integersyntax.h"
#include "platform/iocodes.h"
#include "platform/ioerror.h"

#include <algorithm>

namespace platform {

using namespace iocode;

namespace {

constexpr std::size_t kMaxTokenLength = 32;

// Ctrl-Z is 26 and so counts as blank: it ends a token, but a loop that skips blanks must test for
// it separately.
bool IsBlank(unsigned char byte) { return byte <= 32; }

}  // namespace

// Only a handle-bound variable opens itself at its first read; one bound to a name or a source
// needs OpenForReading.
bool TextFile::PrepareForReading()
{
    if (m_mode == Mode::Input)
        return true;
    if (m_mode == Mode::Closed && m_boundToHandle) {
        OpenForReading();
        return m_mode == Mode::Input;
    }
    SetInOutResult(kNotOpenForInput);
    return false;
}

// Called once the buffer is used up. The end of data is remembered and not asked for again,
// whereas a failed read is tried again at the next call.
bool TextFile::Refill()
{
    if (m_endOfData)
        return false;
    // Must precede the reset of m_filled, or Position() would lose the bytes of the old buffer.
    m_consumedBefore += m_filled;
    m_position = m_filled = 0;
    // Leave room to turn every Enter of a terminal into CR LF.
    const std::size_t ask = m_enterAsOneByte ? kBufferSize / 2 : kBufferSize;
    // The terminal's mode may have changed since the last read.
    if (m_enterAsOneByte)
        os::LetEnterEndLines(m_handle);
    const os::Transfer read = m_source != nullptr ? m_source->Read(m_buffer, ask) : os::Read(m_handle, m_buffer, ask);
    if (read.error != 0) {
        SetInOutResult(read.error);
        m_refillFailed = true;
        return false;
    }
    if (read.bytes == 0) {
        m_endOfData = true;
        return false;
    }
    m_filled = read.bytes;
    if (m_enterAsOneByte) {
        // Each CR or LF is one Enter: CR LF, the pair every reading rule expects.
        const auto isEnter = [](char c) { return c == '\r' || c == '\n'; };
        const auto enters = static_cast<std::size_t>(std::count_if(m_buffer, m_buffer + m_filled, isEnter));
        std::size_t to = m_filled + enters;
        // Widens in place from the back, so no unread byte is overwritten: "ab" and CR, 3 bytes
        // with 1 Enter, fill positions 3 and 2 with LF and CR, then b and a stay at 1 and 0.
        for (std::size_t from = m_filled; from-- > 0;) {
            if (isEnter(m_buffer[from])) {
                m_buffer[--to] = '\n';
                m_buffer[--to] = '\r';
            } else {
                m_buffer[--to] = m_buffer[from];
            }
        }
        m_filled += enters;
    }
    return true;
}

unsigned char TextFile::Peek()
{
    if (m_position == m_filled && !Refill())
        return kCtrlZ;
    return static_cast<unsigned char>(m_buffer[m_position]);
}

bool TextFile::EndOfFile()
{
    if (!PrepareForReading())
        return true;
    return Peek() == kCtrlZ;
}

unsigned char TextFile::ReadCharacter()
{
    if (!PrepareForReading())
        return kCtrlZ;
    const unsigned char byte = Peek();
    // The end mark is not stepped over, so later reads meet it again.
    if (byte != kCtrlZ)
        ++m_position;
    return byte;
}

std::int32_t TextFile::ReadInteger()
{
    if (!PrepareForReading())
        return 0;
    m_refillFailed = false;
    m_lastTokenStart.reset();
    m_tokenLength = 0;
    unsigned char byte = Peek();
    while (IsBlank(byte) && byte != kCtrlZ) {
        ++m_position;
        byte = Peek();
    }
    if (byte == kCtrlZ) {
        // A failed refill also shows as Ctrl-Z but has left its own code; only a real end counts
        // as reading past it.
        if (m_readIntegerPastEndFails && !m_refillFailed)
            SetInOutResult(kReadPastEnd);
        return 0;
    }

    m_lastTokenStart = Position();
    static_assert(sizeof m_token == kMaxTokenLength);
    std::size_t& length = m_tokenLength;
    // A token of more than 32 bytes is cut there, and its remainder stays in the input for the
    // next read.
    while (length < kMaxTokenLength && !IsBlank(byte)) {
        m_token[length++] = static_cast<char>(byte);
        ++m_position;
        byte = Peek();
    }
    const ParsedInteger parsed = ParseInteger({m_token, length});
    if (parsed.refusal != IntegerRefusal::None)
        SetInOutResult(kInvalidNumber);
    return parsed.value;
}

void TextFile::ReadText(std::string& text)
{
    text.clear();
    if (!PrepareForReading())
        return;
    // Each pass takes what the buffer holds, so a line may span several refills. The CR is left
    // unread: without ReadToEndOfLine the next ReadText would give an empty text.
    while (Peek() != kCtrlZ) {
        const char* begin = m_buffer + m_position;
        const char* end = m_buffer + m_filled;
        const char* stop = std::find_if(begin, end, [](char c) {
            return c == static_cast<char>(kCarriageReturn) || c == static_cast<char>(kCtrlZ);
        });
        text.append(begin, stop);
        m_position += static_cast<std::size_t>(stop - begin);
        if (stop != end)
            return;
    }
}

void TextFile::ReadToEndOfLine()
{
    if (!PrepareForReading())
        return;
    // A lone LF does not end a line; it is skipped like other bytes.
    for (unsigned char byte = Peek(); byte != kCtrlZ; byte = Peek()) {
        ++m_position;
        if (byte == kCarriageReturn) {
            // May refill when CR was the last byte held. A terminal's Enter has its LF in the same
            // buffer, so this does not wait for another line.
            if (Peek() == kLineFeed)
                ++m_position;
            return;
        }
    }
}

}  // namespace platform
