#include "verifier/walk.h"

#include "verifier/integertoken.h"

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

// What reading on from a point gives, under one reading of a blank integer line.
struct ReadAhead {
    int failures = 0;
    std::optional<Refusal> first;
};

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

    // Reads on from `offset` as vorla2 would, the fields of this entry from `field` on, then
    // the next entry, and counts what vorla2 would refuse.
    ReadAhead ReadOn(std::uint64_t offset, std::size_t field)
    {
        ReadWindow::Reader reader(m_window, offset);
        TextFile file;
        file.BindSource(reader);
        file.OpenForReading();
        ReadAhead result;
        std::string text;
        const auto read = [&](const Field& f, int entry) {
            try {
                if (f.kind == FieldKind::Integer)
                    platform::ReadIntegerLine(file);
                else
                    platform::ReadTextLine(file, text);
            } catch (const EInOutError& error) {
                const std::uint64_t at =
                    error.ErrorCode() == kInvalidNumber ? offset + file.LastTokenStart().value_or(file.Position())
                                                        : offset + file.Position();
                if (result.failures++ == 0)
                    result.first = Refusal{error.ErrorCode(), error.Message(), LineOf(at), entry, std::string(f.name)};
                return error.ErrorCode() == kInvalidNumber;
            }
            return true;
        };
        for (std::size_t f = field; f < kFields.size(); ++f)
            if (!read(*kFields[f], m_entry))
                return result;
        try {
            if (platform::EndOfFileChecked(file))
                return result;
        } catch (const EInOutError&) {
            ++result.failures;
            return result;
        }
        for (const Field* f : kFields)
            if (!read(*f, m_entry + 1))
                return result;
        return result;
    }

    // The first offset after the first line end that starts in [from, to), if one does.
    std::optional<std::uint64_t> AfterFirstLineEnd(std::uint64_t from, std::uint64_t to)
    {
        unsigned char byte = 0;
        for (std::uint64_t at = from; at < to && m_window.ByteAt(at, byte); ++at) {
            if (byte != kCarriageReturn)
                continue;
            unsigned char next = 0;
            return m_window.ByteAt(at + 1, next) && next == kLineFeed ? at + 2 : at + 1;
        }
        return std::nullopt;
    }

    // Where the line that holds `to` starts, as vorla2 ends lines, looking back no further than `from`.
    std::uint64_t LineStart(std::uint64_t from, std::uint64_t to)
    {
        while (const std::optional<std::uint64_t> next = AfterFirstLineEnd(from, to))
            from = *next;
        return from;
    }

    // The line's bytes without its line end.
    std::string LineBytes(std::uint64_t from, std::uint64_t to)
    {
        std::string bytes = m_window.Bytes(from, to);
        if (!bytes.empty() && bytes.back() == static_cast<char>(kLineFeed) && bytes.size() >= 2 &&
            bytes[bytes.size() - 2] == static_cast<char>(kCarriageReturn))
            bytes.resize(bytes.size() - 2);
        else if (!bytes.empty() && bytes.back() == static_cast<char>(kCarriageReturn))
            bytes.pop_back();
        return bytes;
    }

    bool EndsWithLineEnd(std::uint64_t from, std::uint64_t to)
    {
        unsigned char byte = 0;
        return to > from && m_window.ByteAt(to - 1, byte) && (byte == kCarriageReturn || byte == kLineFeed);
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
        if (const std::optional<std::uint64_t> afterBlank = token ? AfterFirstLineEnd(start, *token) : std::nullopt) {
            // A blank line where the number belongs: either a line too many, which vorla2's
            // skipping mends, or the number missing, and the rest of the file a line off.
            const ReadAhead skipping = ReadOn(start, IndexOf(field));
            const ReadAhead holding = ReadOn(*afterBlank, IndexOf(field) + 1);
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
            lines.lines[IndexOf(field)] = LineBytes(LineStart(start, *token), Position());
            m_numbers[IndexOf(field)].reset();
            return true;
        }
        Consumed(start, Position());
        if (!token) {
            missing = true;
            m_numbers[IndexOf(field)] = 0;
            return true;
        }
        lines.lines[IndexOf(field)] = LineBytes(LineStart(start, *token), Position());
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
                                   (firstMissing == kFields.size() && !EndsWithLineEnd(entryStart, Position()));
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
    std::array<std::optional<std::int32_t>, 13> m_numbers{};
};

}  // namespace

void Walk(ReadWindow& window, WalkEvents& events)
{
    Walker(window, events).Run();
}

}  // namespace verifier
