#include "touslesorganes/listing.h"

#include "platform/statements.h"
#include "platform/stdtext.h"
#include "touslesorganes/reference.h"

#include <span>
#include <string_view>

namespace touslesorganes {

namespace {

using platform::Output;
using platform::WriteLine;

// The text for a code, or nothing for a code outside its table.
std::string_view TexteDe(std::span<const std::string_view> textes, std::int64_t code)
{
    return code >= 1 && code <= static_cast<std::int64_t>(textes.size()) ? textes[code - 1] : std::string_view{};
}

constexpr std::string_view kParties[] = {"tete", "bras", "corps", "jambes"};

constexpr std::string_view kSystemes[] = {
    "systeme nerveux",
    "systeme circulatoire",
    "systeme respiratoire",
    "systeme cranien et nerveux rapide",
    "systeme osseux et articulaire",
    "systeme musculaire",
    "systeme externe et pileux",
    "systeme reproducteur et alimentaire externe",
    "systeme alimentaire, digestif et urinaire",
};

// Kinds of study, codes 0 and 1: looked up as code + 1.
constexpr std::string_view kGenresEtude[] = {"interference et liaison", "fonctionnalite"};

void EcrireSiConnu(std::string_view texte)
{
    if (!texte.empty())
        WriteLine(Output(), texte);
}

void EcrireEtude(const etudie& entree)
{
    EcrireSiConnu(TexteDe(kParties, entree.partie));
    EcrireSiConnu(TexteDe(kGenresEtude, std::int64_t{entree.etude} + 1));
    EcrireSiConnu(TexteDe(kSystemes, entree.systeme));
    WriteLine(Output(), entree.libelle);
    EcrireSiConnu(TexteDe(kGenresEtude, std::int64_t{entree.etudeorganique} + 1));
}

}  // namespace

bool Correspond(const etudie& entree, const choix& reponses)
{
    return (reponses.choixpartie == 0 || entree.partie == reponses.choixpartie)
        && (reponses.choixsysteme == 0 || entree.systeme == reponses.choixsysteme)
        && (reponses.choixetude == 2 || entree.etude == reponses.choixetude)
        && (reponses.choixorganique == 2 || entree.etudeorganique == reponses.choixorganique);
}

void ListerEtudes(platform::TextFile& fichier, etudie& entree, const choix& reponses)
{
    while (!platform::EndOfFileChecked(fichier)) {
        LireEtudie(fichier, entree);
        if (!Correspond(entree, reponses))
            continue;
        EcrireEtude(entree);
        platform::ReadCharacterLine(platform::Input());  // the pause
    }
    WriteLine(Output(), "Je ne connais rien d'autres");
}

}  // namespace touslesorganes
