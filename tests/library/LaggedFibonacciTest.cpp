/*
 * Checks the generator against an independent list form of its recurrence, over several seeds and
 * past several wraps of its 55-word table. Also checks reseeding, the extra draw in ScrambleByte
 * and the 32-bit wrap of CacheSeed.
 */
#include "library/LaggedFibonacci.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The generator as a plain sequence: y[n] = y[n-55] ^ y[n-24], where y[-54..0] are the seed words
// by position (n mod 55). Written independently of the array-and-index form under test.
std::vector<uint32_t> ReferenceWords(uint32_t seed, int count) {
    std::vector<uint32_t> seedWords(55);
    seedWords[0] = seed;
    seedWords[1] = 0x6A09E667u;
    for (int i = 2; i < 55; ++i)
        seedWords[i] = seedWords[i - 1] * 1664525u + seedWords[i - 2] * 22695477u + 1013904223u;
    std::vector<uint32_t> y;  // y[k] holds sequence element k - 54
    // Lays out the seed words by position n mod 55, made non-negative: k=-54 gives index 1 and k=0
    // gives index 0.
    for (int k = -54; k <= 0; ++k) y.push_back(seedWords[((k % 55) + 55) % 55]);
    for (int n = 1; n <= count; ++n) {
        size_t at = static_cast<size_t>(n + 54);
        // at = n+54 is where element n lands, so at-55 and at-24 hold elements n-55 and n-24.
        y.push_back(y[at - 55] ^ y[at - 24]);
    }
    // Only the count generated elements are returned, without the 55 seed entries.
    return {y.end() - count, y.end()};
}

}  // namespace

TEST(LaggedFibonacci, WorkedCheckAfterSeedOne) {
    LaggedFibonacci g(1);
    EXPECT_EQ(g.Next(4294967295u), 1215160928u);
    EXPECT_EQ(g.Next(4294967295u), 2959110058u);
    EXPECT_EQ(g.Next(4294967295u), 3820485062u);
}

TEST(LaggedFibonacci, MatchesSequenceFormAcrossSeveralWraps) {
    for (uint32_t seed : {0u, 1u, 13u, 0xA54FF53Au, 0xFFFFFFFFu}) {
        LaggedFibonacci g(seed);
        auto expected = ReferenceWords(seed, 300);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(g.Next(0), expected[i]) << "seed " << seed << " draw " << i;
    }
}

TEST(LaggedFibonacci, ReseedRestartsTheSequence) {
    LaggedFibonacci g(7);
    std::vector<uint32_t> first;
    for (int i = 0; i < 80; ++i) first.push_back(g.Next(1000));
    g.Seed(7);
    for (int i = 0; i < 80; ++i) ASSERT_EQ(g.Next(1000), first[static_cast<size_t>(i)]);
}

TEST(LaggedFibonacci, ScrambleByteBurnsAWordWhenTheFirstDrawIsOne) {
    auto words = ReferenceWords(0x3C6EF372u, 400);
    LaggedFibonacci g(0x3C6EF372u);
    size_t at = 0;
    int burned = 0;
    for (int i = 0; i < 100; ++i) {
        // Mirrors ScrambleByte on the reference words: a selector word mod 4 is read, one more
        // word is skipped when it is 1, and the byte is the next word mod 256.
        uint32_t selector = words[at++] % 4;
        if (selector == 1) {
            ++at;
            ++burned;
        }
        ASSERT_EQ(g.ScrambleByte(), words[at++] % 256) << "byte " << i;
    }
    EXPECT_GT(burned, 0);  // the table above really exercised the extra draw
}

TEST(LaggedFibonacci, CacheSeedWrapsModulo32Bits) {
    EXPECT_EQ(LaggedFibonacci::CacheSeed(0), 0u);
    EXPECT_EQ(LaggedFibonacci::CacheSeed(1), 2654435761u);
    EXPECT_EQ(LaggedFibonacci::CacheSeed(2), static_cast<uint32_t>(2u * 2654435761u));
}
