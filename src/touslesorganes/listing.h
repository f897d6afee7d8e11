// One listing pass over the reference file with the answers of a dialogue.
#pragma once

#include "platform/textfile.h"
#include "touslesorganes/etudie.h"

namespace touslesorganes {

// Lists every matching entry, each followed by a pause for a line of input, then
// "Je ne connais rien d'autres". `fichier` must be open at its first byte.
void ListerEtudes(platform::TextFile& fichier, etudie& entree, const choix& reponses);

// Whether the entry matches the answers.
bool Matches(const etudie& entree, const choix& reponses);

}  // namespace touslesorganes
