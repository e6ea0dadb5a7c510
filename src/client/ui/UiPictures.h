#pragma once
// Pictures the toolkit cuts, composes or generates for its controls, and the few pixel-level
// drawing steps that are not sprites (carets, underlines, borders).

#include <cstdint>
#include <functional>

#include "assets/AssetAddresses.h"
#include "library/TPixelSurface.h"

class TSprite;
class TSpriteBitmap;

namespace ui {

/// A colour value from its red, green and blue components.
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return red | green << 8 | blue << 16; }

/// Ring and caret colour of edits and memos, and the box inside.
constexpr uint32_t kEditRingColour = Rgb(123, 85, 33);
constexpr uint32_t kEditFillColour = Rgb(165, 130, 107);
constexpr uint32_t kThumbFillColour = Rgb(165, 130, 107);
/// Pale yellow of the larger dialogs' captions.
constexpr uint32_t kCaptionColour = 12517375;
/// Scroll track border.
constexpr uint32_t kTrackBorderColour = 526344;
constexpr uint32_t kMagenta = 16711935;

/// Pixel access to a picture being built.
class TPictureCanvas {
public:
    explicit TPictureCanvas(TSpriteBitmap* bitmap) : Bitmap(bitmap) {}
    int Width() const;
    int Height() const;
    void Set(int x, int y, uint32_t colour);
    uint32_t Get(int x, int y) const;
    void Fill(uint32_t colour);
    /// Copies source's rectangle [left, right) x [top, bottom) to (x, y); parts outside either
    /// picture are skipped. Does nothing without a source or when the source has no pixels.
    void Copy(TSpriteBitmap* source, int left, int top, int right, int bottom, int x, int y);
    /// Fills [x, x + w) x [y, y + h) with copies of the source rectangle side by side.
    void Tile(TSpriteBitmap* source, int left, int top, int right, int bottom, int x, int y, int w, int h);
    /// Fills [x, x + w) x [y, y + h) with the source rectangle scaled to that size (nearest pixel).
    void Stretch(TSpriteBitmap* source, int left, int top, int right, int bottom, int x, int y, int w, int h);

private:
    TSpriteBitmap* Bitmap;
};

/// A picture of w x h pixels whose pixels paint draws whenever it is loaded (so paint must give
/// the same pixels every time). The key colour is pure green unless given.
TSpriteBitmap* MakePicture(int width, int height, std::function<void(TPictureCanvas&)> paint,
                           uint32_t keyColour = kColourPureGreen);
/// The rectangle [left, right) x [top, bottom) of a registry picture; nullptr when the registry
/// has no such picture.
TSpriteBitmap* CutPicture(assets::PictureAddress at, int left, int top, int right, int bottom);
/// The registry picture itself, or nullptr.
TSpriteBitmap* RegistryPicture(assets::PictureAddress at);

/// The edit and memo box: black outer ring, a (123, 85, 33) ring inside it, (165, 130, 107)
/// inside, the four corner pixels transparent.
void PaintEditBox(TPictureCanvas& canvas);
/// The scroll thumb: (165, 130, 107) inside a black border with bevelled corners.
void PaintThumb(TPictureCanvas& canvas);

/// Sets one screen pixel, blending with translucency t (0 opaque): each channel becomes
/// (old x t + colour x (255 - t)) >> 8. Pixels outside the screen are skipped.
void PutScreenPixel(int x, int y, uint32_t colour, uint8_t translucency = 0);
/// Draws the pixels (x, y1) .. (x, y2), both ends included.
void DrawScreenVLine(int x, int y1, int y2, uint32_t colour);

}  // namespace ui
