#include "touslesorganes/reference.h"

#include "platform/statements.h"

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
    // The 16-bit fields keep the low 16 bits of the number read.
    entree.partie = ReadIntegerLine(fichier);
    entree.systeme = ReadIntegerLine(fichier);
    entree.etude = static_cast<std::uint16_t>(ReadIntegerLine(fichier));
    ReadTextLine(fichier, entree.libelle);
    ReadTextLine(fichier, entree.texte5);
    ReadTextLine(fichier, entree.texte6);
    entree.etudeorganique = static_cast<std::int16_t>(ReadIntegerLine(fichier));
    entree.entier8 = static_cast<std::int16_t>(ReadIntegerLine(fichier));
    ReadTextLine(fichier, entree.texte9);
    ReadTextLine(fichier, entree.texte10);
    ReadTextLine(fichier, entree.texte11);
    ReadTextLine(fichier, entree.texte12);
    ReadTextLine(fichier, entree.texte13);
}

void ReadThrough(platform::TextFile& fichier, etudie& entree)
{
    while (!platform::EndOfFileChecked(fichier))
        LireEtudie(fichier, entree);
}

}  // namespace touslesorganes
