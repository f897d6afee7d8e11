// The reference-file checker: reads a file exactly as vorla2 does and says, line by line,
// what vorla2 refuses and what it accepts silently but almost surely by mistake.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace verifier {

enum class Level { Error, Warning };

struct Finding {
    int line = 0;  // as the text-file layer ends lines (CR, or CR LF); 0 for the file as a whole
    Level level = Level::Warning;
    std::string message;  // French, UTF-8
};

// Where and why vorla2's own reading of the file stops with an I/O error.
struct Refusal {
    int code = 0;
    std::string message;  // the I/O error's own message
    int line = 0;         // 0 when the file could not be opened
    int entry = 0;
    std::string field;
};

// Rows: body parts 1 to 4, then every other value; columns: systems 1 to 9, then the others.
using EntryTable = std::array<std::array<int, 10>, 5>;

struct Report {
    std::vector<Finding> findings;  // in line order
    std::optional<Refusal> refusal;
    bool opened = false;
    int entries = 0;  // as vorla2 counts them, empty or cut-short ones included
    EntryTable table{};
};

// Reads `path` with the program's own text files and reader. Never writes to it.
Report Verify(const std::string& path);

// 0 when there is nothing to say, 1 for warnings only, 2 for errors or a file that cannot be read.
int ExitStatus(const Report& report);

// The findings as "NAME:LINE: niveau : message" lines, then the summary.
std::string Format(const std::string& name, const Report& report);

}  // namespace verifier
