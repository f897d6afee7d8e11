// Arbitrary bytes as "vorla.ref": the reading pass that precedes the first question, then
// one listing pass with answers that match every entry, pausing after each on a standard
// input of empty lines.
#include "fuzz_files.h"

#include "platform/ioerror.h"
#include "platform/statements.h"
#include "platform/stdtext.h"
#include "touslesorganes/etudie.h"
#include "touslesorganes/listing.h"
#include "touslesorganes/reference.h"

namespace {

fuzzfiles::PrivateDirectory* g_directory = nullptr;
int g_reference = -1;
int g_input = -1;
int g_output = -1;

void Release(platform::TextFile& fichier)
{
    // A failed query leaves its opening behind on purpose; here it would leak one
    // descriptor per input.
    if (fichier.IsOpenForReading())
        fichier.Close();
    platform::CloseStandardFiles();
    platform::SetInOutResult(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static fuzzfiles::PrivateDirectory directory;
    g_directory = &directory;
    g_reference = fuzzfiles::MakeMemoryFile("vorla.ref");
    g_input = fuzzfiles::MakeMemoryFile("input");
    g_output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (g_output < 0)
        std::abort();
    directory.NameAsReference(g_reference);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzfiles::Fill(g_reference, bytes);
    // A pause takes a character and the rest of its line. An entry needs at least thirteen
    // bytes, so this is always enough pauses.
    std::string pauses;
    for (std::size_t i = 0; i <= size / 13 + 1; ++i)
        pauses += "x\r\n";
    fuzzfiles::Fill(g_input, pauses);
    platform::BindStandardFiles(g_input, g_output);

    g_directory->Enter();
    touslesorganes::etudie entree;
    platform::TextFile fichier;
    try {
        touslesorganes::OuvrirReference(fichier);
        while (!platform::EndOfFileChecked(fichier))
            touslesorganes::LireEtudie(fichier, entree);

        const touslesorganes::choix tout{0, 2, 0, 2};
        touslesorganes::RembobinerReference(fichier);
        touslesorganes::ListerEtudes(fichier, entree, tout);
    } catch (const platform::EInOutError& error) {
        // The reading pass has failed before the listing could; only the file's own
        // failures may come from bytes on a readable memory file.
        if (error.ErrorCode() != 106)
            std::abort();
    }
    Release(fichier);
    g_directory->Leave();
    return 0;
}
