/*
 * Builds pseudo-random entries by walking kFields in order and writing one line per field: filler
 * words for text, a decimal number otherwise. A single 64-bit seed is passed by reference through
 * the drawing helpers, so each value depends on the draws before it. Adding, removing or
 * reordering a draw therefore changes the bytes that follow.
 */
#include "generate.h"

#include "touslesorganes/entryformat.h"

#include <iterator>
#include <string_view>

namespace bench {

namespace {

// A fixed linear congruential generator: no library distribution whose output could change.
std::uint32_t Next(std::uint64_t& seed)
{
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the top 31 bits; the low bits of a generator modulo 2^64 have short periods.
    return static_cast<std::uint32_t>(seed >> 33);
}

std::uint32_t Between(std::uint64_t& seed, std::uint32_t low, std::uint32_t high)
{
    // Both ends are included; high must not be below low, as high = low - 1 would divide by zero.
    return low + Next(seed) % (high - low + 1);
}

constexpr std::string_view kWords[] = {
    "le", "cortex", "cerebral", "elabore", "la", "pensee", "muscle", "os", "articulation",
    "sang", "coeur", "poumon", "nerf", "moelle", "epiniere", "peau", "estomac", "rein",
    "et", "des", "mouvements", "volontaires", "respiration", "digestion", "circulation",
};

void AppendText(std::string& out, std::uint64_t& seed, std::uint32_t low, std::uint32_t high)
{
    const std::size_t length = Between(seed, low, high);
    const std::size_t start = out.size();
    while (out.size() - start < length) {
        if (out.size() != start)
            out += ' ';
        out += kWords[Next(seed) % std::size(kWords)];
    }
    // Whole words can overshoot, so the last is cut: for length 8, "le cortex" becomes "le corte".
    out.resize(start + length);
    out += "\r\n";
}

void AppendInteger(std::string& out, std::uint32_t value)
{
    out += std::to_string(value);
    out += "\r\n";
}

}  // namespace

void AppendEntry(std::string& out, std::uint64_t& seed)
{
    using namespace touslesorganes;
    // Lengths of the texts; texte11 to texte13 are mostly empty.
    const struct {
        const Field* field;
        std::uint32_t low, high;
    } kTextLengths[] = {
        {&kLibelle, 40, 90}, {&kTexte5, 8, 24}, {&kTexte6, 60, 140}, {&kTexte9, 15, 40},
        {&kTexte10, 15, 40}, {&kTexte11, 0, 0},  {&kTexte12, 0, 0},   {&kTexte13, 0, 0},
    };
    for (const Field* field : kFields) {
        if (field->kind == FieldKind::Text) {
            // Rows match by address; a text field without a row would get no line.
            for (const auto& text : kTextLengths)
                if (text.field == field)
                    AppendText(out, seed, text.low, text.high);
            continue;
        }
        // Codes within their sets; entry numbers 1 to 3, so that some repeat.
        const auto first = static_cast<std::uint32_t>(field->firstCode);
        // Codes are taken as consecutive: first 0 with three names gives 0 to 2.
        const auto last = static_cast<std::uint32_t>(first + field->codeNames.size() - 1);
        AppendInteger(out, field->codeNames.empty() ? Between(seed, 1, 3) : Between(seed, first, last));
    }
}

std::string ReferenceFile(std::uint64_t entries)
{
    std::string out;
    std::uint64_t seed = 1;
    for (std::uint64_t i = 0; i < entries; ++i)
        AppendEntry(out, seed);
    return out;
}

}  // namespace bench
