// Deterministic reference files for the benchmarks: the same count always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// Appends one thirteen-line entry, CR LF line ends, shaped like the shipped reference: codes
// within their sets, a label of some 40 to 90 bytes, a long description, a few short texts.
// `seed` is advanced, so successive calls give successive entries.
void AppendEntry(std::string& out, std::uint64_t& seed);

// A whole file of `entries` entries.
std::string ReferenceFile(std::uint64_t entries);

}  // namespace bench
