/*
 * Builds crops, scaled-down copies and mirror images of registry pictures as generated bitmaps.
 * Each public function stores its parameters in a small data block and passes a generator to
 * TSpriteBitmap::MakeGenerated, which calls the generator later to fill the pixels. Crop and Fit
 * blocks belong to the bitmap and are freed by their matching delete function. Mirror passes the
 * source itself as the data. Crop and Fit store output row y at row Height - 1 - y, three bytes
 * per pixel.
 */
#include "client/graphics/DerivedPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "client/runtime/Log.h"
#include "library/TAssert.h"
#include "library/TPixelSurface.h"

namespace {

// X2 and Y2 are exclusive, so the output is X2 - X1 by Y2 - Y1 pixels.
struct CropData {
    TSpriteBitmap* Source;
    int X1, Y1, X2, Y2;
};

// Source pixels per output pixel along each axis. Each is at least 1, because Fit never makes a
// side larger than the source.
struct FitData {
    TSpriteBitmap* Source;
    double Sx, Sy;
};

void DeleteCropData(void* d) { delete static_cast<CropData*>(d); }
void DeleteFitData(void* d) { delete static_cast<FitData*>(d); }

/// Borrows the source through a detached sprite for the length of one generation.
struct SourceLock {
    // If Register fails, Ok stays false, the destructor skips Unregister, and the generators
    // return before allocating any pixels.
    explicit SourceLock(TSpriteBitmap* source) {
        Sprite.SetBitmap(source, false);
        Ok = Sprite.Register();
    }
    ~SourceLock() {
        if (Ok) Sprite.Unregister();
    }
    TSprite Sprite;
    bool Ok;
};

void GenerateCrop(TSpriteBitmap* b, void* d) {
    const auto& c = *static_cast<CropData*>(d);
    SourceLock src(c.Source);
    if (!src.Ok) return;
    b->AllocatePixels();
    const int w = c.Source->Width, h = c.Source->Height;
    for (int y = 0; y < b->Height; ++y) {
        for (int x = 0; x < b->Width; ++x) {
            // A source point outside the picture takes the key colour. For example, cropping [90,
            // 0, 110, 10] from a source 100 pixels wide fills output columns 10 to 19 with key.
            const int sx = c.X1 + x, sy = c.Y1 + y;
            const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
            StoreColour(b->Pixels + (b->Height - 1 - y) * b->Width * 3 + x * 3,
                        inside ? src.Sprite.GetPixel(sx, sy) : b->KeyColour);
        }
    }
}

void GenerateFit(TSpriteBitmap* b, void* d) {
    const auto& f = *static_cast<FitData*>(d);
    SourceLock src(f.Source);
    if (!src.Ok) return;
    b->AllocatePixels();
    const int w = f.Source->Width, h = f.Source->Height;
    const uint32_t key = b->KeyColour;
    // The row accumulator runs on across columns: the averaging windows of a column depend on
    // where the previous column's left off.
    double fx = 0, fy = 0;
    for (int x = 0; x < b->Width; ++x) {
        fx += f.Sx;
        // nx is how many source columns this output column averages. With Sx = 2.5, fx goes 2.5,
        // 3.0, 2.5, so the windows alternate between 2 and 3 columns.
        const int nx = static_cast<int>(fx);
        fx -= nx;
        for (int y = 0; y < b->Height; ++y) {
            fy += f.Sy;
            const int ny = static_cast<int>(fy);
            fy -= ny;
            uint32_t sum[3] = {0, 0, 0}, count = 0;
            for (int j = 0; j < nx; ++j) {
                // The window starts at the truncated x * Sx. Columns or rows past the source edge
                // end the loop early.
                const int px = static_cast<int>(x * f.Sx + j);
                if (px >= w) break;
                for (int k = 0; k < ny; ++k) {
                    const int py = static_cast<int>(y * f.Sy + k);
                    if (py >= h) break;
                    const uint32_t c = src.Sprite.GetPixel(px, py);
                    // Key pixels are left out of the average, so opaque pixels next to
                    // transparency keep their colour. A window of only key pixels stays key.
                    if (c == key) continue;
                    sum[0] += c & 255;
                    sum[1] += c >> 8 & 255;
                    sum[2] += c >> 16 & 255;
                    ++count;
                }
            }
            const uint32_t out = count ? sum[0] / count | (sum[1] / count) << 8 | (sum[2] / count) << 16 : key;
            StoreColour(b->Pixels + (b->Height - 1 - y) * b->Width * 3 + x * 3, out);
        }
    }
}

void GenerateMirror(TSpriteBitmap* b, void* d) {
    auto* source = static_cast<TSpriteBitmap*>(d);
    TSprite copy;
    // The mirroring is done on a copy, so the source stays unchanged. If the copy has no pixels,
    // the generated bitmap is left unfilled.
    copy.SetBitmap(source, true);
    if (!copy.Bitmap) return;
    copy.MirrorHorizontally();
    b->AllocatePixels();
    std::memcpy(b->Pixels, copy.Bitmap, b->UnpackedSize);
}

}  // namespace

TSpriteBitmap* Crop(TSpriteBitmap* source, int x1, int y1, int x2, int y2) {
    // No source (its file failed to load): nothing to cut, whatever size the caller derived from it.
    if (!source) return nullptr;
    // A rectangle reaching past the source is only logged and is still built; its outside part
    // comes out as key colour.
    TARN_ASSERT(x1 < x2 && y1 < y2, "Rect.X<Rect.R && Rect.Y<Rect.B", "graphics");
    if (x1 < 0 || y1 < 0 || x2 > source->Width || y2 > source->Height)
        Log("picture (%u, %u) is %d x %d, smaller than its crop [%d, %d, %d, %d]; the missing part "
            "stays transparent",
            source->Group, source->Index, source->Width, source->Height, x1, y1, x2, y2);
    auto* b =
        TSpriteBitmap::MakeGenerated(static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1), source->KeyColour,
                                     GenerateCrop, new CropData{source, x1, y1, x2, y2}, DeleteCropData);
    b->TagX = source->TagX;
    b->TagY = source->TagY;
    return b;
}

void CropAndAssign(TSprite& sprite, TSpriteBitmap* source, int x1, int y1, int x2, int y2) {
    TSpriteBitmap* crop = Crop(source, x1, y1, x2, y2);
    if (!crop) {
        sprite.ReleasePixels();
        return;
    }
    // Lock makes the crop generate its pixels so the sprite can take its own copy. The crop is
    // then deleted.
    crop->Lock();
    sprite.SetBitmap(crop, true);
    crop->Unlock();
    delete crop;
}

TSpriteBitmap* Fit(TSpriteBitmap* source, int maxWidth, int maxHeight) {
    if (!source) return nullptr;
    const int w = source->Width, h = source->Height;
    double fx = maxWidth < w ? static_cast<double>(maxWidth) / w : 1.0;
    double fy = maxHeight < h ? static_cast<double>(maxHeight) / h : 1.0;
    // When either side must shrink, both sides use the smaller factor to keep proportions. For
    // example, 200 x 100 into 50 x 80 gives factors 0.25 and 0.8, both become 0.25, and the result
    // is 50 x 25.
    if (fx < 1 || fy < 1) fx = fy = std::min(fx, fy);
    const int nw = static_cast<int>(w * fx), nh = static_cast<int>(h * fy);
    // Truncation can reach 0 for a thin picture: 1000 x 3 into 100 x 100 gives 100 x 0.
    if (nw <= 0 || nh <= 0) {
        // The size comes from the picture in the file, so this is a data problem, not a bug.
        Log("picture (%u, %u) of %d x %d cannot be fitted into %d x %d", source->Group, source->Index, w, h, maxWidth,
            maxHeight);
        return nullptr;
    }
    // The ratios are recomputed from the truncated sizes, so the averaging windows cover the whole
    // source.
    return TSpriteBitmap::MakeGenerated(
        static_cast<int16_t>(nw), static_cast<int16_t>(nh), source->KeyColour, GenerateFit,
        new FitData{source, static_cast<double>(w) / nw, static_cast<double>(h) / nh}, DeleteFitData);
}

TSpriteBitmap* Mirror(TSpriteBitmap* source) {
    if (!source) return nullptr;
    // No deleter is passed, so nothing is freed together with the mirror.
    auto* b = TSpriteBitmap::MakeGenerated(source->Width, source->Height, source->KeyColour, GenerateMirror, source);
    b->TagX = source->TagX;
    b->TagY = source->TagY;
    return b;
}
