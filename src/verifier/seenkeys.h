// What the checker keeps of every entry to find a label or a number used twice. Nothing of a
// label stays in memory: a compact index (a tag from the label's hash, the number of its record)
// points into scratch files, which hold the labels and where each was first seen; a label whose
// tag matches is read back and compared whole, so that equal hashes never make a repeat.
#pragma once

#include "verifier/faults.h"

#include "platform/scratchfile.h"

#include "touslesorganes/etudie.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verifier {

// The key of a keyed hash: a file cannot be made whose labels all fall on the same slots
// without knowing it.
struct HashKey {
    std::uint64_t k0 = 0, k1 = 0;
};
// From the OS's random source, a new one for each process.
HashKey RandomHashKey();
// SipHash-2-4.
std::uint64_t SipHash(std::string_view bytes, const HashKey& key);

class SeenLabels {
public:
    using Hash = std::uint64_t (*)(std::string_view bytes, const HashKey& key);
    explicit SeenLabels(Hash hash = &SipHash, const HashKey& key = RandomHashKey()) : m_hash(hash), m_key(key) {}
    // Where `key` was first seen; none when it is new, and then it is kept with `where`.
    std::optional<FirstSeen> Insert(std::string_view key, FirstSeen where);

    std::size_t Count() const { return m_count; }
    // The index's own memory, in bytes.
    std::size_t IndexBytes() const;

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t record = 0;  // 1 + the record's number, 0 for a free slot
    };
    // The index is cut in parts by the hash's low bits, each grown on its own, so that growing
    // never holds two copies of the whole index at once.
    static constexpr std::size_t kParts = 256;
    struct Part {
        std::vector<Slot> slots;  // open addressing, at most 85% full
        std::size_t count = 0;
        // Where a tag starts looking: tags spread over any size of table, and are all a part
        // needs to be rebuilt larger without reading a label back.
        std::size_t Home(std::uint32_t tag) const
        {
            return static_cast<std::size_t>((std::uint64_t{tag} * slots.size()) >> 32);
        }
        std::size_t Next(std::size_t slot) const { return slot + 1 == slots.size() ? 0 : slot + 1; }
        void Grow();
    };
    // Fixed-size, so that the n-th is found without an index of offsets.
    struct Record {
        std::uint64_t from = 0, size = 0;  // the label's bytes in m_bytes
        std::uint64_t line = 0;
        std::int64_t entry = 0;
    };
    // The record's FirstSeen when its label is `key`.
    std::optional<FirstSeen> Compare(std::uint32_t record, std::string_view key);

    Hash m_hash;
    HashKey m_key;
    std::array<Part, kParts> m_parts;
    std::uint32_t m_count = 0;
    platform::ScratchFile m_records;  // a Record for each label, in the order seen
    platform::ScratchFile m_bytes;    // the labels, one after the other
    std::string m_readBack;
};

// The entry numbers seen so far. They are 16-bit: a table of every value is exact, needs no
// hashing, and is smaller than any index of 10^5 entries and more.
class SeenNumbers {
public:
    std::optional<FirstSeen> Insert(std::int64_t held, FirstSeen where);

private:
    using Held = decltype(touslesorganes::etudie::entier8);
    static_assert(std::numeric_limits<Held>::digits <= 16, "a wider entry number needs an index");
    std::vector<FirstSeen> m_first;  // from the lowest value on; entry 0 for a value not yet seen
};

}  // namespace verifier
