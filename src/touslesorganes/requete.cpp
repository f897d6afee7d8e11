#include "touslesorganes/requete.h"

#include "platform/statements.h"
#include "touslesorganes/dialogue.h"
#include "touslesorganes/listing.h"
#include "touslesorganes/reference.h"

namespace touslesorganes {

void QueryReference()
{
    // Local to the click: the entry's texts are released however the click ends. The file
    // variable's destructor closes nothing, so an opening abandoned by a failure stays open.
    etudie entree;
    platform::TextFile fichier;

    OuvrirReference(fichier);
    // Every entry must read before the first question is asked.
    while (!platform::EndOfFileChecked(fichier))
        LireEtudie(fichier, entree);

    for (;;) {
        const choix reponses = PoserQuestions();
        RembobinerReference(fichier);
        ListerEtudes(fichier, entree, reponses);
    }
}

}  // namespace touslesorganes
