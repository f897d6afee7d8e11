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
std::string_view TextFor(std::span<const std::string_view> texts, std::int64_t code)
{
    return code >= 1 && code <= static_cast<std::int64_t>(texts.size()) ? texts[code - 1] : std::string_view{};
}

constexpr std::string_view kPartNames[] = {"tete", "bras", "corps", "jambes"};

constexpr std::string_view kSystemNames[] = {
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
constexpr std::string_view kKindsOfStudy[] = {"interference et liaison", "fonctionnalite"};

void WriteLineIfKnown(std::string_view text)
{
    if (!text.empty())
        WriteLine(Output(), text);
}

void WriteEntry(const etudie& entree)
{
    WriteLineIfKnown(TextFor(kPartNames, entree.partie));
    WriteLineIfKnown(TextFor(kKindsOfStudy, std::int64_t{entree.etude} + 1));
    WriteLineIfKnown(TextFor(kSystemNames, entree.systeme));
    WriteLine(Output(), entree.libelle);
    WriteLineIfKnown(TextFor(kKindsOfStudy, std::int64_t{entree.etudeorganique} + 1));
}

}  // namespace

bool Matches(const etudie& entree, const choix& reponses)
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
        if (!Matches(entree, reponses))
            continue;
        WriteEntry(entree);
        platform::ReadCharacterLine(platform::Input());  // the pause
    }
    WriteLine(Output(), "Je ne connais rien d'autres");
}

}  // namespace touslesorganes
