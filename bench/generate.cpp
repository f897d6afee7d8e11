#include "generate.h"

#include <iterator>
#include <string_view>

namespace bench {

namespace {

// A fixed linear congruential generator: no library distribution whose output could change.
std::uint32_t Next(std::uint64_t& seed)
{
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(seed >> 33);
}

std::uint32_t Between(std::uint64_t& seed, std::uint32_t low, std::uint32_t high)
{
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
    AppendInteger(out, Between(seed, 1, 4));    // partie
    AppendInteger(out, Between(seed, 1, 9));    // systeme
    AppendInteger(out, Between(seed, 0, 1));    // etude
    AppendText(out, seed, 40, 90);              // libelle
    AppendText(out, seed, 8, 24);               // texte5
    AppendText(out, seed, 60, 140);             // texte6
    AppendInteger(out, Between(seed, 0, 1));    // etudeorganique
    AppendInteger(out, Between(seed, 1, 3));    // entier8
    AppendText(out, seed, 15, 40);              // texte9
    AppendText(out, seed, 15, 40);              // texte10
    AppendText(out, seed, 0, 0);                // texte11 to texte13 are mostly empty
    AppendText(out, seed, 0, 0);
    AppendText(out, seed, 0, 0);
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
