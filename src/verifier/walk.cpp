#include "verifier/walk.h"

#include "verifier/integertoken.h"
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

class Walker {
public:
    Walker(ReadWindow& window, WalkEvents& events) : m_window(window), m_events(events) {}

    void Run()
    {
        m_walk.BindSource(m_walkReader);
        m_walk.OpenForReading();
        if (m_window.Bytes(0, touslesorganes::kByteOrderMark.size()) == touslesorganes::kByteOrderMark)
            m_events.StartsWithByteOrderMark();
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
        m_events.End({m_entries, m_loneCarriageReturns, m_firstLineOfLoneCarriageReturn});
    }

private:
    std::uint64_t Position() const { return m_walk.Position(); }
    std::uint64_t LineOf(std::uint64_t offset) { return m_window.LineOf(offset); }
    std::uint64_t LineBefore(std::uint64_t offset) { return LineOf(offset == 0 ? 0 : offset - 1); }

    void Failed(const EInOutError& error, std::string_view field)
    {
        m_events.Failed({m_entry, field, LineOf(Position()), error.ErrorCode(), error.Message()});
    }

    // The bytes a statement consumed: line ends that vorla2 does not take as the author meant.
    void Consumed(std::uint64_t from, std::uint64_t to)
    {
        std::uint64_t loneLineFeeds = 0, firstLineFeed = 0;
        unsigned char previous = from == 0 ? 0 : m_previousByte;
        for (std::uint64_t at = from; at < to; ++at) {
            unsigned char byte = 0;
            if (!m_window.ByteAt(at, byte))
                break;
            if (byte == kLineFeed && previous != kCarriageReturn && loneLineFeeds++ == 0)
                firstLineFeed = at;
            if (previous == kCarriageReturn && byte != kLineFeed)
                LoneCarriageReturn(at - 1);
            previous = byte;
        }
        // Every statement ends by consuming its line end whole, so a CR that ends what it
        // consumed has no LF after it.
        if (previous == kCarriageReturn) {
            LoneCarriageReturn(to - 1);
            previous = 0;
        }
        m_previousByte = previous;
        if (loneLineFeeds == 0)
            return;
        const std::uint64_t first = LineOf(from), last = LineBefore(to);
        m_events.LoneLineFeeds({LineOf(firstLineFeed), first, last});
    }

    void LoneCarriageReturn(std::uint64_t at)
    {
        if (m_loneCarriageReturns++ == 0)
            m_firstLineOfLoneCarriageReturn = LineOf(at);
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
            ended.bytesAfterCtrlZ = m_window.DrainFrom(end + 1);
        }
        if (m_lastLineWithoutLineEnd)
            ended.lastLineWithoutLineEnd = LineBefore(end);
        m_events.EndOfData(ended);
    }

    // Where vorla2's read integer finds its token from `start` on, without moving the walk.
    std::optional<std::uint64_t> TokenStart(std::uint64_t start)
    {
        ReadWindow::Reader reader(m_window, start);
        if (const std::optional<std::uint64_t> found = FindIntegerToken(reader).start)
            return start + *found;
        return std::nullopt;
    }

    // One integer line. False when a read failure ends the walk.
    bool IntegerField(const Field& field, EntryLines& lines, bool& missing)
    {
        const std::uint64_t start = Position();
        const std::optional<std::uint64_t> token = TokenStart(start);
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
        Consumed(start, Position());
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
            Consumed(start, Position());
            NotANumber(field, *token);
            lines.lines[IndexOf(field)] = m_window.LineBytes(m_window.LineStart(start, *token), Position());
            m_numbers[IndexOf(field)].reset();
            return true;
        }
        Consumed(start, Position());
        if (!token) {
            missing = true;
            m_numbers[IndexOf(field)] = 0;
            return true;
        }
        lines.lines[IndexOf(field)] = m_window.LineBytes(m_window.LineStart(start, *token), Position());
        m_numbers[IndexOf(field)] = value;
        m_events.Number({&field, m_entry, LineOf(*token), value});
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
        Consumed(start, Position());
        if (!missing && &field == &touslesorganes::kLibelle)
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
    ReadWindow::Reader m_walkReader{m_window, 0};
    TextFile m_walk;
    int m_entry = 0;
    int m_entries = 0;
    bool m_lastLineWithoutLineEnd = false;
    unsigned char m_previousByte = 0;
    std::uint64_t m_loneCarriageReturns = 0;
    std::uint64_t m_firstLineOfLoneCarriageReturn = 0;
    std::optional<std::uint64_t> m_shiftedBy;  // the blank line that shifted this entry
    std::array<std::optional<std::int32_t>, kFields.size()> m_numbers{};
};

}  // namespace

void Walk(ReadWindow& window, WalkEvents& events)
{
    Walker(window, events).Run();
}

}  // namespace verifier
