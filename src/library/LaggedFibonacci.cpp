#include "library/LaggedFibonacci.h"

void LaggedFibonacci::Seed(uint32_t s) {
    Words[0] = s;
    Words[1] = kSecondWord;
    for (int i = 2; i < kWordCount; ++i)
        Words[i] = Words[i - 1] * kMulPrev + Words[i - 2] * kMulPrevPrev + kAdd;
    Index = 0;
}

uint32_t LaggedFibonacci::Next(uint32_t m) {
    Index = Index == kWordCount - 1 ? 0 : Index + 1;
    constexpr int kLongLag = kWordCount - kShortLag;
    Words[Index] ^= Index < kShortLag ? Words[Index + kLongLag] : Words[Index - kShortLag];
    return m == 0 ? Words[Index] : Words[Index] % m;
}

uint8_t LaggedFibonacci::ScrambleByte() {
    if (Next(4) == 1) Next(100);
    return static_cast<uint8_t>(Next(256));
}
