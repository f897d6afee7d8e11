#include "touslesorganes/listing.h"

#include "platform/statements.h"
#include "platform/stdtext.h"
#include "touslesorganes/entryformat.h"
#include "touslesorganes/reference.h"

#include <string_view>

namespace touslesorganes {

namespace {

using platform::Output;
using platform::WriteLine;

void WriteLineIfKnown(std::string_view text)
{
    if (!text.empty())
        WriteLine(Output(), text);
}

void WriteEntry(const etudie& entree)
{
    WriteLineIfKnown(CodeName(kPartie, entree.partie));
    WriteLineIfKnown(CodeName(kEtude, entree.etude));
    WriteLineIfKnown(CodeName(kSysteme, entree.systeme));
    WriteLine(Output(), entree.libelle);
    WriteLineIfKnown(CodeName(kEtudeOrganique, entree.etudeorganique));
}

}  // namespace

bool Matches(const etudie& entree, const choix& reponses)
{
    return Lists(kPartie, reponses.choixpartie, entree.partie) && Lists(kSysteme, reponses.choixsysteme, entree.systeme)
        && Lists(kEtude, reponses.choixetude, entree.etude)
        && Lists(kEtudeOrganique, reponses.choixorganique, entree.etudeorganique);
}

void ListerEtudes(platform::TextFile& fichier, etudie& entree, const choix& reponses)
{
    while (!platform::EndOfFileChecked(fichier)) {
        LireEtudie(fichier, entree);
        if (!Matches(entree, reponses))
            continue;
        WriteEntry(entree);
        platform::ReadCharacterLine(platform::Input());  // the pause
    }
    WriteLine(Output(), "Je ne connais rien d'autres");
}

}  // namespace touslesorganes
