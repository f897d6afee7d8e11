#include "platform/textfile.h"

#include "platform/iocodes.h"
#include "platform/ioerror.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace iocode;

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr std::size_t kMaxTokenLength = 32;

bool IsBlank(unsigned char byte) { return byte <= 32; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseInteger(std::string_view token, std::int32_t& value)
{
    std::size_t hexStart = 0;
    if (!token.empty() && (token[0] == '$' || token[0] == 'x' || token[0] == 'X'))
        hexStart = 1;
    else if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        hexStart = 2;

    if (hexStart != 0) {
        if (token.size() == hexStart)
            return false;
        std::uint32_t result = 0;
        for (char c : token.substr(hexStart)) {
            const int digit = HexDigit(c);
            if (digit < 0 || result > 0x0FFFFFFFu)
                return false;
            result = result << 4 | static_cast<std::uint32_t>(digit);
        }
        value = static_cast<std::int32_t>(result);
        return true;
    }

    bool negative = false;
    std::size_t start = 0;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        start = 1;
    }
    if (token.size() == start)
        return false;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (char c : token.substr(start)) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

TextFile::~TextFile()
{
    if (m_mode == Mode::Input && !m_boundToHandle && m_source == nullptr)
        os::Close(m_handle);
}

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

bool TextFile::Refill()
{
    if (m_endOfData)
        return false;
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
        if (m_readIntegerPastEndFails && !m_refillFailed)
            SetInOutResult(kReadPastEnd);
        return 0;
    }

    m_lastTokenStart = Position();
    static_assert(sizeof m_token == kMaxTokenLength);
    std::size_t& length = m_tokenLength;
    while (length < kMaxTokenLength && !IsBlank(byte)) {
        m_token[length++] = static_cast<char>(byte);
        ++m_position;
        byte = Peek();
    }
    std::int32_t value = 0;
    if (!ParseInteger({m_token, length}, value))
        SetInOutResult(kInvalidNumber);
    return value;
}

void TextFile::ReadText(std::string& text)
{
    text.clear();
    if (!PrepareForReading())
        return;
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
    for (unsigned char byte = Peek(); byte != kCtrlZ; byte = Peek()) {
        ++m_position;
        if (byte == kCarriageReturn) {
            if (Peek() == kLineFeed)
                ++m_position;
            return;
        }
    }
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
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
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
    if (m_mode != Mode::Output) {
        SetInOutResult(kNotOpen);
        return;
    }
    WriteText("\r\n");
    if (m_writeOutAtLineEnd)
        WriteOut();
}

}  // namespace platform
