/*
 * Puts sprites on surface views and manages where their pixels come from: a private buffer, a
 * borrowed buffer, or a shared TSpriteBitmap that is locked through Register and Unregister only
 * while its pixels are read. Draw truncates the position, clips it to the view, then CopyRows
 * copies whole rows for opaque sprites, copies only the bitmap's precomputed runs of non-key
 * pixels, or tests each pixel against the key colour. A nonzero Translucency sends the draw
 * through DrawBlended and BlendRows instead. Every write to a shared picture first goes through
 * MakePrivateCopy.
 */
#include "library/TSprite.h"

#include <algorithm>
#include <cstring>

#include "library/TAssert.h"
#include "library/TSpriteBitmap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// RunsUsable reads this on every draw; clearing it makes CopyRows and BlendRows test each pixel
// against the key colour, while the opaque path is not affected.
bool TSprite::UseFastPaths = true;

namespace {

/// Truncates toward zero; positions far outside any view (or NaN) land far outside it too.
int TruncToInt(double v) {
    // Every comparison with NaN is false, so NaN lands here along with very negative values;
    // anything else is truncated, for example -2.7 becomes -2.
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

/// Copies n bytes between non-overlapping buffers in 16-byte pieces; the last piece overlaps the
/// one before it rather than falling back to a byte loop.
inline void CopyBytes(uint8_t* dst, const uint8_t* src, int n) {
    // Long runs go to the C library, which uses the widest vectors the machine has; up to a
    // tile's row, its call and size dispatch cost more than the inline copy.
    if (n > 256) {
        std::memcpy(dst, src, static_cast<size_t>(n));
        return;
    }
#if defined(__SSE2__)
    if (n >= 16) {
        int i = 0;
        // For n = 40, the pieces go to 0 and 16, then i = 32 < 40, so the last piece covers bytes
        // 24 to 39 and writes bytes 24 to 31 again with the same values, since the buffers are
        // distinct.
        for (; i + 16 <= n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        if (i < n)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 16),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - 16)));
        return;
    }
#endif
    // For 2 to 15 bytes, both loads are done before either store, and the two pieces overlap: n =
    // 11 copies bytes 0 to 7 and bytes 3 to 10. When n is 0 nothing is copied.
    if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + n - 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + n - 4, 4);
        std::memcpy(dst, &a, 4);
        std::memcpy(dst + n - 4, &b, 4);
    } else if (n >= 2) {
        uint16_t a, b;
        std::memcpy(&a, src, 2);
        std::memcpy(&b, src + n - 2, 2);
        std::memcpy(dst, &a, 2);
        std::memcpy(dst + n - 2, &b, 2);
    } else if (n == 1) {
        dst[0] = src[0];
    }
}

/// d = (s * (255 - t) + d * t) >> 8 for n bytes. Both products fit 16 bits: their sum is at most
/// 255 * 255.
inline void BlendBytes(uint8_t* dst, const uint8_t* src, int n, unsigned t) {
    // t weights the target and 255 - t weights the source: with t = 128, s = 200 and d = 100, the
    // result is (200 * 127 + 100 * 128) >> 8 = 38200 >> 8 = 149.
    const unsigned it = 255 - t;
    int i = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i zero = _mm_setzero_si128();
        // Both weights are repeated across eight 16-bit lanes. mullo keeps the low 16 bits of each
        // product, which holds the whole sum because that sum is at most 65025, and the logical
        // shift then reads it as unsigned.
        const __m128i ws = _mm_set1_epi16(static_cast<short>(it));
        const __m128i wd = _mm_set1_epi16(static_cast<short>(t));
        auto blend = [&](const uint8_t* from, const uint8_t* under) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under));
            // Unpacking with zero widens the low eight bytes and the high eight bytes to 16-bit
            // lanes. After the shift every lane is at most 254, so packus packs them back without
            // saturating.
            const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), ws),
                                             _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), wd));
            const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), ws),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), wd));
            return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
        };
        // The last 16 bytes are blended from the target as it was before this run: the piece
        // overlaps the one before it, whose store would otherwise be blended a second time.
        const __m128i last = blend(src + n - 16, dst + n - 16);
        for (; i + 16 <= n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blend(src + i, dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 16), last);
        return;
    }
#endif
    // Used below 16 bytes or without SSE2. It applies the same formula, so its bytes equal those
    // of the vector path.
    for (; i < n; ++i) dst[i] = static_cast<uint8_t>((src[i] * it + dst[i] * t) >> 8);
}

}  // namespace

// When FreePrivatePixels is set, ReleasePixels both drops any lock and frees an owned buffer.
// Otherwise the destructor only drops a lock that is still held and leaves the buffer alone.
TSprite::~TSprite() {
    if (FreePrivatePixels) {
        ReleasePixels();
    } else if (Registered) {
        Unregister();
    }
}

void TSprite::SetSize(int16_t width, int16_t height) {
    // Negative sizes clamp to 0. TopRow is the offset of displayed row 0, which is the last row in
    // memory: a 4 x 3 sprite has Stride 12 and TopRow 24.
    Width = std::max<int16_t>(width, 0);
    Height = std::max<int16_t>(height, 0);
    Stride = Width * 3;
    TopRow = Height > 0 ? (Height - 1) * Stride : 0;
}

void TSprite::SetBitmap(TSpriteBitmap* bitmap, bool copy) {
    // Borrowing (copy false) requires that no lock is held at this point. Copying has no such
    // requirement, because ReleasePixels on the next line drops any lock.
    if (!copy) TARN_ASSERT(!Registered, "!Registered", "TSprite");
    ReleasePixels();
    if (!bitmap) return;
    SetSize(bitmap->Width, bitmap->Height);
    SetKeyColour(bitmap->KeyColour);
    TagX = bitmap->TagX;
    TagY = bitmap->TagY;
    if (!copy) {
        // Only the picture is remembered and Bitmap stays null until Register; the picture's
        // pixels may not even be loaded yet.
        SBitmap = bitmap;
        HasPixels = 1;
        return;
    }
    // Lock loads the pixels if needed, and the copy is taken while it is held.
    bitmap->Lock();
    if (!bitmap->Pixels) {
        // A picture whose file data was unusable (already reported) leaves the sprite empty.
        TARN_ASSERT(bitmap->Broken || bitmap->UnpackedSize == 0, "Bitmap!=NULL", "TSprite");
        bitmap->Unlock();
        return;
    }
    // The private buffer has exactly Stride * Height bytes, with unpadded rows like the picture's.
    Bitmap = AllocatePixelBuffer(static_cast<size_t>(Stride) * Height);
    std::memcpy(Bitmap, bitmap->Pixels, static_cast<size_t>(Stride) * Height);
    Private = 1;
    HasPixels = 1;
    bitmap->Unlock();
}

void TSprite::SetPixels(const uint8_t* buffer, int16_t width, int16_t height, uint32_t keyColour,
                        int16_t tagX, int16_t tagY, bool copy) {
    ReleasePixels();
    SetSize(width, height);
    SetKeyColour(keyColour);
    TagX = tagX;
    TagY = tagY;
    // A null buffer still sets size, key and tags, but HasPixels stays 0, so Draw returns
    // kNoPixels.
    if (!buffer) return;
    if (copy) {
        Bitmap = AllocatePixelBuffer(static_cast<size_t>(Stride) * Height);
        std::memcpy(Bitmap, buffer, static_cast<size_t>(Stride) * Height);
        Private = 1;
    } else {
        // The buffer is only referenced: Private stays 0, so ReleasePixels never frees it, and the
        // caller keeps it alive.
        Bitmap = const_cast<uint8_t*>(buffer);
    }
    HasPixels = 1;
}

void TSprite::MakePrivateCopy() {
    if (Private || !HasPixels) return;
    const size_t bytes = static_cast<size_t>(Stride) * Height;
    if (SBitmap) {
        // The shared picture must be locked to read it. After the copy the lock is released in
        // either case, including a lock taken before this call, and the sprite stops referring to
        // the picture.
        if (!Registered && !Register()) return;
        uint8_t* copy = AllocatePixelBuffer(bytes);
        std::memcpy(copy, Bitmap, bytes);
        Unregister();
        SBitmap = nullptr;
        Bitmap = copy;
    } else {
        // A borrowed plain buffer is copied too, so later writes do not reach the caller's memory.
        uint8_t* copy = AllocatePixelBuffer(bytes);
        std::memcpy(copy, Bitmap, bytes);
        Bitmap = copy;
    }
    Private = 1;
}

void TSprite::Allocate(int16_t width, int16_t height) {
    ReleasePixels();
    // ReleasePixels cleared SBitmap, so this holds. The new buffer comes from aligned_alloc and is
    // not initialised; callers fill it.
    TARN_ASSERT(SBitmap == nullptr, "SBitmap==NULL", "TSprite");
    SetSize(width, height);
    Bitmap = AllocatePixelBuffer(static_cast<size_t>(Stride) * Height);
    Private = 1;
    HasPixels = 1;
}

void TSprite::ReleasePixels() {
    if (Registered) Unregister();
    // A private buffer is freed only when FreePrivatePixels is set; otherwise it is dropped
    // without being freed.
    if (Private && FreePrivatePixels && Bitmap) FreePixelBuffer(Bitmap);
    SBitmap = nullptr;
    Bitmap = nullptr;
    HasPixels = 0;
    Private = 0;
}

bool TSprite::Register() {
    TARN_ASSERT(!Registered, "!Registered", "TSprite");
    // Lock loads the picture's pixels on first use.
    SBitmap->Lock();
    Bitmap = SBitmap->Pixels;
    // A broken or 0 x 0 picture has no pixels: the lock is undone and Registered stays 0, so
    // Unregister must not follow.
    if (!Bitmap) {
        TARN_ASSERT(SBitmap->Broken || SBitmap->UnpackedSize == 0, "Bitmap!=NULL", "TSprite");
        SBitmap->Unlock();
        return false;
    }
    Registered = 1;
    return true;
}

void TSprite::Unregister() {
    TARN_ASSERT(Registered, "Registered", "TSprite");
    SBitmap->Unlock();
    Registered = 0;
    // The bitmap may be unloaded from now on; never keep a pointer into it.
    Bitmap = nullptr;
}

uint32_t TSprite::GetPixel(int x, int y) const {
    // Reads outside the sprite, or with no pixels, return 0, the same value as black.
    if (!HasPixels || x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    // A shared picture that is not locked is locked for this single read; const_cast is needed
    // because locking changes Registered and Bitmap.
    if (SBitmap && !Registered) {
        auto* self = const_cast<TSprite*>(this);
        if (!self->Register()) return 0;
        uint32_t c = LoadColour(Bitmap + TopRow - y * Stride + x * 3);
        self->Unregister();
        return c;
    }
    return LoadColour(Bitmap + TopRow - y * Stride + x * 3);
}

void TSprite::SetPixel(int x, int y, uint32_t colour) {
    if (!HasPixels || x < 0 || y < 0 || x >= Width || y >= Height) return;
    // Writing through to a shared registry picture would change every sprite that shows it.
    if (SBitmap) MakePrivateCopy();
    // Stops when MakePrivateCopy could not lock the picture and no buffer was made.
    if (!Private && !Bitmap) return;
    StoreColour(Bitmap + TopRow - y * Stride + x * 3, colour);
}

void TSprite::SetPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
    // Packs the channels into the colour layout: red in the low byte, blue in bits 16-23.
    SetPixel(x, y, static_cast<uint32_t>(blue) << 16 | static_cast<uint32_t>(green) << 8 | red);
}

void TSprite::FillWithKeyColour() {
    if (!HasPixels) return;
    MakePrivateCopy();
    if (!Bitmap) return;
    // Rows have no padding, so the buffer is one continuous array of Width * Height pixels.
    const size_t pixels = static_cast<size_t>(Width) * Height;
    for (size_t i = 0; i < pixels; ++i) {
        Bitmap[i * 3] = KeyB;
        Bitmap[i * 3 + 1] = KeyG;
        Bitmap[i * 3 + 2] = KeyR;
    }
}

void TSprite::CopyRect(TSprite& other, int x1, int y1, int x2, int y2, int sx, int sy) {
    if (!HasPixels || !other.HasPixels) return;
    MakePrivateCopy();
    if (!Bitmap) return;
    // The other sprite's picture stays locked for the whole loop, so its GetPixel does not lock
    // once per pixel. Targets outside this sprite are skipped, and sources outside other read as
    // 0.
    const bool registerOther = other.SBitmap && !other.Registered;
    if (registerOther && !other.Register()) return;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) SetPixel(x, y, other.GetPixel(x + sx - x1, y + sy - y1));
    if (registerOther) other.Unregister();
}

void TSprite::MirrorHorizontally() {
    MakePrivateCopy();
    if (!Bitmap) return;
    for (int y = 0; y < Height; ++y) {
        // Memory row order does not matter for mirroring, so rows are walked as stored.
        uint8_t* row = Bitmap + static_cast<size_t>(y) * Stride;
        for (int l = 0, r = Width - 1; l < r; ++l, --r)
            for (int k = 0; k < 3; ++k) std::swap(row[l * 3 + k], row[r * 3 + k]);
    }
}

TSpriteBitmap* TSprite::ToBitmap() {
    // Sharing a registry picture's buffer would leave the new bitmap dangling after an unload.
    if (SBitmap) MakePrivateCopy();
    // The bitmap points at the sprite's buffer with FreeOnDestroy 0, so deleting it leaves the
    // buffer alone. Loaded is set from Bitmap, so a bitmap made with a buffer is not loaded again
    // by Lock.
    auto* b = new TSpriteBitmap();
    b->Width = Width;
    b->Height = Height;
    b->KeyColour = KeyColour();
    b->TagX = TagX;
    b->TagY = TagY;
    b->UnpackedSize = GetSpriteBitmapSize(Width, Height);
    b->Pixels = Bitmap;
    b->FreeOnDestroy = 0;
    b->Loaded = Bitmap ? 1 : 0;
    b->LastUse = TSpriteBitmap::TickCount();
    return b;
}

bool TSprite::ClipToView(Clip& c, bool early) const {
    const int w = View->Width, h = View->Height;
    // sx and sy are the first visible column and row inside the sprite, ex and ey one past the
    // last. With a view 100 wide, ox = -10 and Width 30 give sx 10 and ex 30; ox = 90 gives ex =
    // 100 - 90 = 10.
    if (early && (c.ox + Width < 0 || c.oy + Height < 0)) return false;
    c.sx = std::max(0, -c.ox);
    c.sy = std::max(0, -c.oy);
    c.ex = c.ox + Width >= w ? w - c.ox : Width;
    c.ey = c.oy + Height >= h ? h - c.oy : Height;
    if (early && c.ex <= 0) return false;
    return true;
}

bool TSprite::RunsUsable() const {
    // Runs are valid only for the buffer, key colour and size they were built from, and only while
    // the picture is locked; a changed key or a private copy falls back to the per-pixel test.
    return UseFastPaths && Registered && SBitmap->HasRuns() && SBitmap->Pixels == Bitmap &&
           SBitmap->RunsKey == KeyColour() && SBitmap->Width == Width && SBitmap->Height == Height;
}

int TSprite::Draw(double x, double y) {
    // Any translucency takes the blended path, even when Opaque is set.
    if (Translucency != 0) return DrawBlended(x, y);
    if (!Attached || !View || !View->Surface || !View->Surface->Pixels) return kNoView;
    if (!HasPixels) return kNoPixels;
    // The position is stored before the Shown check, so a hidden sprite still moves.
    X = x;
    Y = y;
    if (!Shown) return kNotShown;
    Clip c{TruncToInt(x), TruncToInt(y), 0, 0, 0, 0};
    // A sprite wholly outside the view counts as drawn.
    if (!ClipToView(c, true)) return kDrawn;
    // The shared picture is locked only for the length of this draw.
    if (SBitmap && !Register()) return kNoPixels;
    CopyRows(c);
    if (SBitmap) Unregister();
    return kDrawn;
}

int TSprite::DrawBlended(double x, double y) {
    if (!Attached || !View || !View->Surface || !View->Surface->Pixels) return kNoView;
    if (!HasPixels) return kNoPixels;
    X = x;
    Y = y;
    if (!Shown) return kNotShown;
    // 255 gives the source weight 0, so nothing is drawn and the result is still success.
    if (Translucency == 255) return kDrawn;
    Clip c{TruncToInt(x), TruncToInt(y), 0, 0, 0, 0};
    // The result is ignored: BlendRows returns on an empty column range, and its row loop does
    // nothing for an empty row range.
    ClipToView(c, false);
    if (SBitmap && !Register()) return kNoPixels;
    BlendRows(c);
    if (SBitmap) Unregister();
    return kDrawn;
}

void TSprite::CopyRows(const Clip& c) {
    const TPixelSurface* s = View->Surface;
    const int n = c.ex - c.sx, rows = c.ey - c.sy;
    if (n <= 0 || rows <= 0) return;
    // Everything the loops need lives in locals: the byte stores may alias any field, so the
    // compiler would otherwise reload this sprite's and the view's members after every store.
    const int srcStride = Stride, dstStride = s->Stride, sx = c.sx, ex = c.ex;
    // src starts at sprite row sy, column sx. Moving down the screen means moving back in memory,
    // hence the stride is subtracted for each row.
    const uint8_t* src = Bitmap + TopRow - c.sy * srcStride + sx * 3;
    uint8_t* dst = s->PixelAt(c.ox + sx + View->X, c.oy + c.sy + View->Y);
    // An opaque sprite ignores the key colour and copies each visible row whole.
    if (Opaque) {
        for (int r = 0; r < rows; ++r, src -= srcStride, dst -= dstStride)
            CopyBytes(dst, src, n * 3);
        return;
    }
    if (RunsUsable()) {
        int count;
        const TPixelRun* run = SBitmap->RowRuns(c.sy, count);
        // The runs of consecutive rows follow one another, so one pointer walks from the first
        // visible row's runs to the end of the last visible row's. *rowEnd is the index, counted
        // from the first run, where the current row's runs stop.
        const TPixelRun* const last = SBitmap->RowRuns(c.ey - 1, count) + count;
        const uint32_t* rowEnd = SBitmap->RowEnds() + c.sy;
        // src and dst point at column sx; runs count from column 0.
        const uint8_t* srcRow = src - sx * 3;
        uint8_t* dstRow = dst - sx * 3;
        const TPixelRun* const first = SBitmap->RowRuns(0, count);
        // When the whole width is visible, runs need no clipping.
        if (sx == 0 && ex == Width) {
            for (; run != last; srcRow -= srcStride, dstRow -= dstStride, ++rowEnd) {
                for (const TPixelRun* e = first + *rowEnd; run != e; ++run)
                    CopyBytes(dstRow + run->Start * 3, srcRow + run->Start * 3, run->Length * 3);
            }
            return;
        }
        for (; run != last; srcRow -= srcStride, dstRow -= dstStride, ++rowEnd) {
            for (const TPixelRun* e = first + *rowEnd; run != e; ++run) {
                // Each run is cut to the visible columns sx to ex, and one that falls outside them
                // is skipped.
                const int a = std::max<int>(run->Start, sx);
                const int b = std::min<int>(run->Start + run->Length, ex);
                if (a < b) CopyBytes(dstRow + a * 3, srcRow + a * 3, (b - a) * 3);
            }
        }
        return;
    }
    const uint8_t kb = KeyB, kg = KeyG, kr = KeyR;
    for (int r = 0; r < rows; ++r, src -= srcStride, dst -= dstStride) {
        const uint8_t* p = src;
        uint8_t* q = dst;
        for (int i = 0; i < n; ++i, p += 3, q += 3) {
            // A pixel that matches the key colour in all three bytes leaves the target unchanged.
            if (p[0] != kb || p[1] != kg || p[2] != kr) {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        }
    }
}

void TSprite::BlendRows(const Clip& c) {
    const TPixelSurface* s = View->Surface;
    const int n = c.ex - c.sx;
    if (n <= 0) return;
    // As in BlendBytes, t weights the target and it weights the source.
    const unsigned t = Translucency, it = 255 - t;
    const bool runs = RunsUsable();
    for (int r = c.sy; r < c.ey; ++r) {
        // src and dst are recomputed from r for each row.
        const uint8_t* src = Bitmap + TopRow - r * Stride + c.sx * 3;
        uint8_t* dst = s->PixelAt(c.ox + c.sx + View->X, c.oy + r + View->Y);
        if (runs) {
            int count;
            const TPixelRun* run = SBitmap->RowRuns(r, count);
            for (int i = 0; i < count; ++i) {
                const int a = std::max<int>(run[i].Start, c.sx);
                const int b = std::min<int>(run[i].Start + run[i].Length, c.ex);
                // src and dst point at column sx, so each run is offset from sx.
                if (a < b) BlendBytes(dst + (a - c.sx) * 3, src + (a - c.sx) * 3, (b - a) * 3, t);
            }
            continue;
        }
        for (int i = 0; i < n; ++i, src += 3, dst += 3) {
            if (src[0] != KeyB || src[1] != KeyG || src[2] != KeyR) {
                // Same formula as BlendBytes, so the run path and the per-pixel path give
                // identical bytes.
                dst[0] = static_cast<uint8_t>((src[0] * it + dst[0] * t) >> 8);
                dst[1] = static_cast<uint8_t>((src[1] * it + dst[1] * t) >> 8);
                dst[2] = static_cast<uint8_t>((src[2] * it + dst[2] * t) >> 8);
            }
        }
    }
}
