// Arbitrary bytes as standard input: the four questions and the pauses of the listing,
// cycle after cycle as the query runs them, over a small fixed reference. Every cycle takes
// at least one byte of input or fails, so each run ends.
#include "fuzz_files.h"

#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/stdtext.h"
#include "touslesorganes/dialogue.h"
#include "touslesorganes/entryformat.h"
#include "touslesorganes/etudie.h"
#include "touslesorganes/listing.h"
#include "touslesorganes/reference.h"

namespace {

fuzz::QueryFiles* g_files = nullptr;

// Entries in and out of every set, so that every answer lists something and some answers
// list nothing.
std::string Entry(int partie, int systeme, int etude, const char* libelle, int organique)
{
    std::string lines;
    for (const std::string& line : {std::to_string(partie), std::to_string(systeme), std::to_string(etude),
                                    std::string(libelle), std::string("t5"), std::string("t6"),
                                    std::to_string(organique), std::string("0"), std::string(), std::string(),
                                    std::string(), std::string(), std::string("t13")})
        lines += line + "\r\n";
    return lines;
}

bool Taken(const touslesorganes::Field& field, std::int64_t answer)
{
    return answer >= field.answers->first && answer <= field.answers->last;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static fuzz::QueryFiles files;
    g_files = &files;
    std::string reference;
    reference += Entry(1, 1, 1, "cerveau", 1);
    reference += Entry(2, 5, 0, "coude", 0);
    reference += Entry(3, 2, 1, "coeur", 0);
    reference += Entry(4, 9, 0, "genou", 1);
    reference += Entry(7, 12, 3, "hors des tables", -1);
    fuzz::Fill(g_files->reference, reference);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fill(g_files->input, {reinterpret_cast<const char*>(data), size});
    g_files->Begin();
    touslesorganes::etudie entree;
    platform::TextFile fichier;
    try {
        touslesorganes::OuvrirReference(fichier);
        touslesorganes::ReadThrough(fichier, entree);
        for (;;) {
            const touslesorganes::choix reponses = touslesorganes::PoserQuestions();
            // The answers are always brought into their sets.
            if (!Taken(touslesorganes::kPartie, reponses.choixpartie) || !Taken(touslesorganes::kEtude, reponses.choixetude)
                || !Taken(touslesorganes::kSysteme, reponses.choixsysteme)
                || !Taken(touslesorganes::kEtudeOrganique, reponses.choixorganique))
                std::abort();
            touslesorganes::RembobinerReference(fichier);
            touslesorganes::ListerEtudes(fichier, entree, reponses);
        }
    } catch (const platform::EInOutError& error) {
        // The input can only end or hold a bad number.
        const int code = error.ErrorCode();
        if (code != platform::iocode::kReadPastEnd && code != platform::iocode::kInvalidNumber)
            std::abort();
    }
    g_files->End(fichier);
    return 0;
}
