// One entry of the reference file: thirteen fields read from thirteen consecutive lines.
#pragma once

#include <cstdint>
#include <string>

namespace touslesorganes {

// Body parts 1 to 4, body systems 1 to 9, kinds of study 0 (interference or link) and
// 1 (functionality). Codes are kept as read, in the set or not.
struct etudie {
    std::int32_t partie = 0;
    std::int32_t systeme = 0;
    std::uint16_t etude = 0;
    std::string libelle;  // the only text ever shown
    std::string texte5;
    std::string texte6;
    std::int16_t etudeorganique = 0;
    std::int16_t entier8 = 0;
    std::string texte9;
    std::string texte10;
    std::string texte11;
    std::string texte12;
    std::string texte13;
};

// The four answers of one dialogue, each within its accepted set. 0 for the part or the
// system and 2 for a kind of study match every entry.
struct choix {
    std::int32_t choixpartie = 0;
    std::uint16_t choixetude = 0;
    std::int32_t choixsysteme = 0;
    std::int16_t choixorganique = 0;
};

}  // namespace touslesorganes
