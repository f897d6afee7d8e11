// The reference-file checker: reads a file once, as vorla2 reads it, and says line by line
// what vorla2 refuses and what it accepts silently but almost surely by mistake.
#pragma once

#include "verifier/rules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verifier {

enum class Level { Error, Warning };

struct Finding {
    std::uint64_t line = 0;  // as an editor counts lines; 0 for the file as a whole
    Level level = Level::Warning;
    std::string message;  // French, UTF-8
};

// Where and why vorla2's own reading of the file stops with an I/O error.
struct Refusal {
    int code = 0;
    std::string message;     // the I/O error's own message
    std::uint64_t line = 0;  // 0 when the file could not be opened
    int entry = 0;
    std::string field;
};

// Rows: body parts 1 to 4, then every other value; columns: systems 1 to 9, then the others.
using EntryTable = std::array<std::array<std::uint64_t, 10>, 5>;

// At most this many findings are kept and shown; all are counted.
inline constexpr std::size_t kMaxFindingsShown = 10000;

struct Report {
    std::vector<Finding> findings;  // in line order
    std::uint64_t errors = 0, warnings = 0;  // shown or not
    std::optional<Refusal> refusal;
    bool opened = false;
    int entries = 0;  // as vorla2 counts them, empty or cut-short ones included
    EntryTable table{};
};

// One entry as the file's lines give it, for whoever wants the entries themselves.
struct EntryLines {
    int entry = 0;
    std::uint64_t line = 0;             // where it starts
    std::array<std::string, 13> lines;  // each line's bytes without its line end
    bool afterLastEntry = false;        // the empty entry that blank lines after the last one make
};
using EntryObserver = std::function<void(const EntryLines&)>;

// Reads `path` ("-" for standard input) once, with the program's own text files and reader.
// Never writes to it. The observer, when given, sees each entry as it is read.
Report Verify(const std::string& path, const EntryObserver& observer = {});

}  // namespace verifier
