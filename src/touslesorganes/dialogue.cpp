#include "touslesorganes/dialogue.h"

#include "platform/statements.h"
#include "platform/stdtext.h"
#include "touslesorganes/entryformat.h"

#include <span>
#include <string_view>

namespace touslesorganes {

namespace {

using platform::Input;
using platform::Output;
using platform::ReadIntegerLine;
using platform::WriteLine;

constexpr int kEchoWidth = 3;

constexpr std::string_view kPartMenu[] = {
    "Quelle partie du corps voulez-vous considerer ?",
    "parties : 1 tete",
    "          2 bras",
    "          3 corps",
    "          4 jambes",
    "          0 tout le corps",
};

constexpr std::string_view kSystemMenu[] = {
    "Quel systeme du corps voulez-vous considerer ?",
    "systemes : 1 nerveux",
    "           2 circulatoire",
    "           3 respiratoire",
    "           4 cranien et nerveux rapide",
    "           5 osseus et articulaire",
    "           6 musculaire",
    "           7 externe et pileux",
    "           8 reproducteur et alimentaire externe",
    "           9 alimentaire, digestif et urinaire",
    "           0 tous les systemes",
};

// Both kinds of study offer the same three choices.
constexpr std::string_view kKindsOfStudy[] = {
    "une fonctionnalite              : 1",
    "une interference ou une liaison : 0",
    "une fonctionnalite ou une interference ou une liaison : 2",
};

void WriteLines(std::span<const std::string_view> lines)
{
    for (std::string_view line : lines)
        WriteLine(Output(), line);
}

// Writes the question's menu, reads its answer line and keeps the answer within those the
// field's question takes.
std::int64_t Ask(std::span<const std::string_view> menu, const Field& field)
{
    WriteLines(menu);
    return Accepted(field, ReadIntegerLine(Input()));
}

std::int64_t AskKindOfStudy(std::string_view question, const Field& field)
{
    WriteLine(Output(), question);
    return Ask(kKindsOfStudy, field);
}

void Echo(std::string_view text, std::int64_t answer) { WriteLine(Output(), text, answer, kEchoWidth); }

}  // namespace

choix PoserQuestions()
{
    choix reponses;
    reponses.choixpartie = static_cast<std::int32_t>(Ask(kPartMenu, kPartie));
    Echo("la partie consideree est la : ", reponses.choixpartie);
    reponses.choixetude = static_cast<std::uint16_t>(AskKindOfStudy("L'etude effectuee porte-t-elle sur", kEtude));
    Echo("l'etude porte sur le : ", reponses.choixetude);
    reponses.choixsysteme = static_cast<std::int32_t>(Ask(kSystemMenu, kSysteme));
    Echo("le systeme considere est le : ", reponses.choixsysteme);
    reponses.choixorganique =
        static_cast<std::int16_t>(AskKindOfStudy("L'etude organique effectuee porte-t-elle sur", kEtudeOrganique));
    return reponses;
}

}  // namespace touslesorganes
