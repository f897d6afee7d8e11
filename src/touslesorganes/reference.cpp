#include "touslesorganes/reference.h"

#include "platform/statements.h"
#include "touslesorganes/entryformat.h"

namespace touslesorganes {

using platform::ReadIntegerLine;
using platform::ReadTextLine;

void OuvrirReference(platform::TextFile& fichier)
{
    fichier.Bind(kReferenceName);
    platform::OpenForReadingChecked(fichier);
}

void RembobinerReference(platform::TextFile& fichier)
{
    platform::CloseChecked(fichier);
    platform::OpenForReadingChecked(fichier);
}

void LireEtudie(platform::TextFile& fichier, etudie& entree)
{
    for (const Field* field : kFields) {
        if (field->kind == FieldKind::Text)
            ReadTextLine(fichier, entree.*field->text);
        else
            field->store(entree, ReadIntegerLine(fichier));
    }
}

void ReadThrough(platform::TextFile& fichier, etudie& entree)
{
    while (!platform::EndOfFileChecked(fichier))
        LireEtudie(fichier, entree);
}

}  // namespace touslesorganes
