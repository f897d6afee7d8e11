// The reference file "vorla.ref", read entry by entry.
#pragma once

#include "platform/textfile.h"
#include "touslesorganes/etudie.h"

namespace touslesorganes {

inline constexpr const char* kReferenceName = "vorla.ref";

// Binds `fichier` to "vorla.ref" in the current directory and opens it for reading.
void OuvrirReference(platform::TextFile& fichier);
// Closes and reopens the file, so the next read starts again from its first byte on disk.
void RembobinerReference(platform::TextFile& fichier);
// Reads the next thirteen lines into `entree`. The first line that fails raises: the fields
// before it are the new entry's, those after it still the previous entry's.
void LireEtudie(platform::TextFile& fichier, etudie& entree);
// Reads every entry once into `entree`, as a click does before its first question; the first
// entry that does not read raises.
void ReadThrough(platform::TextFile& fichier, etudie& entree);

}  // namespace touslesorganes
