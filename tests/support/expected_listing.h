// Test support: which entries of a reference file the listing shows for a dialogue's answers,
// for tests that follow a whole listing of many entries. They are chosen by the program's own
// rule (Matches); what a test expects to see of each, it writes out itself.
#pragma once

#include "touslesorganes/etudie.h"
#include "touslesorganes/listing.h"

#include <vector>

namespace testsupport {

// The entries listed for `answers`, in file order.
inline std::vector<touslesorganes::etudie> ListedEntries(const std::vector<touslesorganes::etudie>& entries,
                                                         const touslesorganes::choix& answers)
{
    std::vector<touslesorganes::etudie> listed;
    for (const touslesorganes::etudie& e : entries) {
        if (touslesorganes::Matches(e, answers))
            listed.push_back(e);
    }
    return listed;
}

}  // namespace testsupport
