// vorla2-genref N: writes a deterministic reference file of N entries to standard output.
#include "generate.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ENTRIES\n", argv[0]);
        return 2;
    }
    const std::uint64_t entries = std::strtoull(argv[1], nullptr, 10);
    std::uint64_t seed = 1;
    std::string chunk;
    // Written in pieces so that a million entries need no quarter-gigabyte string.
    for (std::uint64_t i = 0; i < entries; ++i) {
        bench::AppendEntry(chunk, seed);
        if (chunk.size() >= (1u << 20) || i + 1 == entries) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size())
                return 1;
            chunk.clear();
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
