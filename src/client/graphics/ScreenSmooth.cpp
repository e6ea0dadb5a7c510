// The screen surface's smoothing scaler: bilinear with 6-bit weights, sampling at pixel centres.
// A source row is scaled across, (p0 × (64 − w) + p1 × w + 32) / 64 per channel; a destination
// row then blends the two across rows above and below it with the same formula. The vector paths
// hold the across rows as 16-bit channels, so a destination row is a subtract, a rounding
// multiply and an add per channel, written straight into the window's pixels: AVX-512 (with byte
// permutes) sixteen pixels a step, AVX2 eight. A picture written through the caches scales its
// two source rows across again, in registers, for each run of destination rows; a streamed
// picture keeps its rows scaled across and goes in strips of columns. The reference loop
// computes the same formulas pixel by pixel.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/graphics/ScaleSimd.h"
#include "client/graphics/ScreenSurface.h"

namespace {

/// Destination rows that blend the same two rows, at most this many at a time.
constexpr int kMaxDownRows = 8;
/// The width of the strips the picture is scaled in (see ScaleSmooth).
constexpr int kStripPixels = 512;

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

void AcrossRow(const uint8_t* src, const std::vector<Tap>& columns, int from, int to, uint32_t* out) {
    for (int x = from; x < to; ++x) out[x] = Across(src, columns[x]);
}

void DownRow(const uint32_t* upper, const uint32_t* lower, int weight, uint32_t* out, int from, int to) {
    for (int x = from; x < to; ++x) out[x] = BlendPixels(upper[x], lower[x], weight);
}

#if defined(TARNEL_X86_SIMD)

/// The AVX2 tables for one destination width: per pair of destination pixels the source offset
/// and the shuffle that lays out (p0, p1) byte pairs per channel; per pixel the weight pairs.
/// A group of eight pixels is four pairs, ordered 0, 2, 1, 3: packing the group's two halves
/// down to bytes then gives its pixels in order.
struct AcrossTables {
    std::vector<int32_t> Offsets;
    std::vector<uint8_t> Masks;
    std::vector<int8_t> Weights;
};

AcrossTables MakeAcrossTables(const std::vector<Tap>& columns, int groups) {
    AcrossTables t;
    const int pairs = groups * 4;
    t.Offsets.resize(static_cast<size_t>(pairs));
    t.Masks.resize(static_cast<size_t>(pairs) * 16);
    t.Weights.resize(static_cast<size_t>(pairs) * 16);
    for (int slot = 0; slot < pairs; ++slot) {
        static constexpr int kPairOfSlot[4] = {0, 2, 1, 3};
        const int pixel = (slot / 4) * 8 + kPairOfSlot[slot % 4] * 2;
        const int base = columns[pixel].First;
        t.Offsets[slot] = base * 3;
        for (int j = 0; j < 2; ++j) {
            const Tap& tap = columns[pixel + j];
            uint8_t* mask = &t.Masks[static_cast<size_t>(slot) * 16 + 8 * j];
            int8_t* weight = &t.Weights[static_cast<size_t>(slot) * 16 + 8 * j];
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

/// A source row scaled across into 16-bit channels, eight pixels per 64 bytes in the tables'
/// order. Each channel is (p0 × (64 − w) + p1 × w + 32) >> 6: the rounding multiply by 512 gives
/// (sum × 512 + 2^14) >> 15, the same value, in one instruction.
__attribute__((target("avx2"))) void AcrossRowAvx2(const uint8_t* src, const AcrossTables& t, int from, int to,
                                                   int16_t* out) {
    const int32_t* offsets = t.Offsets.data() + static_cast<ptrdiff_t>(from) * 4;
    const uint8_t* masks = t.Masks.data() + static_cast<ptrdiff_t>(from) * 64;
    const int8_t* weights = t.Weights.data() + static_cast<ptrdiff_t>(from) * 64;
    const __m256i round = _mm256_set1_epi16(512);
    out += static_cast<ptrdiff_t>(from) * 32;
    for (int i = 2 * from; i < 2 * to; ++i, offsets += 2, masks += 32, weights += 32, out += 16) {
        const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + offsets[1]),
                                              reinterpret_cast<const __m128i*>(src + offsets[0]));
        const __m256i pairs = _mm256_shuffle_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks)));
        const __m256i sums = _mm256_maddubs_epi16(pairs, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_mulhrs_epi16(sums, round));
    }
}

/// One register of an AVX2 group scaled across: the tables' slots `slot` and `slot` + 1.
__attribute__((target("avx2"))) inline __m256i Across8(const uint8_t* src, const AcrossTables& t, size_t slot) {
    const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + t.Offsets[slot + 1]),
                                          reinterpret_cast<const __m128i*>(src + t.Offsets[slot]));
    const __m256i pairs =
        _mm256_shuffle_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&t.Masks[slot * 16])));
    const __m256i sums =
        _mm256_maddubs_epi16(pairs, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&t.Weights[slot * 16])));
    return _mm256_mulhrs_epi16(sums, _mm256_set1_epi16(512));
}

/// `rows` destination rows, `pitch` apart, written through the caches, that blend the same two
/// source rows, each at its own weight, the two rows scaled across on the way (see
/// BlendRowsAvx512): a + ((b − a) × w + 32) >> 6 per channel, which equals the rounded weighted
/// mean, is a + the rounding multiply of (b − a) by w × 512. The differences are taken once for
/// all the rows. Does the groups [from, to) of each row, eight pixels each.
__attribute__((target("avx2"))) void BlendRowsAvx2(const uint8_t* upperRow, const uint8_t* lowerRow,
                                                   const AcrossTables& t, int from, int to, const int* weight, int rows,
                                                   uint32_t* out, ptrdiff_t pitch) {
    __m256i weights[kMaxDownRows];
    for (int r = 0; r < rows; ++r) weights[r] = _mm256_set1_epi16(static_cast<int16_t>(weight[r] << 9));
    for (int g = from; g < to; ++g, out += 8) {
        const size_t slot = static_cast<size_t>(g) * 4;
        const __m256i a0 = Across8(upperRow, t, slot), a1 = Across8(upperRow, t, slot + 2);
        const __m256i d0 = _mm256_sub_epi16(Across8(lowerRow, t, slot), a0);
        const __m256i d1 = _mm256_sub_epi16(Across8(lowerRow, t, slot + 2), a1);
        uint32_t* at = out;
        for (int r = 0; r < rows; ++r, at += pitch) {
            const __m256i first = _mm256_add_epi16(a0, _mm256_mulhrs_epi16(d0, weights[r]));
            const __m256i second = _mm256_add_epi16(a1, _mm256_mulhrs_epi16(d1, weights[r]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_packus_epi16(first, second));
        }
    }
}

/// `rows` streamed destination rows that blend the same two rows kept scaled across, as
/// BlendRowsAvx2 does. Does the first `groups` × 8 pixels of each row.
__attribute__((target("avx2"))) void DownRowsAvx2(const int16_t* upper, const int16_t* lower, const int* weight,
                                                  int rows, uint32_t* out, ptrdiff_t pitch, int groups) {
    __m256i weights[kMaxDownRows];
    for (int r = 0; r < rows; ++r) weights[r] = _mm256_set1_epi16(static_cast<int16_t>(weight[r] << 9));
    for (int g = 0; g < groups; ++g, upper += 32, lower += 32, out += 8) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + 16));
        const __m256i d0 = _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower)), a0);
        const __m256i d1 = _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + 16)), a1);
        uint32_t* at = out;
        for (int r = 0; r < rows; ++r, at += pitch) {
            const __m256i first = _mm256_add_epi16(a0, _mm256_mulhrs_epi16(d0, weights[r]));
            const __m256i second = _mm256_add_epi16(a1, _mm256_mulhrs_epi16(d1, weights[r]));
            ScaleSimd::Store<true>(at, _mm256_packus_epi16(first, second));
        }
    }
}

/// The AVX-512 tables for one destination width, per group of sixteen pixels: the source offset
/// of its first tap and its pattern, which is for each of its two registers the byte permutation
/// that lays out (p0, p1) byte pairs per channel and the weight pairs. Sixteen pixels scaling up
/// span at most seventeen source pixels, so one 64-byte load holds every byte a group needs. The
/// first register takes pixels 0, 1, 4, 5, 8, 9, 12, 13, the second the others: packing the two
/// down to bytes, lane by lane, then gives the group's pixels in order. Groups at the same place
/// in the cycle of taps share a pattern (a full screen's ratios have nine), so the patterns stay
/// in the first-level cache beside the rows they make.
struct WideTables {
    std::vector<int32_t> Offsets;
    std::vector<int32_t> Pattern;   ///< per group, where its pattern starts in Patterns
    std::vector<uint8_t> Patterns;  ///< 256 bytes each: indices and weights of one register, then the other's
};

/// Empty when a group's taps would not fit one load (never so when scaling up).
WideTables MakeWideTables(const std::vector<Tap>& columns, int groups) {
    WideTables t;
    t.Offsets.resize(static_cast<size_t>(groups));
    t.Pattern.resize(static_cast<size_t>(groups));
    std::map<std::string, int32_t> known;
    for (int g = 0; g < groups; ++g) {
        const int base = columns[static_cast<size_t>(g) * 16].First;
        t.Offsets[g] = base * 3;
        std::string pattern(256, '\0');
        for (int k = 0; k < 128; ++k) {
            const int slot = k / 8, c = k % 8 / 2;  // the pixel's place in the register, its channel
            const int reg = slot / 8, lane = slot % 8 / 2;
            const Tap& tap = columns[static_cast<size_t>(g) * 16 + 4 * lane + 2 * reg + slot % 2];
            const int source = k % 2 ? tap.Second : tap.First;
            const int index = (source - base) * 3 + c;
            if (index > 63) return {};
            const bool colour = c < 3;
            const int weight = !colour ? 0 : k % 2 ? tap.Weight : 64 - tap.Weight;
            pattern[static_cast<size_t>(reg) * 128 + k % 64] = static_cast<char>(colour ? index : 0);
            pattern[static_cast<size_t>(reg) * 128 + 64 + k % 64] = static_cast<char>(weight);
        }
        const auto [at, added] = known.try_emplace(pattern, static_cast<int32_t>(t.Patterns.size()));
        if (added) t.Patterns.insert(t.Patterns.end(), pattern.begin(), pattern.end());
        t.Pattern[g] = at->second;
    }
    return t;
}

#define TARNEL_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

/// A source row scaled across into 16-bit channels, sixteen pixels per 128 bytes in the tables'
/// order, with the same formula and rounding as the AVX2 row.
TARNEL_AVX512 void AcrossRowAvx512(const uint8_t* src, const WideTables& t, int from, int to, int16_t* out) {
    const int32_t* offsets = t.Offsets.data();
    const int32_t* pattern = t.Pattern.data();
    const uint8_t* patterns = t.Patterns.data();
    const __m512i round = _mm512_set1_epi16(512);
    out += static_cast<ptrdiff_t>(from) * 64;
    for (int g = from; g < to; ++g, out += 64) {
        const __m512i v = _mm512_loadu_si512(src + offsets[g]);
        const uint8_t* p = patterns + pattern[g];
        for (int r = 0; r < 2; ++r, p += 128) {
            const __m512i pairs = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, _mm512_loadu_si512(p), v);
            const __m512i sums = _mm512_maddubs_epi16(pairs, _mm512_loadu_si512(p + 64));
            _mm512_storeu_si512(out + 32 * r, _mm512_mulhrs_epi16(sums, round));
        }
    }
}

/// A 64-byte register of pixels streamed whole, or as two halves where the rows are only 32-byte
/// aligned.
template <bool Halves>
TARNEL_AVX512 inline void Stream512(uint32_t* at, __m512i v) {
    if constexpr (!Halves) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(at), v);
    } else {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(at), _mm512_maskz_extracti64x4_epi64(0xFF, v, 0));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(at + 8), _mm512_maskz_extracti64x4_epi64(0xFF, v, 1));
    }
}

/// DownRowsAvx2 sixteen pixels at a time.
template <bool Halves>
TARNEL_AVX512 void DownRowsAvx512(const int16_t* upper, const int16_t* lower, const int* weight, int rows,
                                  uint32_t* out, ptrdiff_t pitch, int groups) {
    __m512i weights[kMaxDownRows];
    for (int r = 0; r < rows; ++r) weights[r] = _mm512_set1_epi16(static_cast<int16_t>(weight[r] << 9));
    for (int g = 0; g < groups; ++g, upper += 64, lower += 64, out += 16) {
        const __m512i a0 = _mm512_loadu_si512(upper);
        const __m512i a1 = _mm512_loadu_si512(upper + 32);
        const __m512i d0 = _mm512_sub_epi16(_mm512_loadu_si512(lower), a0);
        const __m512i d1 = _mm512_sub_epi16(_mm512_loadu_si512(lower + 32), a1);
        uint32_t* at = out;
        for (int r = 0; r < rows; ++r, at += pitch) {
            const __m512i first = _mm512_add_epi16(a0, _mm512_mulhrs_epi16(d0, weights[r]));
            const __m512i second = _mm512_add_epi16(a1, _mm512_mulhrs_epi16(d1, weights[r]));
            Stream512<Halves>(at, _mm512_packus_epi16(first, second));
        }
    }
}

/// Sixteen source pixels scaled across with the pattern at `pattern`: one register of a group.
TARNEL_AVX512 inline __m512i Across16(__m512i v, const uint8_t* pattern) {
    const __m512i pairs = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, _mm512_loadu_si512(pattern), v);
    return _mm512_mulhrs_epi16(_mm512_maddubs_epi16(pairs, _mm512_loadu_si512(pattern + 64)), _mm512_set1_epi16(512));
}

/// BlendRowsAvx2 sixteen pixels at a time. Both source rows are scaled across for every run of
/// destination rows, in registers: kept for the next run instead, they would be stores of their
/// own, queued behind the picture's stores that wait for their lines, while the arithmetic here
/// runs in the shadow of that wait.
TARNEL_AVX512 void BlendRowsAvx512(const uint8_t* upperRow, const uint8_t* lowerRow, const WideTables& t, int from,
                                   int to, const int* weight, int rows, uint32_t* out, ptrdiff_t pitch) {
    __m512i weights[kMaxDownRows];
    for (int r = 0; r < rows; ++r) weights[r] = _mm512_set1_epi16(static_cast<int16_t>(weight[r] << 9));
    for (int g = from; g < to; ++g, out += 16) {
        const uint8_t* p = t.Patterns.data() + t.Pattern[g];
        const __m512i upper = _mm512_loadu_si512(upperRow + t.Offsets[g]);
        const __m512i lower = _mm512_loadu_si512(lowerRow + t.Offsets[g]);
        const __m512i a0 = Across16(upper, p), a1 = Across16(upper, p + 128);
        const __m512i d0 = _mm512_sub_epi16(Across16(lower, p), a0);
        const __m512i d1 = _mm512_sub_epi16(Across16(lower, p + 128), a1);
        uint32_t* at = out;
        for (int r = 0; r < rows; ++r, at += pitch) {
            const __m512i first = _mm512_add_epi16(a0, _mm512_mulhrs_epi16(d0, weights[r]));
            const __m512i second = _mm512_add_epi16(a1, _mm512_mulhrs_epi16(d1, weights[r]));
            _mm512_storeu_si512(at, _mm512_packus_epi16(first, second));
        }
    }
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

/// The vector path the smoothing scaler takes: its across rows are groups of 16-bit channels,
/// eight pixels a group with AVX2, sixteen with AVX-512.
enum class SmoothPath : uint8_t { Plain, Avx2, Avx512 };

/// What one destination size needs, made once and kept while the sizes stay: the taps along both
/// axes, the vector tables and the two source rows scaled across (as 16-bit channels for the
/// vector groups, as pixels for the rest).
struct ScreenSurface::SmoothTables {
    int SourceWidth = 0, SourceHeight = 0, DestWidth = 0, DestHeight = 0;
    SmoothPath Asked = SmoothPath::Plain, Path = SmoothPath::Plain;
    int Groups = 0, GroupPixels = 0;
    std::vector<Tap> Columns, Rows;
#if defined(TARNEL_X86_SIMD)
    AcrossTables Across;
    WideTables Wide16;
#endif
    std::vector<int16_t> Wide[2];
    std::vector<uint32_t> Scaled[2];
};

void ScreenSurface::SmoothStrip(SmoothTables& t, uint32_t* out, int pitch, int fromGroup, int toGroup, bool stream,
                                DownRowsFn downRows) const {
    // The vector groups [fromGroup, toGroup), or else the columns past the last group.
    const bool vector = fromGroup < toGroup;
    const int from = vector ? fromGroup * t.GroupPixels : t.Groups * t.GroupPixels;
    const int to = vector ? toGroup * t.GroupPixels : t.DestWidth;
    // Two source rows scaled across, kept while destination rows still need them.
    int rowOf[2] = {-1, -1};
    // The slot holding `sourceRow`, made when neither does (replacing the one not in `keep`).
    const auto slotFor = [&](int sourceRow, int keep) {
        for (int s = 0; s < 2; ++s)
            if (rowOf[s] == sourceRow) return s;
        const int s = rowOf[0] == keep ? 1 : 0;
        const uint8_t* src = PixelAt(0, sourceRow);
        if (!vector)
            AcrossRow(src, t.Columns, from, to, t.Scaled[s].data());
#if defined(TARNEL_X86_SIMD)
        else if (t.Path == SmoothPath::Avx512)
            AcrossRowAvx512(src, t.Wide16, fromGroup, toGroup, t.Wide[s].data());
        else
            AcrossRowAvx2(src, t.Across, fromGroup, toGroup, t.Wide[s].data());
#endif
        rowOf[s] = sourceRow;
        return s;
    };
    // Rows written around the caches go one after another, each whole: stores spread over
    // several rows at once keep too many lines half written. Such a picture has four and a half
    // destination rows or more per source row, where keeping the rows scaled across pays; rows
    // written through the caches scale theirs across on the way.
    const int most = stream ? 1 : kMaxDownRows;
    const ptrdiff_t wideFrom = static_cast<ptrdiff_t>(from) * 4;
    const bool fused = vector && !stream;
    for (int y = 0; y < t.DestHeight;) {
        // The destination rows [y, end) all blend the same two source rows.
        const Tap& ty = t.Rows[y];
        int end = y + 1;
        while (end < t.DestHeight && end - y < most && t.Rows[end].First == ty.First && t.Rows[end].Second == ty.Second)
            ++end;
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
        int weights[kMaxDownRows];
        for (int r = y; r < end; ++r) weights[r - y] = t.Rows[r].Weight;
#if defined(TARNEL_X86_SIMD)
        if (fused) {
            if (t.Path == SmoothPath::Avx512)
                BlendRowsAvx512(PixelAt(0, ty.First), PixelAt(0, ty.Second), t.Wide16, fromGroup, toGroup, weights,
                                end - y, row + from, pitch);
            else
                BlendRowsAvx2(PixelAt(0, ty.First), PixelAt(0, ty.Second), t.Across, fromGroup, toGroup, weights,
                              end - y, row + from, pitch);
            y = end;
            continue;
        }
#endif
        const int upper = slotFor(ty.First, ty.Second), lower = slotFor(ty.Second, ty.First);
        if (!vector) {
            for (int r = y; r < end; ++r, row += pitch)
                DownRow(t.Scaled[upper].data(), t.Scaled[lower].data(), t.Rows[r].Weight, row, from, to);
        } else {
            downRows(t.Wide[upper].data() + wideFrom, t.Wide[lower].data() + wideFrom, weights, end - y, row + from,
                     pitch, toGroup - fromGroup);
        }
        y = end;
    }
}

void ScreenSurface::ScaleSmooth(uint32_t* out, int pitch, int destWidth, int destHeight) const {
    SmoothPath asked = SmoothPath::Plain;
#if defined(TARNEL_X86_SIMD)
    if (destWidth >= Width && UseAvx512 && ScaleSimd::HasAvx512())
        asked = SmoothPath::Avx512;
    else if (destWidth >= Width && UseAvx2 && ScaleSimd::HasAvx2())
        asked = SmoothPath::Avx2;
    const bool stream = ScaleSimd::Streams(out, pitch, destWidth, destHeight);
#else
    const bool stream = false;
#endif
    if (!Smooth || Smooth->SourceWidth != Width || Smooth->SourceHeight != Height || Smooth->DestWidth != destWidth ||
        Smooth->DestHeight != destHeight || Smooth->Asked != asked) {
        auto t = std::make_shared<SmoothTables>();
        t->SourceWidth = Width;
        t->SourceHeight = Height;
        t->DestWidth = destWidth;
        t->DestHeight = destHeight;
        t->Asked = asked;
        t->Columns = Taps(Width, destWidth);
        t->Rows = Taps(Height, destHeight);
#if defined(TARNEL_X86_SIMD)
        if (asked == SmoothPath::Avx512 && destWidth >= 16) {
            t->Wide16 = MakeWideTables(t->Columns, destWidth / 16);
            if (!t->Wide16.Offsets.empty()) t->Path = SmoothPath::Avx512, t->GroupPixels = 16;
        }
        if (t->Path == SmoothPath::Plain && asked != SmoothPath::Plain && destWidth >= 8) {
            t->Across = MakeAcrossTables(t->Columns, destWidth / 8);
            t->Path = SmoothPath::Avx2, t->GroupPixels = 8;
        }
        if (t->GroupPixels) t->Groups = destWidth / t->GroupPixels;
#endif
        for (auto& r : t->Wide) r.assign(static_cast<size_t>(t->Groups) * t->GroupPixels * 4, 0);
        for (auto& r : t->Scaled) r.assign(static_cast<size_t>(destWidth), 0);
        Smooth = std::move(t);
    }
    SmoothTables& t = *Smooth;
    DownRowsFn downRows = nullptr;
#if defined(TARNEL_X86_SIMD)
    // Only a streamed picture keeps rows scaled across (see SmoothStrip).
    const bool whole = reinterpret_cast<uintptr_t>(out) % 64 == 0 && pitch % 16 == 0;
    if (stream)
        downRows = t.Path == SmoothPath::Avx2 ? DownRowsAvx2 : whole ? DownRowsAvx512<false> : DownRowsAvx512<true>;
#endif
    // A streamed picture goes in strips of columns, each top to bottom, so that a strip's tables
    // and its two rows scaled across stay in the first-level cache: at those widths they outgrow
    // it, and reading them back from further out cost more than the arithmetic. A picture written
    // through the caches goes in whole rows: its stores, a strip's width apart, ran slower.
    const int stripGroups = !t.GroupPixels ? 1 : stream ? std::max(kStripPixels / t.GroupPixels, 1) : t.Groups;
    for (int from = 0; from < t.Groups; from += stripGroups)
        SmoothStrip(t, out, pitch, from, std::min(from + stripGroups, t.Groups), stream, downRows);
    const int done = t.Groups * t.GroupPixels;  // pixels of each row the vector steps make
    if (done < destWidth) SmoothStrip(t, out, pitch, 0, 0, stream, downRows);
#if defined(TARNEL_X86_SIMD)
    _mm_sfence();  // streamed stores reach memory before the platform shows the frame
#endif
}
