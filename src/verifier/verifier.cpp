#include "verifier/verifier.h"

#include "verifier/readwindow.h"
#include "verifier/wording.h"

#include "platform/inputfile.h"
#include "platform/ioerror.h"

#include <algorithm>

namespace verifier {

namespace {

// The diagnosis, with the observer told of each entry.
class ObservedDiagnosis : public Diagnosis {
public:
    explicit ObservedDiagnosis(const EntryObserver& observer) : m_observer(observer) {}

    void Entry(const EntryRead& event) override
    {
        Diagnosis::Entry(event);
        if (m_observer)
            m_observer(event.lines);
    }

private:
    const EntryObserver& m_observer;
};

Finding Worded(const Fault& fault) { return {fault.line, LevelOf(fault.kind), Words(fault.kind)}; }

}  // namespace

Report Verify(const std::string& path, const EntryObserver& observer)
{
    Report report;
    const platform::InputFile input(path);
    if (const int error = input.Error()) {
        const std::string message = platform::InOutMessage(error);
        report.refusal = Refusal{error, message, 0, 0, {}};
        report.errors = 1;
        report.findings.push_back(Worded({0, Unopenable{error, message}}));
        return report;
    }
    report.opened = true;
    ObservedDiagnosis diagnosis(observer);
    {
        ReadWindow window(input.Handle());
        Walk(window, diagnosis);
    }
    for (const Fault& fault : diagnosis.Faults())
        report.findings.push_back(Worded(fault));
    report.errors = diagnosis.Errors();
    report.warnings = diagnosis.Warnings();
    report.refusal = diagnosis.FirstRefusal();
    report.entries = diagnosis.Entries();
    report.table = diagnosis.Table();
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return report;
}

}  // namespace verifier
