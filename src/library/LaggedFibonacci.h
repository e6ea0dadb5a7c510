#pragma once
// LaggedFibonacci: the generator behind the traffic scrambler and the obscuring of the cache files.
// The client and every other program of the project seed it identically, so its constants live
// here and nowhere else.

#include <array>
#include <cstdint>

class LaggedFibonacci {
public:
    static constexpr int kWordCount = 55;
    static constexpr int kShortLag = 24;
    /// Word 1 of every seeded state.
    static constexpr uint32_t kSecondWord = 0x6A09E667u;
    /// Words 2..54: word[i] = word[i-1] * kMulPrev + word[i-2] * kMulPrevPrev + kAdd (mod 2^32).
    static constexpr uint32_t kMulPrev = 1664525u;
    static constexpr uint32_t kMulPrevPrev = 22695477u;
    static constexpr uint32_t kAdd = 1013904223u;
    /// The cache files are obscured with a generator seeded from (byte length * this), mod 2^32.
    static constexpr uint32_t kCacheSeedMultiplier = 2654435761u;

    LaggedFibonacci() { Seed(0); }
    explicit LaggedFibonacci(uint32_t seed) { Seed(seed); }

    void Seed(uint32_t s);
    /// The next word, reduced modulo m. m = 0 returns the whole word (a modulus of 2^32).
    uint32_t Next(uint32_t m) {
        Index = Index == kWordCount - 1 ? 0 : Index + 1;
        constexpr int kLongLag = kWordCount - kShortLag;
        Words[Index] ^= Index < kShortLag ? Words[Index + kLongLag] : Words[Index - kShortLag];
        return m == 0 ? Words[Index] : Words[Index] % m;
    }
    /// One scrambler byte; every fourth draw on average burns an extra word first. Inline, so
    /// the constant moduli become masks and a multiplication on the traffic path.
    uint8_t ScrambleByte() {
        if (Next(4) == 1) Next(100);
        return static_cast<uint8_t>(Next(256));
    }

    /// Seed for obscuring a cache file of the given byte length.
    static uint32_t CacheSeed(uint64_t byteLength) {
        return static_cast<uint32_t>(byteLength * kCacheSeedMultiplier);
    }

private:
    std::array<uint32_t, kWordCount> Words{};
    int Index = 0;
};
