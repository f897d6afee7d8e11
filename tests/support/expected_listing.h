// Test support: what the listing must show of the entries of a reference file, for tests that
// follow a whole listing of many entries. The entries are chosen by the program's own rule
// (Matches); what is shown of each is written out here, as the tests expect it.
#pragma once

#include "touslesorganes/etudie.h"
#include "touslesorganes/listing.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// What the listing shows of one entry: a line for each code that is in its set, and the label.
inline std::string Shown(const touslesorganes::etudie& e)
{
    static constexpr std::array<std::string_view, 4> kParts = {"tete", "bras", "corps", "jambes"};
    static constexpr std::array<std::string_view, 9> kSystems = {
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
    static constexpr std::array<std::string_view, 2> kKinds = {"interference et liaison", "fonctionnalite"};
    const auto line = [](const auto& names, std::int64_t index) {
        return index >= 0 && index < static_cast<std::int64_t>(names.size()) ? std::string(names[index]) + "\r\n"
                                                                                : std::string();
    };
    return line(kParts, std::int64_t{e.partie} - 1) + line(kKinds, e.etude) + line(kSystems, std::int64_t{e.systeme} - 1)
        + e.libelle + "\r\n" + line(kKinds, e.etudeorganique);
}

// What the listing shows for `answers`, one text per matching entry, in file order.
inline std::vector<std::string> ExpectedListing(const std::vector<touslesorganes::etudie>& entries,
                                                const touslesorganes::choix& answers)
{
    std::vector<std::string> listed;
    for (const touslesorganes::etudie& e : entries) {
        if (touslesorganes::Matches(e, answers))
            listed.push_back(Shown(e));
    }
    return listed;
}

}  // namespace testsupport
