// Arbitrary bytes as a reference file for the checker: it never crashes, and its verdict
// (accepted, or refused with which code, at which entry and field) is the program's own on
// the same bytes, read with the statements LireEtudie is made of.
#include "fuzz_files.h"

#include "platform/ioerror.h"
#include "platform/statements.h"
#include "platform/textfile.h"
#include "touslesorganes/entryformat.h"
#include "touslesorganes/etudie.h"
#include "touslesorganes/reference.h"
#include "verifier/verifier.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

using touslesorganes::kFields;

struct Verdict {
    int entries = 0;
    std::optional<int> code;
    int entry = 0;
    std::string field;
};

int g_reference = -1;
std::string g_path;

// The program's reading, as the query's first pass makes it, field by field.
Verdict ProgramVerdict()
{
    Verdict verdict;
    platform::TextFile fichier;
    fichier.Bind(g_path);
    std::string text;
    std::size_t field = 0;
    try {
        platform::OpenForReadingChecked(fichier);
        while (!platform::EndOfFileChecked(fichier)) {
            ++verdict.entries;
            for (field = 0; field < kFields.size(); ++field) {
                if (kFields[field]->kind == touslesorganes::FieldKind::Integer)
                    platform::ReadIntegerLine(fichier);
                else
                    platform::ReadTextLine(fichier, text);
            }
        }
    } catch (const platform::EInOutError& error) {
        verdict.code = error.ErrorCode();
        verdict.entry = verdict.entries;
        verdict.field = kFields[field]->name;
    }
    platform::SetInOutResult(0);
    return verdict;
}

// LireEtudie itself must fail where the statements do.
std::optional<int> LireEtudieVerdict(int& entries)
{
    platform::TextFile fichier;
    fichier.Bind(g_path);
    touslesorganes::etudie entree;
    std::optional<int> code;
    entries = 0;
    try {
        platform::OpenForReadingChecked(fichier);
        while (!platform::EndOfFileChecked(fichier)) {
            ++entries;
            touslesorganes::LireEtudie(fichier, entree);
        }
    } catch (const platform::EInOutError& error) {
        code = error.ErrorCode();
    }
    platform::SetInOutResult(0);
    return code;
}

[[noreturn]] void Disagree(const char* what, const Verdict& program, const verifier::Report& report)
{
    std::fprintf(stderr, "checker and program disagree on %s: program %s code %d entry %d field %s / %d entries; checker %s",
                 what, program.code ? "refuses" : "accepts", program.code.value_or(0), program.entry, program.field.c_str(),
                 program.entries, report.refusal ? "refuses" : "accepts");
    if (report.refusal)
        std::fprintf(stderr, " code %d entry %d field %s", report.refusal->code, report.refusal->entry,
                     report.refusal->field.c_str());
    std::fprintf(stderr, " / %d entries\n", report.entries);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_reference = fuzz::MakeMemoryFile("vorla.ref");
    // Each opening by this name is a new open file of the memory file, at its first byte.
    g_path = "/proc/self/fd/" + std::to_string(g_reference);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fill(g_reference, std::string_view(reinterpret_cast<const char*>(data), size));
    const Verdict program = ProgramVerdict();
    int entries = 0;
    if (LireEtudieVerdict(entries) != program.code || entries != program.entries)
        std::abort();

    const verifier::Report report = verifier::Verify(g_path);
    if (!report.opened)
        Disagree("the opening", program, report);
    if (program.code.has_value() != report.refusal.has_value())
        Disagree("the verdict", program, report);
    if (program.code) {
        const verifier::Refusal& refusal = *report.refusal;
        if (refusal.code != *program.code || refusal.entry != program.entry || refusal.field != program.field)
            Disagree("where the file is refused", program, report);
    } else if (report.entries != program.entries) {
        Disagree("the number of entries", program, report);
    }
    return 0;
}
