// The screen surface's scalers: the 24-bit bottom-up frame to 32-bit top-down pixels of any size,
// nearest neighbour or bilinear. Every destination pixel samples the source under its centre
// (Graphics::SourceIndex), the same mapping the mouse goes back through.
//
// Nearest neighbour computes each source row once and stores it to every destination row that
// shows it. With AVX2 a destination row is built eight pixels at a time by byte shuffles from a
// table of source offsets and shuffle masks made once per destination width.

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/graphics/ScreenSurface.h"
#include "client/graphics/Viewport.h"

#if defined(__x86_64__) || defined(__i386__)
#define TARNEL_X86_SIMD 1
#include <immintrin.h>
#endif

using Graphics::SourceIndex;

namespace {

/// 0x00RRGGBB from the 3 bytes blue, green, red. Reads one byte past the pixel, which every pixel
/// buffer of the surface has to spare.
inline uint32_t Xrgb(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v & 0xFFFFFF;
}

/// Source column (in bytes) of each destination column of the nearest-neighbour scaler.
std::vector<uint32_t> NearestColumns(int w, int destWidth) {
    std::vector<uint32_t> columns(static_cast<size_t>(destWidth));
    for (int x = 0; x < destWidth; ++x)
        columns[x] = static_cast<uint32_t>(SourceIndex(x, w, destWidth)) * 3;
    return columns;
}

/// Bilinear sample position of destination pixel i along an axis, in 1/256 source pixels:
/// the first source pixel, the one after it (clamped) and the second one's 8-bit weight.
struct Tap {
    uint32_t First, Second, Weight;
};
Tap SmoothTap(int i, int size, int destSize) {
    const int64_t pos =
        std::max<int64_t>(((2 * i + 1) * int64_t{size} * 256) / (2 * destSize) - 128, 0);
    const int first = std::min<int>(static_cast<int>(pos >> 8), size - 1);
    return {static_cast<uint32_t>(first), static_cast<uint32_t>(std::min(first + 1, size - 1)),
            static_cast<uint32_t>(pos & 255)};
}

/// One destination row at exactly twice the source width: every pixel written twice, into row and
/// (when set) into twin, which shows the same source row. Writing both from registers saves
/// reading the first back.
void DoubleRow(uint32_t* row, uint32_t* twin, const uint8_t* src, int w) {
    const ptrdiff_t to = twin ? twin - row : 0;
    int x = 0;
#if defined(__SSE2__)
    // Four source pixels per step from one 16-byte load (the spare bytes after the frame cover
    // the last step): each shifted copy brings the next pixel to the low 32 bits.
    const __m128i mask = _mm_set1_epi32(0xFFFFFF);
    for (; x + 4 <= w; x += 4, src += 12, row += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i p01 = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
        const __m128i p23 = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
        const __m128i p = _mm_and_si128(_mm_unpacklo_epi64(p01, p23), mask);
        const __m128i first = _mm_unpacklo_epi32(p, p), second = _mm_unpackhi_epi32(p, p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4), second);
        if (to) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + to), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + to + 4), second);
        }
    }
#endif
    for (; x < w; ++x, src += 3, row += 2) {
        row[0] = row[1] = Xrgb(src);
        if (to) row[to] = row[to + 1] = row[0];
    }
}

#if defined(TARNEL_X86_SIMD)

bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    return avx2;
}

/// Eight destination pixels per step, as two groups of four: each group's source pixels lie in
/// the 16 bytes from its offset (scaling up, four destination pixels span at most four source
/// pixels), and its mask picks blue, green, red per pixel and zero for the top byte. Rows is the
/// number of destination rows to store to, fixed at compile time for the common counts.
template <int Rows>
__attribute__((target("avx2"))) void ShuffleRowAvx2(const uint8_t* src, uint32_t* row,
                                                    ptrdiff_t pitch, int rows, int steps,
                                                    const int32_t* offsets, const uint8_t* masks) {
    for (int i = 0; i < steps; ++i, offsets += 2, masks += 32) {
        const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + offsets[1]),
                                              reinterpret_cast<const __m128i*>(src + offsets[0]));
        const __m256i p =
            _mm256_shuffle_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks)));
        uint32_t* out = row + 8 * i;
        if constexpr (Rows > 0) {
            for (int k = 0; k < Rows; ++k)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * pitch), p);
        } else {
            for (int k = 0; k < rows; ++k)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * pitch), p);
        }
    }
}

void ShuffleRow(const uint8_t* src, uint32_t* row, ptrdiff_t pitch, int rows, int steps,
                const int32_t* offsets, const uint8_t* masks) {
    switch (rows) {
        case 1:
            return ShuffleRowAvx2<1>(src, row, pitch, rows, steps, offsets, masks);
        case 2:
            return ShuffleRowAvx2<2>(src, row, pitch, rows, steps, offsets, masks);
        case 3:
            return ShuffleRowAvx2<3>(src, row, pitch, rows, steps, offsets, masks);
        case 4:
            return ShuffleRowAvx2<4>(src, row, pitch, rows, steps, offsets, masks);
        case 5:
            return ShuffleRowAvx2<5>(src, row, pitch, rows, steps, offsets, masks);
        default:
            return ShuffleRowAvx2<0>(src, row, pitch, rows, steps, offsets, masks);
    }
}

#endif

}  // namespace

void ScreenSurface::ScaleReference(uint32_t* out, int pitch, int destWidth, int destHeight,
                                   bool smooth) const {
    const int w = Width, h = Height;
    for (int y = 0; y < destHeight; ++y) {
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
        if (!smooth) {
            const int sy = SourceIndex(y, h, destHeight);
            for (int x = 0; x < destWidth; ++x) {
                const uint8_t* p = PixelAt(SourceIndex(x, w, destWidth), sy);
                row[x] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
            }
            continue;
        }
        // Bilinear, 8-bit weights, sampling at pixel centres.
        const Tap ty = SmoothTap(y, h, destHeight);
        for (int x = 0; x < destWidth; ++x) {
            const Tap tx = SmoothTap(x, w, destWidth);
            uint32_t v = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t top = PixelAt(tx.First, ty.First)[c] * (256 - tx.Weight) +
                                     PixelAt(tx.Second, ty.First)[c] * tx.Weight;
                const uint32_t bottom = PixelAt(tx.First, ty.Second)[c] * (256 - tx.Weight) +
                                        PixelAt(tx.Second, ty.Second)[c] * tx.Weight;
                v |= ((top * (256 - ty.Weight) + bottom * ty.Weight + 32768) >> 16) << (8 * c);
            }
            row[x] = v;
        }
    }
}

void ScreenSurface::Scale(uint32_t* out, int pitch, int destWidth, int destHeight,
                          bool smooth) const {
    if (destWidth <= 0 || destHeight <= 0) return;
    if (!UseFastPaths) {
        ScaleReference(out, pitch, destWidth, destHeight, smooth);
        return;
    }
    if (smooth) {
        ScaleSmooth(out, pitch, destWidth, destHeight);
        return;
    }
    ScaleNearest(out, pitch, destWidth, destHeight);
}

void ScreenSurface::ScaleNearest(uint32_t* out, int pitch, int destWidth, int destHeight) const {
    const int w = Width, h = Height;
    const bool doubled = destWidth == 2 * w;
    const std::vector<uint32_t> columns = NearestColumns(w, destWidth);
#if defined(TARNEL_X86_SIMD)
    const bool shuffle = UseAvx2 && destWidth >= w && HasAvx2();
    if (shuffle) PrepareShuffle(destWidth);
    const int steps = shuffle ? destWidth / 8 : 0;
#else
    const int steps = 0;
#endif
    for (int y = 0; y < destHeight;) {
        // The destination rows [y, end) all show source row sy.
        const int sy = SourceIndex(y, h, destHeight);
        int end = y + 1;
        while (end < destHeight && SourceIndex(end, h, destHeight) == sy) ++end;
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
        const uint8_t* src = PixelAt(0, sy);
        int from = y + 1;  // rows from here on are copies of row y's pixels
#if defined(TARNEL_X86_SIMD)
        if (steps > 0) {
            ShuffleRow(src, row, pitch, end - y, steps, ShuffleOffsets.data(), ShuffleMasks.data());
            for (int r = y; r < end; ++r) {
                uint32_t* tail = out + static_cast<ptrdiff_t>(r) * pitch;
                for (int x = 8 * steps; x < destWidth; ++x) tail[x] = Xrgb(src + columns[x]);
            }
            y = end;
            continue;
        }
#endif
        if (doubled) {
            const bool twin = end - y >= 2;
            DoubleRow(row, twin ? row + pitch : nullptr, src, w);
            if (twin) from = y + 2;
        } else {
            for (int x = 0; x < destWidth; ++x) row[x] = Xrgb(src + columns[x]);
        }
        // Rows showing the same source row are copies of the one just made, still in cache.
        for (int r = from; r < end; ++r)
            std::memcpy(out + static_cast<ptrdiff_t>(r) * pitch, row,
                        static_cast<size_t>(destWidth) * 4);
        y = end;
    }
}

void ScreenSurface::PrepareShuffle(int destWidth) const {
    if (ShuffleWidth == destWidth && ShuffleSource == Width) return;
    ShuffleWidth = destWidth;
    ShuffleSource = Width;
    const int groups = destWidth / 8 * 2;
    ShuffleOffsets.resize(static_cast<size_t>(groups));
    ShuffleMasks.resize(static_cast<size_t>(groups) * 16);
    for (int g = 0; g < groups; ++g) {
        const int first = SourceIndex(4 * g, Width, destWidth);
        ShuffleOffsets[g] = first * 3;
        for (int j = 0; j < 4; ++j) {
            const int byte = (SourceIndex(4 * g + j, Width, destWidth) - first) * 3;
            uint8_t* mask = &ShuffleMasks[static_cast<size_t>(g) * 16 + 4 * j];
            mask[0] = static_cast<uint8_t>(byte);
            mask[1] = static_cast<uint8_t>(byte + 1);
            mask[2] = static_cast<uint8_t>(byte + 2);
            mask[3] = 0x80;  // a set top bit shuffles in zero
        }
    }
}

void ScreenSurface::ScaleSmooth(uint32_t* out, int pitch, int destWidth, int destHeight) const {
    const int w = Width, h = Height;
    // The bilinear sum has no rounding before its final shift, so blending the two source rows
    // first (16-bit sums, at most 255 * 256) and the two columns second gives the reference's
    // result exactly.
    std::vector<Tap> columns(static_cast<size_t>(destWidth));
    for (int x = 0; x < destWidth; ++x) {
        columns[x] = SmoothTap(x, w, destWidth);
        columns[x].First *= 3;
        columns[x].Second *= 3;
    }
#if defined(__SSE2__)
    // Per pair of destination pixels, the left and the right samples' weights, one per channel.
    struct alignas(16) PairWeights {
        uint16_t Left[8], Right[8];
    };
    std::vector<PairWeights> weights(static_cast<size_t>(destWidth) / 2);
    for (int x = 0; x + 2 <= destWidth; x += 2) {
        PairWeights& pair = weights[x / 2];
        for (int c = 0; c < 4; ++c) {
            const uint32_t p = columns[x].Weight, q = columns[x + 1].Weight;
            pair.Left[c] = static_cast<uint16_t>(c < 3 ? 256 - p : 0);
            pair.Left[c + 4] = static_cast<uint16_t>(c < 3 ? 256 - q : 0);
            pair.Right[c] = static_cast<uint16_t>(c < 3 ? p : 0);
            pair.Right[c + 4] = static_cast<uint16_t>(c < 3 ? q : 0);
        }
    }
#endif
    // One spare sample after the row: the vector loads take four 16-bit values per pixel.
    std::vector<uint16_t> blended(static_cast<size_t>(w) * 3 + 8, 0);
    uint16_t* v = blended.data();
    for (int y = 0; y < destHeight; ++y) {
        const Tap ty = SmoothTap(y, h, destHeight);
        const uint8_t* r0 = PixelAt(0, static_cast<int>(ty.First));
        const uint8_t* r1 = PixelAt(0, static_cast<int>(ty.Second));
        const int bytes = w * 3;
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i w0 = _mm_set1_epi16(static_cast<short>(256 - ty.Weight));
        const __m128i w1 = _mm_set1_epi16(static_cast<short>(ty.Weight));
        for (; i + 16 <= bytes; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i),
                             _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                           _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i + 8),
                             _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1)));
        }
#endif
        for (; i < bytes; ++i)
            v[i] = static_cast<uint16_t>(r0[i] * (256 - ty.Weight) + r1[i] * ty.Weight);
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
        int x = 0;
#if defined(__SSE2__)
        // Two pixels per step: 16-bit samples times 9-bit weights as full 32-bit products.
        const __m128i half = _mm_set1_epi32(32768);
        const __m128i mask = _mm_set1_epi32(0xFFFFFF);
        for (; x + 2 <= destWidth; x += 2) {
            const Tap& p = columns[x];
            const Tap& q = columns[x + 1];
            const __m128i left =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + p.First)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + q.First)));
            const __m128i right =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + p.Second)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + q.Second)));
            const __m128i wl =
                _mm_load_si128(reinterpret_cast<const __m128i*>(weights[x / 2].Left));
            const __m128i wr =
                _mm_load_si128(reinterpret_cast<const __m128i*>(weights[x / 2].Right));
            const __m128i ll = _mm_mullo_epi16(left, wl), lh = _mm_mulhi_epu16(left, wl);
            const __m128i rl = _mm_mullo_epi16(right, wr), rh = _mm_mulhi_epu16(right, wr);
            const __m128i lo = _mm_srli_epi32(
                _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(ll, lh), _mm_unpacklo_epi16(rl, rh)),
                              half),
                16);
            const __m128i hi = _mm_srli_epi32(
                _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(ll, lh), _mm_unpackhi_epi16(rl, rh)),
                              half),
                16);
            const __m128i bytes8 = _mm_packus_epi16(_mm_packs_epi32(lo, hi), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_and_si128(bytes8, mask));
        }
#endif
        for (; x < destWidth; ++x) {
            const Tap& t = columns[x];
            uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel |=
                    ((v[t.First + c] * (256 - t.Weight) + v[t.Second + c] * t.Weight + 32768) >> 16)
                    << (8 * c);
            row[x] = pixel;
        }
    }
}
