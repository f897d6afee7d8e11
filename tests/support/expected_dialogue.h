// Test support: what the console must show, written out once for every test that checks it.
#pragma once

#include <string>

namespace testsupport {

inline const std::string kQuestion1 =
    "Quelle partie du corps voulez-vous considerer ?\r\n"
    "parties : 1 tete\r\n"
    "          2 bras\r\n"
    "          3 corps\r\n"
    "          4 jambes\r\n"
    "          0 tout le corps\r\n";
inline const std::string kKinds =
    "une fonctionnalite              : 1\r\n"
    "une interference ou une liaison : 0\r\n"
    "une fonctionnalite ou une interference ou une liaison : 2\r\n";
inline const std::string kQuestion2 = "L'etude effectuee porte-t-elle sur\r\n" + kKinds;
inline const std::string kQuestion3 =
    "Quel systeme du corps voulez-vous considerer ?\r\n"
    "systemes : 1 nerveux\r\n"
    "           2 circulatoire\r\n"
    "           3 respiratoire\r\n"
    "           4 cranien et nerveux rapide\r\n"
    "           5 osseus et articulaire\r\n"
    "           6 musculaire\r\n"
    "           7 externe et pileux\r\n"
    "           8 reproducteur et alimentaire externe\r\n"
    "           9 alimentaire, digestif et urinaire\r\n"
    "           0 tous les systemes\r\n";
inline const std::string kQuestion4 = "L'etude organique effectuee porte-t-elle sur\r\n" + kKinds;
inline const std::string kClosing = "Je ne connais rien d'autres\r\n";

// One whole dialogue with the three echoes of the answers as accepted.
inline std::string Dialogue(int partie, int etude, int systeme)
{
    return kQuestion1 + "la partie consideree est la :   " + std::to_string(partie) + "\r\n" + kQuestion2
        + "l'etude porte sur le :   " + std::to_string(etude) + "\r\n" + kQuestion3
        + "le systeme considere est le :   " + std::to_string(systeme) + "\r\n" + kQuestion4;
}

}  // namespace testsupport
