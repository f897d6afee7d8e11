#include "verifier/lineends.h"

#include "touslesorganes/entryformat.h"

namespace verifier {

using touslesorganes::kCarriageReturn;
using touslesorganes::kLineFeed;

void LineEnds::Consumed(std::uint64_t from, std::uint64_t to, bool partial)
{
    std::uint64_t loneLineFeeds = 0, firstLineFeed = 0;
    unsigned char previous = from == 0 ? 0 : m_previousByte;
    const std::string_view bytes = m_window.View(from, to);
    for (std::uint64_t at = from; at < from + bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at - from]);
        if (byte > kCarriageReturn && previous > kCarriageReturn)
            continue;  // most bytes: neither they nor the one before end a line
        if (byte == kLineFeed && previous != kCarriageReturn && loneLineFeeds++ == 0)
            firstLineFeed = at;
        if (previous == kCarriageReturn && byte != kLineFeed)
            LoneCarriageReturn(at - 1);
        previous = byte;
    }
    // Every statement ends by consuming its line end whole, so a CR that ends what it
    // consumed has no LF after it; a piece of one may end between CR and LF.
    if (previous == kCarriageReturn && !partial) {
        LoneCarriageReturn(to - 1);
        previous = 0;
    }
    m_previousByte = previous;
    if (loneLineFeeds > 0 && !m_lineFeedLine)
        m_lineFeedLine = m_window.LineOf(firstLineFeed);
    if (partial)
        return;
    if (m_lineFeedLine)
        m_events.LoneLineFeeds(
            {*m_lineFeedLine, m_statementFirstLine.value_or(m_window.LineOf(from)), m_window.LineOf(to == 0 ? 0 : to - 1)});
    m_lineFeedLine.reset();
    m_statementFirstLine.reset();
}

void LineEnds::LoneCarriageReturn(std::uint64_t at)
{
    if (m_loneCarriageReturns++ == 0)
        m_firstLineOfLoneCarriageReturn = m_window.LineOf(at);
}

}  // namespace verifier
