// The reference-file checker: reads a file once, as vorla2 reads it, and says line by line
// what vorla2 refuses and what it accepts silently but almost surely by mistake. It walks the
// file (walk.h), diagnoses what the walk meets (diagnosis.h) and words it (wording.h).
#pragma once

#include "verifier/diagnosis.h"
#include "verifier/walk.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verifier {

struct Finding {
    std::uint64_t line = 0;  // as an editor counts lines; 0 for the file as a whole
    Level level = Level::Warning;
    std::string message;  // French, UTF-8
};

struct Report {
    std::vector<Finding> findings;  // in line order
    std::uint64_t errors = 0, warnings = 0;  // shown or not
    std::optional<Refusal> refusal;
    bool opened = false;
    int entries = 0;  // as vorla2 counts them, empty or cut-short ones included
    EntryTable table{};
};

using EntryObserver = std::function<void(const EntryLines&)>;

// Reads `path` ("-" for standard input) once, with the program's own text files and reader.
// Never writes to it. The observer, when given, sees each entry as it is read.
Report Verify(const std::string& path, const EntryObserver& observer = {});

}  // namespace verifier
