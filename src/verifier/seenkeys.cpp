#include "verifier/seenkeys.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <random>

namespace verifier {

namespace {

std::uint64_t Rotate(std::uint64_t x, int bits) { return x << bits | x >> (64 - bits); }

std::uint64_t LittleEndian(const char* bytes, std::size_t count)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return word;
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void Rounds(int count)
    {
        for (int i = 0; i < count; ++i) {
            v0 += v1; v1 = Rotate(v1, 13); v1 ^= v0; v0 = Rotate(v0, 32);
            v2 += v3; v3 = Rotate(v3, 16); v3 ^= v2;
            v0 += v3; v3 = Rotate(v3, 21); v3 ^= v0;
            v2 += v1; v1 = Rotate(v1, 17); v1 ^= v2; v2 = Rotate(v2, 32);
        }
    }
    void Take(std::uint64_t word)
    {
        v3 ^= word;
        Rounds(2);
        v0 ^= word;
    }
};

}  // namespace

HashKey RandomHashKey()
{
    HashKey key;
    try {
        std::random_device source;
        const auto draw = [&] { return std::uint64_t{source()} << 32 | source(); };
        key.k0 = draw();
        key.k1 = draw();
    } catch (const std::exception&) {
        // No random source: the clock and where this process was loaded, weaker but still
        // not known to whoever wrote the file; the check must not fail for it.
        key.k0 = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        key.k1 = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&key)) ^
                 static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    return key;
}

std::uint64_t SipHash(std::string_view bytes, const HashKey& key)
{
    SipState state{key.k0 ^ 0x736f6d6570736575, key.k1 ^ 0x646f72616e646f6d, key.k0 ^ 0x6c7967656e657261,
                   key.k1 ^ 0x7465646279746573};
    const std::size_t whole = bytes.size() - bytes.size() % 8;
    for (std::size_t at = 0; at < whole; at += 8)
        state.Take(LittleEndian(bytes.data() + at, 8));
    state.Take(std::uint64_t{bytes.size()} << 56 | LittleEndian(bytes.data() + whole, bytes.size() - whole));
    state.v2 ^= 0xff;
    state.Rounds(4);
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

std::optional<FirstSeen> SeenLabels::Insert(std::string_view key, FirstSeen where)
{
    const std::uint64_t hash = m_hash(key, m_key);
    Part& part = m_parts[hash % kParts];
    if (20 * (part.count + 1) > 17 * part.slots.size())
        part.Grow();
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t slot = part.Home(tag);
    for (; part.slots[slot].record != 0; slot = part.Next(slot)) {
        if (part.slots[slot].tag != tag)
            continue;
        if (const std::optional<FirstSeen> first = Compare(part.slots[slot].record - 1, key))
            return first;
    }
    // Records are numbered in 32 bits; an int counts the entries anyway.
    if (m_count == std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    const Record record{m_bytes.Size(), key.size(), where.line, where.entry};
    m_records.Append({reinterpret_cast<const char*>(&record), sizeof record});
    m_bytes.Append(key);
    part.slots[slot] = {tag, ++m_count};
    ++part.count;
    return std::nullopt;
}

std::size_t SeenLabels::IndexBytes() const
{
    std::size_t bytes = 0;
    for (const Part& part : m_parts)
        bytes += part.slots.capacity() * sizeof(Slot);
    return bytes;
}

void SeenLabels::Part::Grow()
{
    std::vector<Slot> previous(std::max<std::size_t>(16, slots.size() + slots.size() / 4));
    previous.swap(slots);
    for (const Slot& moved : previous) {
        if (moved.record == 0)
            continue;
        std::size_t slot = Home(moved.tag);
        while (slots[slot].record != 0)
            slot = Next(slot);
        slots[slot] = moved;
    }
}

std::optional<FirstSeen> SeenLabels::Compare(std::uint32_t number, std::string_view key)
{
    Record record;
    m_records.ReadAt(std::uint64_t{number} * sizeof record, reinterpret_cast<char*>(&record), sizeof record);
    if (record.size != key.size())
        return std::nullopt;
    m_readBack.resize(key.size());
    m_bytes.ReadAt(record.from, m_readBack.data(), m_readBack.size());
    if (m_readBack != key)
        return std::nullopt;
    return FirstSeen{record.line, static_cast<int>(record.entry)};
}

std::optional<FirstSeen> SeenNumbers::Insert(std::int64_t held, FirstSeen where)
{
    if (m_first.empty())
        m_first.resize(std::size_t{1} + static_cast<std::size_t>(std::numeric_limits<Held>::max() -
                                                                 std::int64_t{std::numeric_limits<Held>::min()}));
    FirstSeen& first = m_first.at(static_cast<std::size_t>(held - std::numeric_limits<Held>::min()));
    if (first.entry != 0)
        return first;
    first = where;
    return std::nullopt;
}

}  // namespace verifier
