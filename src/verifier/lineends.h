// What each statement of the walk consumed, byte by byte: the line ends vorla2 does not take
// as the author meant, LF alone (told per statement) and CR alone (counted for the file).
#pragma once

#include "verifier/readwindow.h"
#include "verifier/walk.h"

#include <cstdint>
#include <optional>

namespace verifier {

class LineEnds {
public:
    LineEnds(ReadWindow& window, WalkEvents& events) : m_window(window), m_events(events) {}

    // The bytes [from, to) a statement consumed, read in order. `partial`: the statement goes
    // on, and LF alone is told once, for the whole of it.
    void Consumed(std::uint64_t from, std::uint64_t to, bool partial = false);
    // A statement read in pieces starts at `line`.
    void StatementStartsAt(std::uint64_t line) { m_statementFirstLine = line; }

    std::uint64_t LoneCarriageReturns() const { return m_loneCarriageReturns; }
    std::uint64_t FirstLoneCarriageReturnLine() const { return m_firstLineOfLoneCarriageReturn; }

private:
    void LoneCarriageReturn(std::uint64_t at);

    ReadWindow& m_window;
    WalkEvents& m_events;
    unsigned char m_previousByte = 0;
    std::uint64_t m_loneCarriageReturns = 0;
    std::uint64_t m_firstLineOfLoneCarriageReturn = 0;
    std::optional<std::uint64_t> m_statementFirstLine, m_lineFeedLine;
};

}  // namespace verifier
