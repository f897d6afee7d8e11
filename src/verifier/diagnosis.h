// The checker's second stage: which of the walk's events are faults. The rules are plain
// functions of one event; what needs the whole file (repeated labels and numbers, the count of
// entries a shift moves, the table of entries) is kept by the Diagnosis as the events come.
#pragma once

#include "verifier/faults.h"
#include "verifier/label.h"
#include "verifier/seenkeys.h"
#include "verifier/walk.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verifier {

// Rows: the body parts the listing names, then every other value; columns: the systems, then
// the others.
using EntryTable = std::array<std::array<std::uint64_t, touslesorganes::kSysteme.codeNames.size() + 1>,
                              touslesorganes::kPartie.codeNames.size() + 1>;

// At most this many findings are kept and shown; all are counted.
inline constexpr std::size_t kMaxFindingsShown = 10000;

Level LevelOf(const FaultKind& kind);
// The faults shown even past the limit: those that say where vorla2 stops, and those told
// once for the whole file.
bool AlwaysShown(const FaultKind& kind);

std::vector<Fault> DiagnoseNumber(const NumberRead& read);
// A number line that vorla2 reads only in part (its first 32 bytes): what it reads then. The
// table tool asks the same of each number cell.
std::optional<NumberCut> CutNumber(const Field& field, int entry, std::string_view line);
// The first control character of a text line and how many it holds, if it holds any.
std::optional<ControlCharacter> FindControlCharacters(const Field& field, int entry, std::string_view text);
std::optional<Fault> DiagnoseText(const TextRead& read);
std::vector<Fault> DiagnoseLabel(const LabelRead& read, const LabelMeasure& measure);
Fault Diagnose(const TokenRefused& refused);
Fault Diagnose(const BlankIntegerLine& blank);
Fault Diagnose(const LineFeedsAlone& lineFeeds);
Fault Diagnose(const ReadFailed& failed);
std::optional<Fault> DiagnoseEntry(const EntryRead& read);
std::vector<Fault> DiagnoseEnd(const DataEnded& ended);
std::optional<Fault> DiagnoseEnd(const WalkEnded& ended);

class Diagnosis : public WalkEvents {
public:
    explicit Diagnosis(SeenLabels::Hash labelHash = &SipHash) : m_labels(labelHash) {}
    void Number(const NumberRead& event) override;
    void Text(const TextRead& event) override;
    void Label(const LabelRead& event) override;
    void NotANumber(const TokenRefused& event) override;
    void BlankLine(const BlankIntegerLine& event) override;
    void LoneLineFeeds(const LineFeedsAlone& event) override { Add(Diagnose(event)); }
    void Failed(const ReadFailed& event) override;
    void Entry(const EntryRead& event) override;
    void EndOfData(const DataEnded& event) override;
    void End(const WalkEnded& event) override;

    // In the order found, the first kMaxFindingsShown and those always shown.
    const std::vector<Fault>& Faults() const { return m_faults; }
    std::uint64_t Errors() const { return m_errors; }
    std::uint64_t Warnings() const { return m_warnings; }
    const std::optional<Refusal>& FirstRefusal() const { return m_refusal; }
    int Entries() const { return m_entries; }
    const EntryTable& Table() const { return m_table; }

private:
    // Kept unless past the limit; `shown` keeps it in any case. Whether it was kept.
    bool Add(Fault fault, bool shown = false);
    void Refuse(const Refusal& refusal);

    std::vector<Fault> m_faults;
    std::uint64_t m_errors = 0, m_warnings = 0;
    std::optional<Refusal> m_refusal;
    int m_entries = 0;
    EntryTable m_table{};
    int m_lastEntryWithData = 0;
    std::vector<std::size_t> m_shifts;  // the BlankLineHoldingItsNumber faults
    SeenLabels m_labels;  // by the label's key
    SeenNumbers m_numbers;
};

}  // namespace verifier
