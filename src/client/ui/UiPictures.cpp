/*
 * Builds pictures from painter functions and draws directly to the screen view. MakePicture hands
 * TSpriteBitmap::MakeGenerated a heap copy of the painter, with GeneratePicture and FreePainter as
 * its callbacks. GeneratePicture allocates the pixels, fills them with the key colour and runs the
 * painter on a TPictureCanvas. The canvas reads and writes 3-byte pixels stored bottom row first,
 * and its Copy, Tile and Stretch keep the source locked while reading it. PaintEditBox and
 * PaintThumb are ready-made painters, and PutScreenPixel writes one screen pixel with optional
 * blending.
 */
#include "client/ui/UiPictures.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "client/graphics/DerivedPictures.h"
#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

namespace ui {

namespace {

using TPainter = std::function<void(TPictureCanvas&)>;

void GeneratePicture(TSpriteBitmap* bitmap, void* data) {
    bitmap->AllocatePixels();
    TPictureCanvas canvas(bitmap);
    // The key colour goes in first, so every pixel the painter leaves alone keeps it.
    canvas.Fill(bitmap->KeyColour);
    (*static_cast<TPainter*>(data))(canvas);
}

void FreePainter(void* data) { delete static_cast<TPainter*>(data); }

/// Reads a source picture's pixels for the length of one copy.
struct TSourcePixels {
    explicit TSourcePixels(TSpriteBitmap* source) : Source(source) {
        if (Source) Source->Lock();
    }
    ~TSourcePixels() {
        if (Source) Source->Unlock();
    }
    bool Ok() const { return Source && Source->Pixels; }
    uint32_t At(int x, int y) const {
        // Rows are stored bottom up at 3 bytes per pixel, so in a 10 × 4 picture, pixel (2, 0) is
        // at (4 - 1 - 0) × 10 × 3 + 6 = 96. No bounds are checked, so callers must keep x and y
        // inside the source.
        return LoadColour(Source->Pixels + (Source->Height - 1 - y) * Source->Width * 3 + x * 3);
    }
    TSpriteBitmap* Source;
};

/// A source rectangle cut to the picture's right and bottom edges; empty when nothing is left or
/// it starts above or left of the picture.
struct TSourceRect {
    TSourceRect(const TSpriteBitmap* source, int left, int top, int right, int bottom)
        : Left(left),
          Top(top),
          Width(std::min<int>(right, source->Width) - left),
          Height(std::min<int>(bottom, source->Height) - top) {}
    bool Empty() const { return Left < 0 || Top < 0 || Width <= 0 || Height <= 0; }
    int Left, Top, Width, Height;
};

}  // namespace

int TPictureCanvas::Width() const { return Bitmap->Width; }
int TPictureCanvas::Height() const { return Bitmap->Height; }

void TPictureCanvas::Set(int x, int y, uint32_t colour) {
    // Writes outside the picture are dropped, so painters and copies may run past the canvas
    // edges.
    if (x < 0 || y < 0 || x >= Bitmap->Width || y >= Bitmap->Height) return;
    StoreColour(Bitmap->Pixels + (Bitmap->Height - 1 - y) * Bitmap->Width * 3 + x * 3, colour);
}

uint32_t TPictureCanvas::Get(int x, int y) const {
    // Unlike Set, Get checks no bounds, so x and y must lie inside the picture.
    return LoadColour(Bitmap->Pixels + (Bitmap->Height - 1 - y) * Bitmap->Width * 3 + x * 3);
}

void TPictureCanvas::Fill(uint32_t colour) {
    for (int y = 0; y < Bitmap->Height; ++y)
        for (int x = 0; x < Bitmap->Width; ++x) Set(x, y, colour);
}

void TPictureCanvas::Copy(TSpriteBitmap* source, int left, int top, int right, int bottom, int x, int y) {
    TSourcePixels src(source);
    if (!src.Ok()) return;
    // Copy clamps a negative left or top to 0, where Tile and Stretch draw nothing. The clamped
    // corner lands at (x, y).
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min<int>(right, source->Width);
    bottom = std::min<int>(bottom, source->Height);
    for (int sy = top; sy < bottom; ++sy)
        for (int sx = left; sx < right; ++sx) Set(x + sx - left, y + sy - top, src.At(sx, sy));
}

void TPictureCanvas::Tile(TSpriteBitmap* source, int left, int top, int right, int bottom, int x, int y, int w, int h) {
    TSourcePixels src(source);
    if (!src.Ok()) return;
    const TSourceRect r(source, left, top, right, bottom);
    if (r.Empty()) return;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) Set(x + dx, y + dy, src.At(r.Left + dx % r.Width, r.Top + dy % r.Height));
}

void TPictureCanvas::Stretch(TSpriteBitmap* source, int left, int top, int right, int bottom, int x, int y, int w,
                             int h) {
    TSourcePixels src(source);
    if (!src.Ok()) return;
    const TSourceRect r(source, left, top, right, bottom);
    if (r.Empty() || w <= 0 || h <= 0) return;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx)
            Set(x + dx, y + dy, src.At(r.Left + dx * r.Width / w, r.Top + dy * r.Height / h));
}

TSpriteBitmap* MakePicture(int width, int height, std::function<void(TPictureCanvas&)> paint, uint32_t keyColour) {
    // Width and height are narrowed to 16 bits. The painter is moved into a heap TPainter, which
    // FreePainter deletes.
    return TSpriteBitmap::MakeGenerated(static_cast<int16_t>(width), static_cast<int16_t>(height), keyColour,
                                        GeneratePicture, new TPainter(std::move(paint)), FreePainter);
}

TSpriteBitmap* RegistryPicture(assets::PictureAddress at) { return Sprites.Find(at.Group, at.Index); }

TSpriteBitmap* CutPicture(assets::PictureAddress at, int left, int top, int right, int bottom) {
    return Crop(RegistryPicture(at), left, top, right, bottom);
}

void PaintEditBox(TPictureCanvas& c) {
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // ring is the distance to the nearest edge: 0 is the black outline, 1 the inner ring,
            // and anything deeper the fill. The four corner pixels are then set to pure green.
            const int ring = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            c.Set(x, y, ring == 0 ? kColourBlack : ring == 1 ? kEditRingColour : kEditFillColour);
        }
    }
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) c.Set(x, y, kColourPureGreen);
}

void PaintThumb(TPictureCanvas& c) {
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            c.Set(x, y, edge ? kColourBlack : kThumbFillColour);
        }
    }
    // Bevelled corners: each corner pixel and its two neighbours on the outer ring are cut away,
    // and the pixel diagonally inside closes the border.
    for (auto [cx, cy, sx, sy] :
         {std::array{0, 0, 1, 1}, {w - 1, 0, -1, 1}, {0, h - 1, 1, -1}, {w - 1, h - 1, -1, -1}}) {
        c.Set(cx, cy, kColourPureGreen);
        c.Set(cx + sx, cy, kColourPureGreen);
        c.Set(cx, cy + sy, kColourPureGreen);
        c.Set(cx + sx, cy + sy, kColourBlack);
    }
}

void PutScreenPixel(int x, int y, uint32_t colour, uint8_t translucency) {
    if (!ScreenView || !ScreenView->Surface || !ScreenView->Surface->Pixels) return;
    if (x < 0 || y < 0 || x >= ScreenView->Width || y >= ScreenView->Height) return;
    // x and y are relative to the view; adding the view's offset turns them into surface
    // coordinates.
    uint8_t* p = ScreenView->Surface->PixelAt(x + ScreenView->X, y + ScreenView->Y);
    if (translucency == 0) {
        StoreColour(p, colour);
        return;
    }
    // Each of the low three bytes is blended: translucency weights the old colour and 255 -
    // translucency the new one, with a shift by 8 standing for the division. For example, old 200,
    // new 100 and t 128 give (25600 + 12700) >> 8 = 149.
    const uint32_t old = LoadColour(p), t = translucency;
    uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t o = old >> shift & 255, n = colour >> shift & 255;
        mixed |= ((o * t + n * (255 - t)) >> 8) << shift;
    }
    StoreColour(p, mixed);
}

void DrawScreenVLine(int x, int y1, int y2, uint32_t colour) {
    // Both ends are inclusive, and a y2 below y1 draws nothing.
    for (int y = y1; y <= y2; ++y) PutScreenPixel(x, y, colour);
}

}  // namespace ui
