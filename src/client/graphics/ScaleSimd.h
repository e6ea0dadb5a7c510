#pragma once
// What the screen surface's two scalers (ScreenScale.cpp, ScreenSmooth.cpp) share about the
// processor: whether AVX2 is there, and when to write the picture around the caches.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define TARNEL_X86_SIMD 1
#include <immintrin.h>
#endif

namespace ScaleSimd {

#if defined(TARNEL_X86_SIMD)

inline bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    return avx2;
}

/// AVX-512 with byte and word operations and the byte permutes (VBMI).
inline bool HasAvx512() {
    static const bool avx512 =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return avx512;
}

/// A picture larger than this goes to memory with streaming stores: it would only push everything
/// else out of the caches, and whole lines written that way need not be read first.
constexpr size_t kStreamBytes = size_t{12} << 20;

/// Whether a picture of this size at `out`, rows `pitch` pixels apart, is written streaming: the
/// stores then have to be aligned, which every row start must be.
inline bool Streams(const uint32_t* out, int pitch, int width, int height) {
    return size_t(width) * size_t(height) * 4 > kStreamBytes && reinterpret_cast<uintptr_t>(out) % 32 == 0 &&
           pitch % 8 == 0;
}

template <bool Stream>
__attribute__((target("avx2"))) inline void Store(uint32_t* at, __m256i v) {
    if constexpr (Stream)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(at), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

#endif

}  // namespace ScaleSimd
