#include "verifier/walk.h"

#include "verifier/lineends.h"
#include "verifier/readahead.h"

#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/statements.h"
#include "platform/textfile.h"

#include <algorithm>

namespace verifier {

namespace {

using platform::EInOutError;
using platform::TextFile;
using platform::iocode::kInvalidNumber;
using touslesorganes::FieldKind;
using touslesorganes::kCarriageReturn;
using touslesorganes::kCtrlZ;
using touslesorganes::kFields;
using touslesorganes::kLineFeed;

std::size_t IndexOf(const Field& field) { return field.line - 1; }

// A stretch of blanks where a number belongs, this long or longer, is skipped without being held.
constexpr std::uint64_t kLongBlankRun = 64 * 1024;

class Walker {
public:
    Walker(ReadWindow& window, WalkEvents& events) : m_window(window), m_events(events) {}

    void Run()
    {
        SeatWalkAt(0);
        for (;;) {
            m_window.Release(Position());
            bool atEnd = false;
            try {
                atEnd = platform::EndOfFileChecked(m_walk);
            } catch (const EInOutError& error) {
                // The end-of-file test that comes before each entry.
                ++m_entry;
                Failed(error, {});
                break;
            }
            if (atEnd) {
                EndOfData();
                break;
            }
            ++m_entry;
            ++m_entries;
            if (!WalkEntry())
                break;
        }
        m_events.End({m_entries, m_lineEnds.LoneCarriageReturns(), m_lineEnds.FirstLoneCarriageReturnLine()});
    }

private:
    std::uint64_t Position() const { return m_walkBase + m_walk.Position(); }

    // The walk reads on from `offset`, with a text file afresh.
    void SeatWalkAt(std::uint64_t offset)
    {
        m_walkReader.emplace(m_window, offset);
        m_walkBase = offset;
        m_walk.BindSource(*m_walkReader);
        m_walk.OpenForReading();
    }

    // Read integer skips blanks and blank lines whole, so the walk goes on after a long stretch
    // of them without holding it (NUL bytes, /dev/zero). Too long to read on both ways, blank
    // lines there are taken as lines too many, which vorla2's skipping mends. Where it goes on.
    std::uint64_t SkipLongBlankStretch(const Field& field)
    {
        const std::uint64_t start = Position();
        if (!m_window.BlankStretchReaches(start, kLongBlankRun))
            return start;
        const std::uint64_t startLine = LineOf(start);
        m_lineEnds.StatementStartsAt(startLine);
        const auto stretch = m_window.SkipBlankStretch(start, [&](auto from, auto to) { m_lineEnds.Consumed(from, to, true); });
        SeatWalkAt(stretch.end);
        unsigned char byte = 0;
        if (stretch.holdsLineEnd && m_window.ByteAt(stretch.end, byte) && byte != kCtrlZ) {
            m_events.BlankLine({&field, m_entry, startLine, LineOf(stretch.end), std::nullopt});
            if (&field != &touslesorganes::kPartie)
                m_shiftedBy = startLine;
        }
        return stretch.end;
    }

    std::uint64_t LineOf(std::uint64_t offset) { return m_window.LineOf(offset); }
    std::uint64_t LineBefore(std::uint64_t offset) { return LineOf(offset == 0 ? 0 : offset - 1); }

    void Failed(const EInOutError& error, std::string_view field)
    {
        m_events.Failed({m_entry, field, LineOf(Position()), error.ErrorCode(), error.Message()});
    }

    // Where the walk stopped at the end of data: a Ctrl-Z, or the last line without its line end.
    void EndOfData()
    {
        DataEnded ended;
        ended.entry = m_entry;
        const std::uint64_t end = Position();
        unsigned char byte = 0;
        if (m_window.ByteAt(end, byte) && byte == kCtrlZ) {
            ended.ctrlZLine = LineOf(end);
            ended.bytesAfterCtrlZ = m_window.DrainFrom(end + 1, kMaxCountedAfterCtrlZ + 1);
        }
        if (m_lastLineWithoutLineEnd)
            ended.lastLineWithoutLineEnd = LineOf(end);  // the last line, empty or not
        m_events.EndOfData(ended);
    }

    // One integer line. False when a read failure ends the walk.
    bool IntegerField(const Field& field, EntryLines& lines, bool& missing)
    {
        const std::uint64_t start = SkipLongBlankStretch(field);
        const std::optional<std::uint64_t> token = TokenStart(m_window, start);
        if (const std::optional<std::uint64_t> afterBlank = token ? m_window.AfterFirstLineEnd(start, *token) : std::nullopt) {
            // A blank line where the number belongs: either a line too many, which vorla2's
            // skipping mends, or the number missing, and the rest of the file a line off.
            const ReadAhead skipping = ReadOn(m_window, start, IndexOf(field), m_entry);
            const ReadAhead holding = ReadOn(m_window, *afterBlank, IndexOf(field) + 1, m_entry);
            if (holding.failures < skipping.failures)
                return BlankLineHoldingItsNumber(field, start, *token, *skipping.first, lines);
            m_events.BlankLine({&field, m_entry, LineOf(start), LineOf(*token), std::nullopt});
            if (&field != &touslesorganes::kPartie)
                m_shiftedBy = LineOf(start);
        }
        return ReadNumber(field, start, token, lines, missing);
    }

    // The blank line is read as the number's line: vorla2 reads it otherwise, and the walk goes
    // on as if the number were there.
    bool BlankLineHoldingItsNumber(const Field& field, std::uint64_t start, std::uint64_t token, const Refusal& stop,
                                   EntryLines& lines)
    {
        m_events.BlankLine({&field, m_entry, LineOf(start), LineOf(token), stop});
        std::string text;
        try {
            platform::ReadTextLine(m_walk, text);
        } catch (const EInOutError& error) {
            Failed(error, field.name);
            return false;
        }
        m_lineEnds.Consumed(start, Position());
        lines.lines[IndexOf(field)] = text;
        m_numbers[IndexOf(field)].reset();
        return true;
    }

    bool ReadNumber(const Field& field, std::uint64_t start, std::optional<std::uint64_t> token, EntryLines& lines,
                    bool& missing)
    {
        std::int32_t value = 0;
        try {
            value = platform::ReadIntegerLine(m_walk);
        } catch (const EInOutError& error) {
            if (error.ErrorCode() != kInvalidNumber) {
                Failed(error, field.name);
                return false;
            }
            m_lineEnds.Consumed(start, Position());
            NotANumber(field, *token);
            lines.lines[IndexOf(field)] = m_window.LineBytes(m_window.LineStart(start, *token), Position());
            m_numbers[IndexOf(field)].reset();
            return true;
        }
        m_lineEnds.Consumed(start, Position());
        if (!token) {
            missing = true;
            m_numbers[IndexOf(field)] = 0;
            return true;
        }
        const std::uint64_t lineStart = m_window.LineStart(start, *token);
        const std::string& text = lines.lines[IndexOf(field)] = m_window.LineBytes(lineStart, Position());
        m_numbers[IndexOf(field)] = value;
        m_events.Number({&field, m_entry, LineOf(*token), value, std::string_view(text).substr(*token - lineStart)});
        return true;
    }

    void NotANumber(const Field& field, std::uint64_t token)
    {
        std::string rest = m_window.Bytes(token, Position());
        rest = rest.substr(0, rest.find(static_cast<char>(kCarriageReturn)));
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.pop_back();
        m_events.NotANumber(
            {&field, m_entry, LineOf(token), std::move(rest), std::string(m_walk.LastToken()), token == 0, m_shiftedBy});
    }

    bool TextField(const Field& field, EntryLines& lines, bool& missing)
    {
        const std::uint64_t start = Position();
        std::string& text = lines.lines[IndexOf(field)];
        try {
            missing = m_walk.EndOfFile();
            platform::InOutCheck();
            platform::ReadTextLine(m_walk, text);
        } catch (const EInOutError& error) {
            Failed(error, field.name);
            return false;
        }
        m_lineEnds.Consumed(start, Position());
        if (missing)
            return true;
        m_events.Text({&field, m_entry, LineOf(start), text});
        if (&field == &touslesorganes::kLibelle)
            m_events.Label({m_entry, LineOf(start), text});
        return true;
    }

    // Reads one entry field by field; false when a read failure ends the walk.
    bool WalkEntry()
    {
        const std::uint64_t entryStart = Position();
        EntryLines lines;
        lines.entry = m_entry;
        lines.line = LineOf(entryStart);
        std::size_t firstMissing = kFields.size();
        m_shiftedBy.reset();
        for (const Field* field : kFields) {
            bool missing = false;
            const bool read = field->kind == FieldKind::Integer ? IntegerField(*field, lines, missing)
                                                                : TextField(*field, lines, missing);
            if (!read)
                return false;
            if (missing)
                firstMissing = std::min(firstMissing, IndexOf(*field));
        }
        lines.afterLastEntry = firstMissing == 0;
        EntryRead read{lines, nullptr, false, 0, m_numbers};
        if (firstMissing < kFields.size()) {
            unsigned char byte = 0;
            read.firstMissing = kFields[firstMissing];
            read.cutByCtrlZ = m_window.ByteAt(Position(), byte) && byte == kCtrlZ;
            read.lastLine = LineBefore(Position());
        }
        // Only the last text missing is a last line that is empty and has no line end.
        m_lastLineWithoutLineEnd = firstMissing + 1 == kFields.size() ||
                                   (firstMissing == kFields.size() && !m_window.EndsWithLineEnd(entryStart, Position()));
        m_events.Entry(read);
        return true;
    }

    ReadWindow& m_window;
    WalkEvents& m_events;
    std::optional<ReadWindow::Reader> m_walkReader;
    TextFile m_walk;
    std::uint64_t m_walkBase = 0;  // where m_walk was opened
    LineEnds m_lineEnds{m_window, m_events};
    int m_entry = 0;
    int m_entries = 0;
    bool m_lastLineWithoutLineEnd = false;
    std::optional<std::uint64_t> m_shiftedBy;  // the blank line that shifted this entry
    std::array<std::optional<std::int32_t>, kFields.size()> m_numbers{};
};

}  // namespace

void Walk(ReadWindow& window, WalkEvents& events)
{
    Walker(window, events).Run();
}

}  // namespace verifier
