// The checker's memory of labels and numbers: a repeat is found by hash and confirmed whole,
// so planted collisions are never repeats; every label stays findable as the index grows.
#include "verifier/seenkeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using verifier::FirstSeen;
using verifier::HashKey;
using verifier::SeenLabels;
using verifier::SeenNumbers;

constexpr HashKey kFixedKey{0x0706050403020100, 0x0f0e0d0c0b0a0908};

std::string Bytes(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

// The published SipHash-2-4 vectors, key 00..0f, messages 00, 00 01, ...
TEST(SipHash, GivesThePublishedValues)
{
    EXPECT_EQ(verifier::SipHash("", kFixedKey), 0x726fdb47dd0e0e31u);
    EXPECT_EQ(verifier::SipHash(Bytes(15), kFixedKey), 0xa129ca6149be45e5u);
    EXPECT_NE(verifier::SipHash("Le coeur", kFixedKey), verifier::SipHash("Le coeur", HashKey{1, 2}));
}

FirstSeen At(int entry) { return {static_cast<std::uint64_t>(13 * entry - 9), entry}; }

// Hashes that collide in every way a slot can: all labels on one slot, labels of one length
// sharing a tag, tags equal across parts or parts equal across tags.
TEST(SeenLabels, CollidingHashesAreNotRepeatsAndEqualLabelsAre)
{
    const SeenLabels::Hash hashes[] = {
        [](std::string_view, const HashKey&) { return std::uint64_t{7}; },
        [](std::string_view bytes, const HashKey&) { return std::uint64_t{bytes.size()}; },
        [](std::string_view bytes, const HashKey&) { return std::uint64_t{bytes.size()} << 32 | 3; },
        [](std::string_view bytes, const HashKey& key) { return verifier::SipHash(bytes, key) & 0xFF; },
    };
    std::vector<std::string> labels = {"Le coeur", "Le foie", "Le c\xC5\x93ur", "Le fois", "L", "Le coeur ",
                                       std::string("Le\0coeur", 8)};
    for (int i = 0; i < 1500; ++i)
        labels.push_back("organe " + std::to_string(i));
    for (const SeenLabels::Hash hash : hashes) {
        SeenLabels seen(hash, kFixedKey);
        for (std::size_t i = 0; i < labels.size(); ++i)
            ASSERT_EQ(seen.Insert(labels[i], At(static_cast<int>(i) + 1)), std::nullopt) << labels[i];
        // Again, later in the file: each a repeat of its first.
        for (std::size_t i = labels.size(); i-- > 0;)
            ASSERT_EQ(seen.Insert(labels[i], At(5000)), At(static_cast<int>(i) + 1)) << labels[i];
        EXPECT_EQ(seen.Count(), labels.size());
    }
}

TEST(SeenLabels, GrowingKeepsEveryLabelFindableInLittleMemory)
{
    SeenLabels seen(&verifier::SipHash, kFixedKey);
    constexpr int kLabels = 200000;
    for (int i = 1; i <= kLabels; ++i)
        ASSERT_EQ(seen.Insert("partie du corps numéro " + std::to_string(i), At(i)), std::nullopt) << i;
    for (int i = kLabels; i >= 1; i -= 7)
        ASSERT_EQ(seen.Insert("partie du corps numéro " + std::to_string(i), At(kLabels + 1)), At(i)) << i;
    EXPECT_EQ(seen.Insert("partie du corps numéro 0", At(kLabels + 2)), std::nullopt);
    // A tag and a record number per label, the table at most 85% full and grown by a quarter.
    EXPECT_LE(seen.IndexBytes(), 13u * kLabels);
}

TEST(SeenNumbers, FindsEachValueOnceOverTheWholeRange)
{
    SeenNumbers seen;
    const std::int64_t values[] = {-32768, -1, 0, 1, 32767};
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(seen.Insert(values[i], At(static_cast<int>(i) + 1)), std::nullopt) << values[i];
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(seen.Insert(values[i], At(10)), At(static_cast<int>(i) + 1)) << values[i];
        EXPECT_EQ(seen.Insert(values[i], At(11)), At(static_cast<int>(i) + 1)) << values[i];
    }
}

}  // namespace
