#include "client/graphics/ScreenSurface.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

ScreenSurface* Screen = nullptr;
SurfaceView* ScreenView = nullptr;
bool ScreenSurface::UseFastPaths = true;

namespace {

/// 0x00RRGGBB from the 3 bytes blue, green, red. Reads one byte past the pixel, which every pixel
/// buffer of the surface has to spare.
inline uint32_t Xrgb(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v & 0xFFFFFF;
}

}  // namespace

ScreenSurface::ScreenSurface(int16_t width, int16_t height, Platform::TPlatform* owner)
    : Owner(owner) {
    Width = width;
    Height = height;
    DestWidth = width;
    DestHeight = height;
    Allocate();
    PresentTarget = [this](const Platform::TPixelView& view) {
        if (!Owner) return false;
        Owner->Present(view);
        return true;
    };
    Ready = 1;
}

ScreenSurface::~ScreenSurface() {
    FreePixelBuffer(Pixels);
    FreePixelBuffer(reinterpret_cast<uint8_t*>(Scaled));
}

void ScreenSurface::Allocate() {
    FreePixelBuffer(Pixels);
    Stride = Width * 3;
    TopRow = (Height - 1) * Stride;
    // The spare bytes let the scaler read whole 32-bit words at the last pixel.
    Pixels = AllocatePixelBuffer(static_cast<size_t>(Stride) * Height + 64);
    std::memset(Pixels, 0, static_cast<size_t>(Stride) * Height + 64);
    Info.Width = Width;
    Info.Height = Height;
}

void ScreenSurface::Resize(int16_t width, int16_t height) {
    Width = width;
    Height = height;
    Allocate();
}

void ScreenSurface::SetPresentation(int16_t destWidth, int16_t destHeight, bool highQuality) {
    DestWidth = destWidth;
    DestHeight = destHeight;
    HighQuality = highQuality ? 1 : 0;
}

void ScreenSurface::Clear() { std::memset(Pixels, 0, static_cast<size_t>(Stride) * Height); }

void ScreenSurface::RefreshDeviceContext() {
    // Our platform keeps no per-window drawing state between presents; only the scaled buffer,
    // sized for the old window, is dropped.
    FreePixelBuffer(reinterpret_cast<uint8_t*>(Scaled));
    Scaled = nullptr;
    ScaledPixels = 0;
}

bool ScreenSurface::Present() {
    bool ok;
    if (DestWidth == Width && DestHeight == Height) {
        ok = PresentTarget({Pixels, Width, Height, Stride, Platform::TPixelFormat::BGR24BottomUp});
    } else if (DestWidth <= 0 || DestHeight <= 0) {
        ok = true;  // a minimised window shows nothing
    } else {
        const size_t need = static_cast<size_t>(DestWidth) * DestHeight;
        if (need != ScaledPixels) {
            FreePixelBuffer(reinterpret_cast<uint8_t*>(Scaled));
            Scaled = reinterpret_cast<uint32_t*>(AllocatePixelBuffer(need * 4));
            ScaledPixels = need;
        }
        Scale(Scaled, DestWidth, DestHeight, HighQuality != 0);
        ok = PresentTarget(
            {Scaled, DestWidth, DestHeight, DestWidth * 4, Platform::TPixelFormat::XRGB32TopDown});
    }
    if (!ok) ReportFailure();
    return ok;
}

void ScreenSurface::ReportFailure() {
    const int lastError = errno;
    ++ErrorCount;
    // A fresh buffer of the same size; its contents are whatever the next frame draws.
    FreePixelBuffer(Pixels);
    Pixels = AllocatePixelBuffer(static_cast<size_t>(Stride) * Height + 64);
    Pixels[static_cast<size_t>(Stride) * Height] = 0;
    if (ErrorCount > kSilentFailures && Owner) {
        Owner->MessageBox("GetLastError",
                          std::string(std::strerror(lastError)) + "\nEncountered " +
                              std::to_string(ErrorCount) + " surface reallocation errors.",
                          Platform::TMessageIcon::Error);
    }
}

namespace {

/// Source column (in bytes) of each destination column of the nearest-neighbour scaler.
std::vector<uint32_t> NearestColumns(int w, int destWidth) {
    std::vector<uint32_t> columns(static_cast<size_t>(destWidth));
    for (int x = 0; x < destWidth; ++x)
        columns[x] = static_cast<uint32_t>(static_cast<uint64_t>(x) * w / destWidth) * 3;
    return columns;
}

int NearestRow(int y, int h, int destHeight) {
    return static_cast<int>(static_cast<int64_t>(y) * h / destHeight);
}

/// Bilinear sample position of destination pixel i along an axis, in 1/256 source pixels:
/// the first source pixel, the one after it (clamped) and the second one's 8-bit weight.
struct Tap {
    uint32_t First, Second, Weight;
};
Tap SmoothTap(int i, int size, int destSize) {
    const int64_t pos = std::max<int64_t>(((2 * i + 1) * int64_t{size} * 256) / (2 * destSize) - 128, 0);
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

}  // namespace

void ScreenSurface::ScaleReference(uint32_t* out, int destWidth, int destHeight, bool smooth) const {
    const int w = Width, h = Height;
    for (int y = 0; y < destHeight; ++y) {
        uint32_t* row = out + static_cast<size_t>(y) * destWidth;
        if (!smooth) {
            const int sy = NearestRow(y, h, destHeight);
            for (int x = 0; x < destWidth; ++x) {
                const uint8_t* p = PixelAt(static_cast<int>(static_cast<int64_t>(x) * w / destWidth), sy);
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

void ScreenSurface::Scale(uint32_t* out, int destWidth, int destHeight, bool smooth) const {
    if (destWidth <= 0 || destHeight <= 0) return;
    if (!UseFastPaths) {
        ScaleReference(out, destWidth, destHeight, smooth);
        return;
    }
    if (smooth) {
        ScaleSmooth(out, destWidth, destHeight);
        return;
    }
    const int w = Width, h = Height;
    const bool doubled = destWidth == 2 * w;
    const std::vector<uint32_t> columns = doubled ? std::vector<uint32_t>() : NearestColumns(w, destWidth);
    for (int y = 0; y < destHeight;) {
        uint32_t* row = out + static_cast<size_t>(y) * destWidth;
        const int sy = NearestRow(y, h, destHeight);
        const uint8_t* src = PixelAt(0, sy);
        if (doubled) {
            const bool twin = y + 1 < destHeight && NearestRow(y + 1, h, destHeight) == sy;
            DoubleRow(row, twin ? row + destWidth : nullptr, src, w);
            if (twin) ++y;
        } else {
            const uint32_t* column = columns.data();
            for (int x = 0; x < destWidth; ++x) row[x] = Xrgb(src + column[x]);
        }
        // Rows showing the same source row are copies of the one just made, still in cache.
        for (++y; y < destHeight && NearestRow(y, h, destHeight) == sy; ++y)
            std::memcpy(out + static_cast<size_t>(y) * destWidth, row, static_cast<size_t>(destWidth) * 4);
    }
}

void ScreenSurface::ScaleSmooth(uint32_t* out, int destWidth, int destHeight) const {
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
        uint32_t* row = out + static_cast<size_t>(y) * destWidth;
        int x = 0;
#if defined(__SSE2__)
        // Two pixels per step: 16-bit samples times 9-bit weights as full 32-bit products.
        const __m128i half = _mm_set1_epi32(32768);
        const __m128i mask = _mm_set1_epi32(0xFFFFFF);
        for (; x + 2 <= destWidth; x += 2) {
            const Tap& p = columns[x];
            const Tap& q = columns[x + 1];
            const __m128i left = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + p.First)),
                                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + q.First)));
            const __m128i right = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + p.Second)),
                                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + q.Second)));
            const __m128i wl = _mm_load_si128(reinterpret_cast<const __m128i*>(weights[x / 2].Left));
            const __m128i wr = _mm_load_si128(reinterpret_cast<const __m128i*>(weights[x / 2].Right));
            const __m128i ll = _mm_mullo_epi16(left, wl), lh = _mm_mulhi_epu16(left, wl);
            const __m128i rl = _mm_mullo_epi16(right, wr), rh = _mm_mulhi_epu16(right, wr);
            const __m128i lo = _mm_srli_epi32(
                _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(ll, lh), _mm_unpacklo_epi16(rl, rh)), half), 16);
            const __m128i hi = _mm_srli_epi32(
                _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(ll, lh), _mm_unpackhi_epi16(rl, rh)), half), 16);
            const __m128i bytes8 = _mm_packus_epi16(_mm_packs_epi32(lo, hi), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_and_si128(bytes8, mask));
        }
#endif
        for (; x < destWidth; ++x) {
            const Tap& t = columns[x];
            uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel |= ((v[t.First + c] * (256 - t.Weight) + v[t.Second + c] * t.Weight + 32768) >> 16) << (8 * c);
            row[x] = pixel;
        }
    }
}

SurfaceView* CreateSurfaceView(int left, int top, int right, int bottom,
                               Platform::TPlatform* owner) {
    auto* surface = new ScreenSurface(static_cast<int16_t>(right - left),
                                      static_cast<int16_t>(bottom - top), owner);
    surface->DestX = left;
    surface->DestY = top;
    auto* view = new SurfaceView();
    view->Surface = surface;
    view->Width = surface->Width;
    view->Height = surface->Height;
    return view;
}
