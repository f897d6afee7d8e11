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
struct LoneLineFeed {
    std::uint64_t firstLine, lastLine;  // what the statement read as one line
    bool operator==(const LoneLineFeed&) const = default;
};
struct LoneCarriageReturns {
    std::uint64_t count;
    bool operator==(const LoneCarriageReturns&) const = default;
};
struct CtrlZ {
    std::uint64_t bytesAfter;  // counted up to kMaxCountedAfterCtrlZ + 1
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
// A number line whose first 32 bytes are a number and go on without a blank: vorla2 reads only
// those 32 bytes.
struct NumberCut {
    const Field* field; int entry; std::int32_t read; std::string rest;  // what vorla2 skips
    bool operator==(const NumberCut&) const = default;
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
// A control character (C0 but LF and tab, DEL, C1) in a text line, which a terminal may obey.
struct ControlCharacter {
    const Field* field; int entry;
    std::uint32_t code;  // U+0000..U+009F, or a byte 80..9F outside UTF-8
    std::size_t at;      // the byte, from 0
    std::size_t count;   // in the line
    bool raw = false;    // the first is a byte outside UTF-8
    bool operator==(const ControlCharacter&) const = default;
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

using FaultKind = std::variant<Unopenable, LoneLineFeed, LoneCarriageReturns, CtrlZ, LastLineWithoutLineEnd,
                               Unreadable, Truncated, NumberCut, OutsideItsSet, RepeatedNumber, BlankLineSkipped,
                               BlankLineHoldingItsNumber, NotANumber, ControlCharacter, LabelNotUtf8, LabelTooLong,
                               RepeatedLabel, BlankLinesAfterLastEntry, EntryCutShort>;

struct Fault {
    std::uint64_t line;  // 0 for the file as a whole
    FaultKind kind;
    bool operator==(const Fault&) const = default;
};

}  // namespace verifier
