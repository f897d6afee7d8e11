#include "verifier/diagnosis.h"

#include "platform/iocodes.h"
#include "platform/ioerror.h"

#include <functional>
#include <string>
#include <type_traits>

namespace verifier {

namespace {

using touslesorganes::kPartie;
using touslesorganes::kSysteme;

using platform::iocode::kInvalidNumber;
using touslesorganes::kFields;

// The index of the table's row or column for a code: its place among the named codes, or the
// last for any other.
std::size_t TableIndex(const Field& field, const std::optional<std::int32_t>& value)
{
    if (value && touslesorganes::InItsSet(field, *value))
        return static_cast<std::size_t>(*value - field.firstCode);
    return field.codeNames.size();
}

template <typename... Kinds>
constexpr bool IsOneOf(const FaultKind& kind)
{
    return (std::holds_alternative<Kinds>(kind) || ...);
}

}  // namespace

Level LevelOf(const FaultKind& kind)
{
    return IsOneOf<Unopenable, Unreadable, BlankLineHoldingItsNumber, NotANumber>(kind) ? Level::Error : Level::Warning;
}

bool AlwaysShown(const FaultKind& kind)
{
    // A blank line holding its number says where vorla2 stops only when it is the first
    // refusal: the Diagnosis shows that one past the limit.
    return IsOneOf<Unopenable, Unreadable, LoneCarriageReturns, CtrlZ, LastLineWithoutLineEnd>(kind);
}

std::vector<Fault> DiagnoseNumber(const NumberRead& read)
{
    std::vector<Fault> faults;
    const std::int64_t held = touslesorganes::Held(*read.field, read.value);
    if (held != read.value)
        faults.push_back({read.line, Truncated{read.field, read.entry, read.value, held}});
    if (!touslesorganes::InItsSet(*read.field, held))
        faults.push_back({read.line, OutsideItsSet{read.field, read.entry, held}});
    if (std::optional<NumberCut> cut = CutNumber(*read.field, read.entry, read.text))
        faults.push_back({read.line, std::move(*cut)});
    return faults;
}


std::vector<Fault> DiagnoseLabel(const LabelRead& read, const LabelMeasure& measure)
{
    std::vector<Fault> faults;
    if (measure.invalidAt)
        faults.push_back(
            {read.line, LabelNotUtf8{read.entry, static_cast<unsigned char>(read.text[*measure.invalidAt]), *measure.invalidAt}});
    else if (measure.characters > touslesorganes::kMaxLabelCharacters)
        faults.push_back({read.line, LabelTooLong{read.entry, measure.characters}});
    return faults;
}

Fault Diagnose(const TokenRefused& refused)
{
    return {refused.line,
            NotANumber{refused.field, refused.entry, refused.found, refused.token, refused.atFileStart, refused.shiftedBy}};
}

Fault Diagnose(const BlankIntegerLine& blank)
{
    if (blank.stop)
        return {blank.line, BlankLineHoldingItsNumber{blank.field, blank.entry, blank.numberLine, *blank.stop}};
    return {blank.line, BlankLineSkipped{blank.field, blank.entry, blank.line, blank.numberLine}};
}

Fault Diagnose(const LineFeedsAlone& lineFeeds)
{
    return {lineFeeds.line, LoneLineFeed{lineFeeds.firstLine, lineFeeds.lastLine}};
}

Fault Diagnose(const ReadFailed& failed)
{
    return {failed.line, Unreadable{failed.entry, std::string(failed.field), failed.code, failed.message}};
}

std::optional<Fault> DiagnoseEntry(const EntryRead& read)
{
    if (read.firstMissing == kFields.front())
        return Fault{read.lines.line, BlankLinesAfterLastEntry{read.lines.entry, read.lines.line, read.lastLine}};
    // Only texte13 missing is a last line without its line end, told at the end of data.
    if (read.firstMissing != nullptr && read.firstMissing != kFields.back())
        return Fault{read.lastLine, EntryCutShort{read.lines.entry, read.cutByCtrlZ, read.firstMissing}};
    return std::nullopt;
}

std::vector<Fault> DiagnoseEnd(const DataEnded& ended)
{
    std::vector<Fault> faults;
    if (ended.ctrlZLine)
        faults.push_back({*ended.ctrlZLine, CtrlZ{ended.bytesAfterCtrlZ}});
    if (ended.lastLineWithoutLineEnd)
        faults.push_back({*ended.lastLineWithoutLineEnd, LastLineWithoutLineEnd{ended.entry}});
    return faults;
}

std::optional<Fault> DiagnoseEnd(const WalkEnded& ended)
{
    if (ended.loneCarriageReturns == 0)
        return std::nullopt;
    return Fault{ended.firstLoneCarriageReturnLine, LoneCarriageReturns{ended.loneCarriageReturns}};
}

bool Diagnosis::Add(Fault fault, bool shown)
{
    ++(LevelOf(fault.kind) == Level::Error ? m_errors : m_warnings);
    if (!shown && !AlwaysShown(fault.kind) && m_faults.size() >= kMaxFindingsShown)
        return false;
    m_faults.push_back(std::move(fault));
    return true;
}


void Diagnosis::Refuse(const Refusal& refusal)
{
    if (!m_refusal)
        m_refusal = refusal;
}

void Diagnosis::Number(const NumberRead& event)
{
    for (Fault& fault : DiagnoseNumber(event))
        Add(std::move(fault));
    if (event.field != &touslesorganes::kEntier8)
        return;
    const std::int64_t held = touslesorganes::Held(*event.field, event.value);
    if (const std::optional<FirstSeen> first = m_numbers.Insert(held, FirstSeen{event.line, event.entry}))
        Add({event.line, RepeatedNumber{event.entry, held, *first}});
}

void Diagnosis::Text(const TextRead& event)
{
    if (std::optional<Fault> fault = DiagnoseText(event))
        Add(std::move(*fault));
}

void Diagnosis::Label(const LabelRead& event)
{
    const LabelMeasure measure = MeasureLabel(event.text);
    for (Fault& fault : DiagnoseLabel(event, measure))
        Add(std::move(fault));
    if (event.text.empty())
        return;
    if (const std::optional<FirstSeen> first = m_labels.Insert(measure.key, FirstSeen{event.line, event.entry}))
        Add({event.line, RepeatedLabel{event.entry, *first}});
}

void Diagnosis::NotANumber(const TokenRefused& event)
{
    Refuse({kInvalidNumber, platform::InOutMessage(kInvalidNumber), event.line, event.entry, std::string(event.field->name)});
    Add(Diagnose(event));
}

void Diagnosis::BlankLine(const BlankIntegerLine& event)
{
    // Only the first refusal says where vorla2 stops, and is shown past the limit.
    const bool first = event.stop && !m_refusal;
    if (event.stop)
        Refuse(*event.stop);
    const std::size_t at = m_faults.size();
    if (Add(Diagnose(event), first) && event.stop)
        m_shifts.push_back(at);
}

void Diagnosis::Failed(const ReadFailed& event)
{
    Add(Diagnose(event));
    Refuse({event.code, event.message, event.line, event.entry, std::string(event.field)});
}

void Diagnosis::Entry(const EntryRead& event)
{
    if (std::optional<Fault> fault = DiagnoseEntry(event))
        Add(std::move(*fault));
    if (event.firstMissing != kFields.front())
        m_lastEntryWithData = event.lines.entry;
    const auto value = [&](const Field& field) { return event.numbers[field.line - 1]; };
    ++m_table[TableIndex(kPartie, value(kPartie))][TableIndex(kSysteme, value(kSysteme))];
}

void Diagnosis::EndOfData(const DataEnded& event)
{
    for (Fault& fault : DiagnoseEnd(event))
        Add(std::move(fault));
}

void Diagnosis::End(const WalkEnded& event)
{
    m_entries = event.entries;
    if (std::optional<Fault> fault = DiagnoseEnd(event))
        Add(std::move(*fault));
    // The count of entries a shift moves is known only now.
    for (const std::size_t shift : m_shifts) {
        auto& holding = std::get<BlankLineHoldingItsNumber>(m_faults[shift].kind);
        holding.entriesMoved = m_lastEntryWithData - holding.entry + 1;
    }
}

}  // namespace verifier
