/*
 * Binds a text variable to a named file, a borrowed handle or a byte source, opens and closes it,
 * and writes through its buffer. The mode decides what is accepted: binding leads to Closed,
 * opening to Input, and the first write on a closed handle-bound variable to Output. One buffer
 * serves both directions, so it is emptied whenever the mode changes. Held output goes out when
 * the buffer fills, at a line end on a character device, or at Close.
 */
#include "platform/textfile.h"

#include "platform/iocodes.h"
#include "platform/ioerror.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace iocode;

TextFile::~TextFile()
{
    // Output mode is reached only with a borrowed handle, so an owned one exists only in Input
    // mode. Output still held is not written here: Close must come first.
    if (m_mode == Mode::Input && !m_boundToHandle && m_source == nullptr)
        os::Close(m_handle);
}

// Clears every earlier binding, so that only one kind holds at a time; the rule set by
// SetReadIntegerPastEndFails survives.
void TextFile::Bind(std::string name)
{
    m_mode = Mode::Closed;
    m_name = std::move(name);
    m_boundToHandle = false;
    m_boundHandle = os::kNoHandle;
    m_handle = os::kNoHandle;
    m_source = nullptr;
    m_position = m_filled = 0;
}

void TextFile::BindHandle(os::FileHandle handle)
{
    Bind({});
    m_boundToHandle = true;
    m_boundHandle = handle;
}

void TextFile::BindSource(ByteSource& source)
{
    Bind({});
    m_source = &source;
}

void TextFile::OpenForReading()
{
    if (m_mode == Mode::Unbound) {
        SetInOutResult(kNotAssigned);
        return;
    }
    // Writes out held output or releases the old file; the open goes on even when that fails.
    if (m_mode != Mode::Closed)
        Close();

    m_position = m_filled = 0;
    m_consumedBefore = 0;
    m_endOfData = m_refillFailed = false;
    int error = 0;
    if (m_source != nullptr) {
        m_handle = os::kNoHandle;
    } else if (m_boundToHandle) {
        error = os::CheckUsable(m_boundHandle);
        m_handle = m_boundHandle;
    } else {
        error = os::OpenForReading(m_name, m_handle);
    }
    // The mode is still Closed here, so the next read of a handle-bound variable tries the open
    // again.
    if (error != 0) {
        m_handle = os::kNoHandle;
        SetInOutResult(error);
        return;
    }
    m_enterAsOneByte = m_boundToHandle && os::DeliversEnterAsOneByte(m_handle);
    if (m_enterAsOneByte)
        os::LetEnterEndLines(m_handle);
    m_readableAfterEnd = m_boundToHandle && os::CanBeReadAfterItsEnd(m_handle);
    m_mode = Mode::Input;
}

void TextFile::ResumeAfterEndOfInput()
{
    if (m_mode != Mode::Input || !m_readableAfterEnd)
        return;
    m_endOfData = false;
    // A terminal in raw mode delivers Ctrl-Z as a byte, which ends the data where it stands.
    if (m_position < m_filled && static_cast<unsigned char>(m_buffer[m_position]) == kCtrlZ)
        ++m_position;
}

void TextFile::Close()
{
    switch (m_mode) {
    case Mode::Unbound:
    case Mode::Closed:
        SetInOutResult(kNotOpen);
        return;
    case Mode::Output:
        WriteOut();
        break;
    case Mode::Input:
        if (!m_boundToHandle && m_source == nullptr) {
            if (const int error = os::Close(m_handle))
                SetInOutResult(error);
        }
        break;
    }
    m_mode = Mode::Closed;
    m_handle = os::kNoHandle;
    m_position = m_filled = 0;
}

bool TextFile::PrepareForWriting()
{
    if (m_mode == Mode::Output)
        return true;
    if (m_mode != Mode::Closed || !m_boundToHandle) {
        SetInOutResult(kNotOpenForOutput);
        return false;
    }
    if (const int error = os::CheckUsable(m_boundHandle)) {
        SetInOutResult(error);
        return false;
    }
    m_handle = m_boundHandle;
    m_position = m_filled = 0;
    m_writeOutAtLineEnd = os::IsCharacterDevice(m_handle);
    m_mode = Mode::Output;
    return true;
}

bool TextFile::WriteOut()
{
    if (m_filled == 0)
        return true;
    const os::Transfer written = os::Write(m_handle, m_buffer, m_filled);
    // Emptied even when the write failed: the bytes are dropped, and WriteText can count on room
    // in the buffer.
    m_filled = 0;
    if (written.error == 0)
        return true;
    SetInOutResult(written.error);
    return false;
}

void TextFile::WriteText(std::string_view text)
{
    if (!PrepareForWriting())
        return;
    while (!text.empty()) {
        // Never 0, since a full buffer is emptied below. A text of 300 bytes into an empty buffer
        // goes as 128, 128 and 44, the last piece staying held.
        const std::size_t room = kBufferSize - m_filled;
        const std::size_t piece = std::min(room, text.size());
        std::memcpy(m_buffer + m_filled, text.data(), piece);
        m_filled += piece;
        text.remove_prefix(piece);
        // A failed write leaves its code for the statement's check; the rest of the statement
        // goes on into the buffer, as a later write of the same statement would.
        if (m_filled == kBufferSize)
            WriteOut();
    }
}

void TextFile::WriteInteger(std::int64_t value, int width)
{
    char digits[24];
    std::size_t length = 0;
    const bool negative = value < 0;
    // Negated as unsigned because the smallest 64-bit value has no positive counterpart.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Digits come out last first: -42 is collected as "24-" and reversed after the padding, so
    // width 5 gives two spaces and "-42". A number wider than its field is written whole.
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits[length++] = '-';
    for (std::size_t written = length; written < static_cast<std::size_t>(std::max(width, 0)); ++written)
        WriteText(" ");
    std::reverse(digits, digits + length);
    WriteText({digits, length});
}

void TextFile::WriteLineEnd()
{
    // A line end does not open the variable; WriteText does, even for an empty text.
    if (m_mode != Mode::Output) {
        SetInOutResult(kNotOpen);
        return;
    }
    WriteText(kLineEnd);
    if (m_writeOutAtLineEnd)
        WriteOut();
}

}  // namespace platform
