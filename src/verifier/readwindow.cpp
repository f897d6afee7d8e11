#include "verifier/readwindow.h"

#include "touslesorganes/entryformat.h"

#include <algorithm>
#include <cstring>

namespace verifier {

using touslesorganes::kCarriageReturn;
using touslesorganes::kLineFeed;

namespace {

// What one read asks the operating system for; pieces this size are let go of at once.
constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

platform::os::Transfer ReadWindow::Reader::Read(char* buffer, std::size_t size)
{
    unsigned char first = 0;
    if (!m_window.ByteAt(m_offset, first))
        return {0, m_window.Error()};
    const std::size_t held = static_cast<std::size_t>(m_window.End() - m_offset);
    const std::size_t count = std::min(size, held);
    std::memcpy(buffer, m_window.m_bytes.data() + (m_offset - m_window.m_base), count);
    m_offset += count;
    return {count, 0};
}

bool ReadWindow::ReadMore()
{
    if (m_atEnd)
        return false;
    const std::size_t old = m_bytes.size();
    m_bytes.resize(old + kPiece);
    const platform::os::Transfer read = platform::os::Read(m_handle, m_bytes.data() + old, kPiece);
    m_bytes.resize(old + read.bytes);
    if (read.error != 0 || read.bytes == 0) {
        // The end met once stays the end for every reader: a file that grows, or a pipe
        // whose writer comes back, changes nothing of what was read.
        m_atEnd = true;
        m_error = read.error;
        return false;
    }
    return true;
}

bool ReadWindow::ByteAt(std::uint64_t offset, unsigned char& byte)
{
    while (offset >= End()) {
        if (!ReadMore())
            return false;
    }
    byte = At(offset);
    return true;
}

std::string ReadWindow::Bytes(std::uint64_t from, std::uint64_t to)
{
    unsigned char last = 0;
    if (to > from)
        ByteAt(to - 1, last);
    from = std::max(from, m_base);
    to = std::min(to, End());
    if (to <= from)
        return {};
    return m_bytes.substr(static_cast<std::size_t>(from - m_base), static_cast<std::size_t>(to - from));
}

std::uint64_t ReadWindow::LineEndsBefore(std::uint64_t offset)
{
    offset = std::min(offset, End());
    if (offset < m_countedTo) {
        m_countedTo = m_base;
        m_counted = 0;
    }
    for (std::uint64_t i = m_countedTo; i < offset; ++i) {
        const unsigned char byte = At(i);
        const bool afterCarriageReturn = i == m_base ? m_crBeforeBase : At(i - 1) == kCarriageReturn;
        if (byte == kCarriageReturn || (byte == kLineFeed && !afterCarriageReturn))
            ++m_counted;
    }
    m_countedTo = offset;
    return m_counted;
}

std::uint64_t ReadWindow::LineOf(std::uint64_t offset)
{
    offset = std::max(offset, m_base);
    unsigned char byte = 0;
    const bool held = ByteAt(offset, byte);
    std::uint64_t line = m_baseLine + LineEndsBefore(offset);
    // The LF of a CR LF belongs to the line its CR ends.
    const bool afterCarriageReturn = offset == m_base ? m_crBeforeBase : At(offset - 1) == kCarriageReturn;
    if (held && byte == kLineFeed && afterCarriageReturn)
        --line;
    return line;
}

void ReadWindow::Release(std::uint64_t offset)
{
    offset = std::min(offset, End());
    if (offset <= m_base)
        return;
    const std::uint64_t dropped = offset - m_base;
    if (dropped < kPiece && dropped < m_bytes.size() / 2)
        return;
    const std::uint64_t line = LineOf(offset);
    const bool afterCarriageReturn = At(offset - 1) == kCarriageReturn;
    m_bytes.erase(0, static_cast<std::size_t>(dropped));
    m_base = offset;
    m_baseLine = line;
    m_crBeforeBase = afterCarriageReturn;
    m_countedTo = m_base;
    m_counted = 0;
}

std::uint64_t ReadWindow::DrainFrom(std::uint64_t offset)
{
    std::uint64_t count = End() > offset ? End() - std::max(offset, m_base) : 0;
    for (;;) {
        Release(End());
        const std::uint64_t before = End();
        if (!ReadMore())
            return count;
        count += End() - before;
    }
}

std::optional<std::uint64_t> ReadWindow::AfterFirstLineEnd(std::uint64_t from, std::uint64_t to)
{
    unsigned char byte = 0;
    for (std::uint64_t at = from; at < to && ByteAt(at, byte); ++at) {
        if (byte != kCarriageReturn)
            continue;
        unsigned char next = 0;
        return ByteAt(at + 1, next) && next == kLineFeed ? at + 2 : at + 1;
    }
    return std::nullopt;
}

std::uint64_t ReadWindow::LineStart(std::uint64_t from, std::uint64_t to)
{
    while (const std::optional<std::uint64_t> next = AfterFirstLineEnd(from, to))
        from = *next;
    return from;
}

std::string ReadWindow::LineBytes(std::uint64_t from, std::uint64_t to)
{
    std::string bytes = Bytes(from, to);
    if (!bytes.empty() && bytes.back() == static_cast<char>(kLineFeed) && bytes.size() >= 2 &&
        bytes[bytes.size() - 2] == static_cast<char>(kCarriageReturn))
        bytes.resize(bytes.size() - 2);
    else if (!bytes.empty() && bytes.back() == static_cast<char>(kCarriageReturn))
        bytes.pop_back();
    return bytes;
}

bool ReadWindow::EndsWithLineEnd(std::uint64_t from, std::uint64_t to)
{
    unsigned char byte = 0;
    return to > from && ByteAt(to - 1, byte) && (byte == kCarriageReturn || byte == kLineFeed);
}

}  // namespace verifier
