// The screen surface's smoothing scaler: bilinear with 6-bit weights, sampling at pixel centres.
// Each source row is first scaled across once, (p0 × (64 − w) + p1 × w + 32) / 64 per channel,
// into 32-bit pixels; a destination row then blends the two across rows above and below it with
// the same formula. With AVX2 both steps are a byte shuffle or interleave and a multiply-add on
// eight pixels at a time. The reference loop computes the same formulas pixel by pixel.

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/graphics/ScaleSimd.h"
#include "client/graphics/ScreenSurface.h"

namespace {

/// Where destination pixel i samples along an axis: the source pixel before the sample point,
/// the one after it (clamped at the edge) and the second one's weight, 0..63.
struct Tap {
    int First, Second, Weight;
};

Tap SmoothTap(int i, int size, int destSize) {
    const int64_t pos = std::max<int64_t>((2 * i + 1) * int64_t{size} * 64 / (2 * destSize) - 32, 0);
    const int first = std::min(static_cast<int>(pos >> 6), size - 1);
    return {first, std::min(first + 1, size - 1), static_cast<int>(pos & 63)};
}

/// The weighted mean of two channel values, rounded: both steps of the smoothing scaler.
inline uint32_t Blend(uint32_t first, uint32_t second, int weight) {
    return (first * (64 - weight) + second * weight + 32) >> 6;
}

inline uint32_t BlendPixels(uint32_t first, uint32_t second, int weight) {
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c) pixel |= Blend(first >> (8 * c) & 255, second >> (8 * c) & 255, weight) << (8 * c);
    return pixel;
}

inline uint32_t Across(const uint8_t* row, const Tap& t) {
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c) pixel |= Blend(row[t.First * 3 + c], row[t.Second * 3 + c], t.Weight) << (8 * c);
    return pixel;
}

void AcrossRow(const uint8_t* src, const std::vector<Tap>& columns, size_t from, uint32_t* out) {
    for (size_t x = from; x < columns.size(); ++x) out[x] = Across(src, columns[x]);
}

void DownRow(const uint32_t* upper, const uint32_t* lower, int weight, uint32_t* out, int from, int to) {
    for (int x = from; x < to; ++x) out[x] = BlendPixels(upper[x], lower[x], weight);
}

#if defined(TARNEL_X86_SIMD)

/// The AVX2 tables for one destination width: per pair of destination pixels the source offset
/// and the shuffle that lays out (p0, p1) byte pairs per channel; per pixel the weight pairs.
struct AcrossTables {
    std::vector<int32_t> Offsets;
    std::vector<uint8_t> Masks;
    std::vector<int8_t> Weights;
};

AcrossTables MakeAcrossTables(const std::vector<Tap>& columns, int steps) {
    AcrossTables t;
    t.Offsets.resize(static_cast<size_t>(steps) * 2);
    t.Masks.resize(static_cast<size_t>(steps) * 32);
    t.Weights.resize(static_cast<size_t>(steps) * 32);
    for (int pair = 0; pair < steps * 2; ++pair) {
        const int base = columns[2 * pair].First;
        t.Offsets[pair] = base * 3;
        for (int j = 0; j < 2; ++j) {
            const Tap& tap = columns[2 * pair + j];
            uint8_t* mask = &t.Masks[static_cast<size_t>(pair) * 16 + 8 * j];
            int8_t* weight = &t.Weights[static_cast<size_t>(pair) * 16 + 8 * j];
            for (int c = 0; c < 4; ++c) {
                const bool colour = c < 3;
                mask[2 * c] = colour ? static_cast<uint8_t>((tap.First - base) * 3 + c) : 0x80;
                mask[2 * c + 1] = colour ? static_cast<uint8_t>((tap.Second - base) * 3 + c) : 0x80;
                weight[2 * c] = static_cast<int8_t>(colour ? 64 - tap.Weight : 0);
                weight[2 * c + 1] = static_cast<int8_t>(colour ? tap.Weight : 0);
            }
        }
    }
    return t;
}

__attribute__((target("avx2"))) void AcrossRowAvx2(const uint8_t* src, const AcrossTables& t, int steps,
                                                   uint32_t* out) {
    const int32_t* offsets = t.Offsets.data();
    const uint8_t* masks = t.Masks.data();
    const int8_t* weights = t.Weights.data();
    const __m256i half = _mm256_set1_epi16(32);
    for (int i = 0; i < steps; ++i, offsets += 2, masks += 32, weights += 32, out += 4) {
        const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + offsets[1]),
                                              reinterpret_cast<const __m128i*>(src + offsets[0]));
        const __m256i pairs = _mm256_shuffle_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks)));
        const __m256i sums = _mm256_maddubs_epi16(pairs, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
        const __m256i rounded = _mm256_srli_epi16(_mm256_add_epi16(sums, half), 6);
        // Each lane packs to two pixels in its low half; the permute brings the halves together.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(rounded, rounded), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
    }
}

/// Eight destination pixels per step; returns how many pixels it did.
template <bool Stream>
__attribute__((target("avx2"))) int DownRowAvx2(const uint32_t* upper, const uint32_t* lower, int weight, uint32_t* out,
                                                int width) {
    const __m256i weights = _mm256_set1_epi16(static_cast<int16_t>((weight << 8) | (64 - weight)));
    const __m256i half = _mm256_set1_epi16(32);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
        // Interleaved (upper, lower) bytes times (64 − w, w), summed in pairs.
        const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), weights);
        const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), weights);
        const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(low, half), 6),
                                                  _mm256_srli_epi16(_mm256_add_epi16(high, half), 6));
        ScaleSimd::Store<Stream>(out + x, bytes);
    }
    return x;
}

#endif

std::vector<Tap> Taps(int size, int destSize) {
    std::vector<Tap> taps(static_cast<size_t>(destSize));
    for (int i = 0; i < destSize; ++i) taps[i] = SmoothTap(i, size, destSize);
    return taps;
}

}  // namespace

void ScreenSurface::ScaleSmoothReference(uint32_t* out, int pitch, int destWidth, int destHeight) const {
    for (int y = 0; y < destHeight; ++y) {
        const Tap ty = SmoothTap(y, Height, destHeight);
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < destWidth; ++x) {
            const Tap tx = SmoothTap(x, Width, destWidth);
            row[x] = BlendPixels(Across(PixelAt(0, ty.First), tx), Across(PixelAt(0, ty.Second), tx), ty.Weight);
        }
    }
}

void ScreenSurface::ScaleSmooth(uint32_t* out, int pitch, int destWidth, int destHeight) const {
    const std::vector<Tap> columns = Taps(Width, destWidth);
    // Two source rows scaled across, kept while destination rows still need them.
    std::vector<uint32_t> rows[2];
    int rowOf[2] = {-1, -1};
    for (auto& r : rows) r.assign(static_cast<size_t>(destWidth), 0);
#if defined(TARNEL_X86_SIMD)
    const bool avx2 = UseAvx2 && destWidth >= Width && ScaleSimd::HasAvx2();
    const auto downRow = ScaleSimd::Streams(out, pitch, destWidth, destHeight) ? DownRowAvx2<true> : DownRowAvx2<false>;
    const int steps = avx2 ? destWidth / 4 : 0;
    const AcrossTables tables = avx2 ? MakeAcrossTables(columns, steps) : AcrossTables{};
#endif
    const auto across = [&](int sourceRow, uint32_t* into) {
        const uint8_t* src = PixelAt(0, sourceRow);
        int done = 0;
#if defined(TARNEL_X86_SIMD)
        if (avx2) {
            AcrossRowAvx2(src, tables, steps, into);
            done = steps * 4;
        }
#endif
        AcrossRow(src, columns, static_cast<size_t>(done), into);
    };
    // The slot holding `sourceRow`, made when neither does (replacing the one not in `keep`).
    const auto slotFor = [&](int sourceRow, int keep) {
        for (int s = 0; s < 2; ++s)
            if (rowOf[s] == sourceRow) return s;
        const int s = rowOf[0] == keep ? 1 : 0;
        across(sourceRow, rows[s].data());
        rowOf[s] = sourceRow;
        return s;
    };
    for (int y = 0; y < destHeight; ++y) {
        const Tap ty = SmoothTap(y, Height, destHeight);
        const uint32_t* upper = rows[slotFor(ty.First, ty.Second)].data();
        const uint32_t* lower = rows[slotFor(ty.Second, ty.First)].data();
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
        int x = 0;
#if defined(TARNEL_X86_SIMD)
        if (avx2) x = downRow(upper, lower, ty.Weight, row, destWidth);
#endif
        DownRow(upper, lower, ty.Weight, row, x, destWidth);
    }
#if defined(TARNEL_X86_SIMD)
    _mm_sfence();  // streamed stores reach memory before the platform shows the frame
#endif
}
