// Reading on from a point of the file as vorla2 would, to tell which of two readings of a
// blank integer line the author meant: the one under which vorla2 refuses less.
#pragma once

#include "verifier/readwindow.h"
#include "verifier/walk.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace verifier {

struct ReadAhead {
    int failures = 0;
    std::optional<Refusal> first;  // where the first failure stops vorla2
};

// Reads from `offset` the fields of entry `entry` from index `field` on, then the next entry,
// and counts what vorla2 would refuse.
ReadAhead ReadOn(ReadWindow& window, std::uint64_t offset, std::size_t field, int entry);

}  // namespace verifier
