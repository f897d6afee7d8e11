// Test support: the entries of a reference file as vorla2 reads them, for tests that check
// what the program lists of the reference we ship.
#pragma once

#include "platform/statements.h"
#include "platform/textfile.h"
#include "touslesorganes/etudie.h"
#include "touslesorganes/reference.h"

#include <filesystem>
#include <vector>

namespace testsupport {

inline std::vector<touslesorganes::etudie> ReadEntries(const std::filesystem::path& reference)
{
    std::vector<touslesorganes::etudie> entries;
    platform::TextFile fichier;
    fichier.Bind(reference.string());
    platform::OpenForReadingChecked(fichier);
    touslesorganes::etudie entree;
    while (!platform::EndOfFileChecked(fichier)) {
        touslesorganes::LireEtudie(fichier, entree);
        entries.push_back(entree);
    }
    platform::CloseChecked(fichier);
    return entries;
}

}  // namespace testsupport
