// The screen surface's nearest-neighbour scaler (the smoothing one is ScreenSmooth.cpp): the 24-bit
// bottom-up frame to 32-bit top-down pixels of any size. Every destination pixel shows the source
// pixel under its centre (Graphics::SourceIndex), the same mapping the mouse goes back through.
//
// Without AVX2 nearest neighbour computes each source row once and copies it to every destination
// row that shows it. With AVX2 every destination row is built eight pixels at a time by byte
// shuffles from a table of source offsets and shuffle masks made once per destination width.

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/graphics/ScaleSimd.h"
#include "client/graphics/ScreenSurface.h"
#include "client/graphics/Viewport.h"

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
    for (int x = 0; x < destWidth; ++x) columns[x] = static_cast<uint32_t>(SourceIndex(x, w, destWidth)) * 3;
    return columns;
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

/// Eight destination pixels per step, as two groups of four: each group's source pixels lie in
/// the 16 bytes from its offset (scaling up, four destination pixels span at most four source
/// pixels), and its mask picks blue, green, red per pixel and zero for the top byte. The `rows`
/// destination rows showing this source row are written one after another, each whole: stores
/// spread over several rows at once keep more lines half written (measured slower, streamed or
/// not), and rebuilding the row from the cached source costs less than that.
template <bool Stream>
__attribute__((target("avx2"))) void ShuffleRow(const uint8_t* src, uint32_t* row, ptrdiff_t pitch, int rows, int steps,
                                                const int32_t* offsets, const uint8_t* masks) {
    for (int k = 0; k < rows; ++k, row += pitch) {
        const int32_t* o = offsets;
        const uint8_t* m = masks;
        for (int i = 0; i < steps; ++i, o += 2, m += 32) {
            const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + o[1]),
                                                  reinterpret_cast<const __m128i*>(src + o[0]));
            ScaleSimd::Store<Stream>(row + 8 * i,
                                     _mm256_shuffle_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m))));
        }
    }
}

#endif

}  // namespace

void ScreenSurface::ScaleReference(uint32_t* out, int pitch, int destWidth, int destHeight, bool smooth) const {
    if (smooth) {
        ScaleSmoothReference(out, pitch, destWidth, destHeight);
        return;
    }
    for (int y = 0; y < destHeight; ++y) {
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
        const int sy = SourceIndex(y, Height, destHeight);
        for (int x = 0; x < destWidth; ++x) {
            const uint8_t* p = PixelAt(SourceIndex(x, Width, destWidth), sy);
            row[x] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        }
    }
}

void ScreenSurface::Scale(uint32_t* out, int pitch, int destWidth, int destHeight, bool smooth) const {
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
    const bool shuffle = UseAvx2 && destWidth >= w && ScaleSimd::HasAvx2();
    if (shuffle) PrepareShuffle(destWidth);
    const int steps = shuffle ? destWidth / 8 : 0;
    const auto shuffleRow =
        ScaleSimd::Streams(out, pitch, destWidth, destHeight) ? ShuffleRow<true> : ShuffleRow<false>;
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
            shuffleRow(src, row, pitch, end - y, steps, ShuffleOffsets.data(), ShuffleMasks.data());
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
            std::memcpy(out + static_cast<ptrdiff_t>(r) * pitch, row, static_cast<size_t>(destWidth) * 4);
        y = end;
    }
#if defined(TARNEL_X86_SIMD)
    _mm_sfence();  // streamed stores reach memory before the platform shows the frame
#endif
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
