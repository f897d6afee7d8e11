// The checker's first stage: one walk over the file, read with the program's own text file as
// vorla2 reads it, that says what it meets, field by field, as events. It judges nothing but
// how vorla2 reads the bytes; what is a fault is the diagnosis's to say.
#pragma once

#include "verifier/readwindow.h"

#include "touslesorganes/entryformat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verifier {

using touslesorganes::Field;

// Where and why vorla2's own reading of the file stops with an I/O error.
struct Refusal {
    int code = 0;
    std::string message;     // the I/O error's own message
    std::uint64_t line = 0;  // 0 when the file could not be opened
    int entry = 0;
    std::string field;
    bool operator==(const Refusal&) const = default;
};

// One entry as the file's lines give it, for whoever wants the entries themselves.
struct EntryLines {
    int entry = 0;
    std::uint64_t line = 0;             // where it starts
    std::array<std::string, touslesorganes::kFields.size()> lines;  // each line's bytes without its line end
    bool afterLastEntry = false;        // the empty entry that blank lines after the last one make
};

// Lines are counted as an editor counts them; entries from 1.
struct NumberRead {
    const Field* field;
    int entry;
    std::uint64_t line;
    std::int32_t value;
};

struct LabelRead {
    int entry;
    std::uint64_t line;
    const std::string& text;
};

// A token read integer refuses (code 106).
struct TokenRefused {
    const Field* field;
    int entry;
    std::uint64_t line;
    std::string found;                     // the line from the token on, without trailing blanks
    std::string token;                     // what read integer collected
    bool atFileStart;
    std::optional<std::uint64_t> shiftedBy;  // the blank line that moved this entry, if one did
};

// A blank line where an integer belongs. Read integer skips it and takes the next line's number;
// `stop`, when set, is where that skipping makes vorla2 refuse the file, where reading the
// blank line as the number's would not.
struct BlankIntegerLine {
    const Field* field;
    int entry;
    std::uint64_t line, numberLine;
    std::optional<Refusal> stop;
};

// LF alone in what one statement read: the lines it took as one.
struct LineFeedsAlone {
    std::uint64_t line;  // of the first LF alone
    std::uint64_t firstLine, lastLine;
};

struct ReadFailed {
    int entry;               // 0 before the first entry
    std::string_view field;  // empty for the end-of-file test before an entry
    std::uint64_t line;
    int code;
    std::string message;
};

struct EntryRead {
    const EntryLines& lines;
    const Field* firstMissing;  // the first field the data ended before, if one
    bool cutByCtrlZ;            // the data ended at a Ctrl-Z; only set when a field is missing
    std::uint64_t lastLine;     // of the entry's last byte; only set when a field is missing
    std::array<std::optional<std::int32_t>, touslesorganes::kFields.size()> numbers;  // integers read; 0 for missing ones
};

// The walk reached the end of data.
struct DataEnded {
    std::optional<std::uint64_t> ctrlZLine;
    std::uint64_t bytesAfterCtrlZ = 0;
    std::optional<std::uint64_t> lastLineWithoutLineEnd;
    int entry = 0;  // the last one
};

struct WalkEnded {
    int entries = 0;  // as vorla2 counts them, empty or cut-short ones included
    std::uint64_t loneCarriageReturns = 0;
    std::uint64_t firstLoneCarriageReturnLine = 0;
};

// What the walk meets, in file order: per field a number, a label, a refused token, a blank
// integer line or LF alone in what a statement read; per entry its end; a read failure ends the
// walk; at the end of data what lies there; last, End, always.
class WalkEvents {
public:
    virtual ~WalkEvents() = default;
    virtual void StartsWithByteOrderMark() = 0;
    virtual void Number(const NumberRead& event) = 0;
    virtual void Label(const LabelRead& event) = 0;
    virtual void NotANumber(const TokenRefused& event) = 0;
    virtual void BlankLine(const BlankIntegerLine& event) = 0;
    virtual void LoneLineFeeds(const LineFeedsAlone& event) = 0;
    virtual void Failed(const ReadFailed& event) = 0;
    virtual void Entry(const EntryRead& event) = 0;
    virtual void EndOfData(const DataEnded& event) = 0;
    virtual void End(const WalkEnded& event) = 0;
};

// Walks the window from its first byte to where vorla2's reading ends.
void Walk(ReadWindow& window, WalkEvents& events);

}  // namespace verifier
