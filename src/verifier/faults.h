// What the checker finds, as values: the diagnosis says which faults a file has, the wording
// says them in French. Lines are counted as an editor counts them; entries from 1.
#pragma once

#include "verifier/walk.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace verifier {

// An error: vorla2 refuses the file, or cannot read it. A warning: vorla2 accepts it without a
// word, but it is almost surely a mistake.
enum class Level { Error, Warning };

// Where an earlier entry had the same label or number.
struct FirstSeen {
    std::uint64_t line = 0; int entry = 0;
    bool operator==(const FirstSeen&) const = default;
};

struct Unopenable {
    int code; std::string message;
    bool operator==(const Unopenable&) const = default;
};
struct ByteOrderMark {
    bool operator==(const ByteOrderMark&) const = default;
};
struct LoneLineFeed {
    std::uint64_t firstLine, lastLine;  // what the statement read as one line
    bool operator==(const LoneLineFeed&) const = default;
};
struct LoneCarriageReturns {
    std::uint64_t count;
    bool operator==(const LoneCarriageReturns&) const = default;
};
struct CtrlZ {
    std::uint64_t bytesAfter;
    bool operator==(const CtrlZ&) const = default;
};
struct LastLineWithoutLineEnd {
    int entry;
    bool operator==(const LastLineWithoutLineEnd&) const = default;
};
struct Unreadable {
    int entry; std::string field; int code; std::string message;
    bool operator==(const Unreadable&) const = default;
};
struct Truncated {
    const Field* field; int entry; std::int32_t value; std::int64_t held;
    bool operator==(const Truncated&) const = default;
};
struct OutsideItsSet {
    const Field* field; int entry; std::int64_t held;
    bool operator==(const OutsideItsSet&) const = default;
};
struct RepeatedNumber {
    int entry; std::int64_t held; FirstSeen first;
    bool operator==(const RepeatedNumber&) const = default;
};
struct BlankLineSkipped {
    const Field* field; int entry; std::uint64_t line, numberLine;
    bool operator==(const BlankLineSkipped&) const = default;
};
struct BlankLineHoldingItsNumber {
    const Field* field;
    int entry;
    std::uint64_t numberLine;
    Refusal stop;
    int entriesMoved = 0;  // known only once the walk has ended
    bool operator==(const BlankLineHoldingItsNumber&) const = default;
};
struct NotANumber {
    const Field* field;
    int entry;
    std::string found, token;
    bool atFileStart;
    std::optional<std::uint64_t> shiftedBy;
    bool operator==(const NotANumber&) const = default;
};
struct LabelNotUtf8 {
    int entry;
    unsigned char byte;
    std::size_t at;  // from 0
    bool operator==(const LabelNotUtf8&) const = default;
};
struct LabelTooLong {
    int entry; std::size_t characters;
    bool operator==(const LabelTooLong&) const = default;
};
struct RepeatedLabel {
    int entry; FirstSeen first;
    bool operator==(const RepeatedLabel&) const = default;
};
struct BlankLinesAfterLastEntry {
    int entry; std::uint64_t line, lastLine;
    bool operator==(const BlankLinesAfterLastEntry&) const = default;
};
struct EntryCutShort {
    int entry; bool byCtrlZ; const Field* firstMissing;
    bool operator==(const EntryCutShort&) const = default;
};

using FaultKind = std::variant<Unopenable, ByteOrderMark, LoneLineFeed, LoneCarriageReturns, CtrlZ,
                               LastLineWithoutLineEnd, Unreadable, Truncated, OutsideItsSet, RepeatedNumber,
                               BlankLineSkipped, BlankLineHoldingItsNumber, NotANumber, LabelNotUtf8, LabelTooLong,
                               RepeatedLabel, BlankLinesAfterLastEntry, EntryCutShort>;

struct Fault {
    std::uint64_t line;  // 0 for the file as a whole
    FaultKind kind;
    bool operator==(const Fault&) const = default;
};

}  // namespace verifier
