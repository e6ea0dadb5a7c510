/*
 * Seeds the 55-word state from s and the fixed constants, and restarts the draw index at 0.
 */
#include "library/LaggedFibonacci.h"

void LaggedFibonacci::Seed(uint32_t s) {
    Words[0] = s;
    Words[1] = kSecondWord;
    for (int i = 2; i < kWordCount; ++i)
        Words[i] = Words[i - 1] * kMulPrev + Words[i - 2] * kMulPrevPrev + kAdd;
    Index = 0;
}
