// Arbitrary bytes as "vorla.ref": the reading pass that precedes the first question, then
// one listing pass with answers that match every entry, pausing after each on a standard
// input of empty lines.
#include "fuzz_files.h"

#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/stdtext.h"
#include "touslesorganes/etudie.h"
#include "touslesorganes/listing.h"
#include "touslesorganes/reference.h"

namespace {

fuzz::QueryFiles* g_files = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static fuzz::QueryFiles files;
    g_files = &files;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::Fill(g_files->reference, bytes);
    // A pause takes a character and the rest of its line. An entry needs at least thirteen
    // bytes, so this is always enough pauses.
    std::string pauses;
    for (std::size_t i = 0; i <= size / 13 + 1; ++i)
        pauses += "x\r\n";
    fuzz::Fill(g_files->input, pauses);
    g_files->Begin();
    touslesorganes::etudie entree;
    platform::TextFile fichier;
    try {
        touslesorganes::OuvrirReference(fichier);
        touslesorganes::ReadThrough(fichier, entree);

        const touslesorganes::choix tout{0, 2, 0, 2};
        touslesorganes::RembobinerReference(fichier);
        touslesorganes::ListerEtudes(fichier, entree, tout);
    } catch (const platform::EInOutError& error) {
        // The reading pass has failed before the listing could; only the file's own
        // failures may come from bytes on a readable memory file.
        if (error.ErrorCode() != platform::iocode::kInvalidNumber)
            std::abort();
    }
    g_files->End(fichier);
    return 0;
}
