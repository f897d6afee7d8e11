#include "touslesorganes/query.h"

#include "platform/stdtext.h"
#include "touslesorganes/dialogue.h"
#include "touslesorganes/listing.h"
#include "touslesorganes/reference.h"

namespace touslesorganes {

void QueryReference()
{
    // Local to the click: however the click ends, the entry's texts are released and the
    // reference file is closed, so failed clicks do not pile up open files.
    etudie entree;
    platform::TextFile fichier;
    // A terminal whose input an earlier click ended (Ctrl-D) waits for new lines again: the
    // end of input ends only the click that meets it.
    platform::Input().ResumeAfterEndOfInput();

    OuvrirReference(fichier);
    // Every entry must read before the first question is asked.
    ReadThrough(fichier, entree);

    for (;;) {
        const choix reponses = PoserQuestions();
        RembobinerReference(fichier);
        ListerEtudes(fichier, entree, reponses);
    }
}

}  // namespace touslesorganes
