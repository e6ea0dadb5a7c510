// The screen surface's smoothing scaler: bilinear with 6-bit weights, sampling at pixel centres.
// Each source row is first scaled across once, (p0 × (64 − w) + p1 × w + 32) / 64 per channel;
// a destination row then blends the two across rows above and below it with the same formula.
// With AVX2 the across rows are kept as 16-bit channels, so a destination row is a subtract, a
// rounding multiply and an add per channel, written straight into the window's pixels. The
// reference loop computes the same formulas pixel by pixel.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "client/graphics/ScaleSimd.h"
#include "client/graphics/ScreenSurface.h"

namespace {

/// Where destination pixel i samples along an axis: the source pixel before the sample point,
/// the one after it (clamped at the edge) and the second one's weight, 0..63.
/// Destination rows that blend the same two rows, at most this many at a time.
constexpr int kMaxDownRows = 8;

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
__attribute__((target("avx2"))) void AcrossRowAvx2(const uint8_t* src, const AcrossTables& t, int groups,
                                                   int16_t* out) {
    const int32_t* offsets = t.Offsets.data();
    const uint8_t* masks = t.Masks.data();
    const int8_t* weights = t.Weights.data();
    const __m256i round = _mm256_set1_epi16(512);
    for (int i = 0; i < groups * 2; ++i, offsets += 2, masks += 32, weights += 32, out += 16) {
        const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + offsets[1]),
                                              reinterpret_cast<const __m128i*>(src + offsets[0]));
        const __m256i pairs = _mm256_shuffle_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks)));
        const __m256i sums = _mm256_maddubs_epi16(pairs, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_mulhrs_epi16(sums, round));
    }
}

/// `rows` destination rows, `pitch` apart, that blend the same two rows scaled across, each at
/// its own weight: a + ((b − a) × w + 32) >> 6 per channel, which equals the rounded weighted
/// mean, is a + the rounding multiply of (b − a) by w × 512. The differences are taken once for
/// all the rows. Does the first `groups` × 8 pixels of each row.
template <bool Stream>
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
            ScaleSimd::Store<Stream>(at, _mm256_packus_epi16(first, second));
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

/// What one destination size needs, made once and kept while the sizes stay: the taps along both
/// axes, the AVX2 tables and the two source rows scaled across (as 16-bit channels for the AVX2
/// groups of eight pixels, as pixels for the rest).
struct ScreenSurface::SmoothTables {
    int SourceWidth = 0, SourceHeight = 0, DestWidth = 0, DestHeight = 0;
    bool Avx2 = false;
    std::vector<Tap> Columns, Rows;
#if defined(TARNEL_X86_SIMD)
    AcrossTables Across;
#endif
    std::vector<int16_t> Wide[2];
    std::vector<uint32_t> Scaled[2];
};

void ScreenSurface::ScaleSmooth(uint32_t* out, int pitch, int destWidth, int destHeight) const {
#if defined(TARNEL_X86_SIMD)
    const bool avx2 = UseAvx2 && destWidth >= Width && ScaleSimd::HasAvx2();
    const bool stream = ScaleSimd::Streams(out, pitch, destWidth, destHeight);
    const auto downRows = stream ? DownRowsAvx2<true> : DownRowsAvx2<false>;
#else
    const bool avx2 = false, stream = false;
#endif
    const int groups = avx2 ? destWidth / 8 : 0;
    if (!Smooth || Smooth->SourceWidth != Width || Smooth->SourceHeight != Height || Smooth->DestWidth != destWidth ||
        Smooth->DestHeight != destHeight || Smooth->Avx2 != avx2) {
        auto t = std::make_shared<SmoothTables>();
        t->SourceWidth = Width;
        t->SourceHeight = Height;
        t->DestWidth = destWidth;
        t->DestHeight = destHeight;
        t->Avx2 = avx2;
        t->Columns = Taps(Width, destWidth);
        t->Rows = Taps(Height, destHeight);
#if defined(TARNEL_X86_SIMD)
        if (avx2) t->Across = MakeAcrossTables(t->Columns, groups);
#endif
        for (auto& r : t->Wide) r.assign(static_cast<size_t>(groups) * 32, 0);
        for (auto& r : t->Scaled) r.assign(static_cast<size_t>(destWidth), 0);
        Smooth = std::move(t);
    }
    SmoothTables& t = *Smooth;
    const int done = groups * 8;  // pixels of each row the AVX2 steps make
    // Two source rows scaled across, kept while destination rows still need them.
    int rowOf[2] = {-1, -1};
    // The slot holding `sourceRow`, made when neither does (replacing the one not in `keep`).
    const auto slotFor = [&](int sourceRow, int keep) {
        for (int s = 0; s < 2; ++s)
            if (rowOf[s] == sourceRow) return s;
        const int s = rowOf[0] == keep ? 1 : 0;
        const uint8_t* src = PixelAt(0, sourceRow);
#if defined(TARNEL_X86_SIMD)
        if (groups > 0) AcrossRowAvx2(src, t.Across, groups, t.Wide[s].data());
#endif
        AcrossRow(src, t.Columns, static_cast<size_t>(done), t.Scaled[s].data());
        rowOf[s] = sourceRow;
        return s;
    };
    // Rows written around the caches go one after another, each whole: stores spread over
    // several rows at once keep too many lines half written.
    const int most = stream ? 1 : kMaxDownRows;
    for (int y = 0; y < destHeight;) {
        // The destination rows [y, end) all blend the same two source rows.
        const Tap& ty = t.Rows[y];
        int end = y + 1;
        while (end < destHeight && end - y < most && t.Rows[end].First == ty.First && t.Rows[end].Second == ty.Second)
            ++end;
        const int upper = slotFor(ty.First, ty.Second), lower = slotFor(ty.Second, ty.First);
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
#if defined(TARNEL_X86_SIMD)
        if (groups > 0) {
            int weights[kMaxDownRows];
            for (int r = y; r < end; ++r) weights[r - y] = t.Rows[r].Weight;
            downRows(t.Wide[upper].data(), t.Wide[lower].data(), weights, end - y, row, pitch, groups);
        }
#endif
        for (int r = y; r < end; ++r, row += pitch)
            DownRow(t.Scaled[upper].data(), t.Scaled[lower].data(), t.Rows[r].Weight, row, done, destWidth);
        y = end;
    }
#if defined(TARNEL_X86_SIMD)
    _mm_sfence();  // streamed stores reach memory before the platform shows the frame
#endif
}
