#pragma once
// A picture under construction: colour values (red in the low byte, as everywhere in the game)
// stored top row first, plus the drawing operations the art generators share. Converted to the
// resource files' bottom-up blue-green-red layout only when written.

#include <cstdint>
#include <string>
#include <vector>

namespace gfxgen {

using Colour = uint32_t;

constexpr Colour Rgb(int r, int g, int b) { return static_cast<Colour>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16)); }
constexpr int Red(Colour c) { return c & 255; }
constexpr int Green(Colour c) { return (c >> 8) & 255; }
constexpr int Blue(Colour c) { return (c >> 16) & 255; }

constexpr Colour kKeyGreen = 65280;
constexpr Colour kKeyMagenta = 16711935;
constexpr Colour kBlack = 0;
constexpr Colour kWhite = 16777215;

/// Linear mix: t = 0 gives a, t = 1 gives b.
Colour Mix(Colour a, Colour b, double t);
/// Multiplies each channel by f (clamped); f > 1 lightens.
Colour Shade(Colour c, double f);
/// A colour that is never exactly black, so it stays opaque under a black key.
Colour NotBlack(Colour c);

struct Image {
    int Width = 0;
    int Height = 0;
    Colour Key = kKeyGreen;
    std::vector<Colour> Pixels;

    Image() = default;
    Image(int width, int height, Colour fill);
    Image(int width, int height, Colour fill, Colour key) : Image(width, height, fill) { Key = key; }

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    Colour Get(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
    void Set(int x, int y, Colour c) {
        if (Inside(x, y)) Pixels[static_cast<size_t>(y) * Width + x] = c;
    }
    /// Blends c over the pixel with opacity a (0..1).
    void Blend(int x, int y, Colour c, double a);
    bool IsKey(int x, int y) const { return Get(x, y) == Key; }

    void Fill(Colour c);
    void FillRect(int x, int y, int w, int h, Colour c);
    void Frame(int x, int y, int w, int h, Colour c);
    /// A raised (or sunken) bevel of the given thickness around a rectangle's inside.
    void Bevel(int x, int y, int w, int h, Colour light, Colour dark, int thickness = 1);
    void VerticalGradient(int x, int y, int w, int h, Colour top, Colour bottom);
    void Line(int x0, int y0, int x1, int y1, Colour c);
    void FillEllipse(int cx, int cy, int rx, int ry, Colour c);
    void FillCircle(int cx, int cy, int r, Colour c) { FillEllipse(cx, cy, r, r, c); }
    /// Fills a convex or concave polygon (even-odd rule) given by its corner points.
    void FillPolygon(const std::vector<std::pair<double, double>>& points, Colour c);
    /// Copies every non-key pixel of src with its top-left at (x, y).
    void Blit(const Image& src, int x, int y);
    /// Copies a rectangle of src, key pixels included.
    void CopyRect(const Image& src, int sx, int sy, int w, int h, int dx, int dy);
    /// Paints a 1-pixel outline in c around every non-key area (onto key pixels only).
    void Outline(Colour c);
    /// Multiplies every non-key pixel by a brightness that falls from top-left to bottom-right,
    /// giving flat-filled shapes a consistent light direction.
    void LightFromTopLeft(double strength);
    /// Adds deterministic per-pixel grain to non-key pixels.
    void Grain(uint32_t seed, int amount);
    /// Replaces every occurrence of one colour by another.
    void Replace(Colour from, Colour to);
    /// Turns every pixel within `tolerance` (per channel) of bg into the key: artwork painted on a
    /// solid background loses the background without leaving blended fringes of the key colour.
    void KeyOut(Colour bg, int tolerance);
    Image Mirrored() const;
    Image Crop(int x, int y, int w, int h) const;

    /// Bottom-up blue-green-red bytes, stride width × 3: the resource files' payload layout.
    std::vector<uint8_t> ToBgrBottomUp() const;
    /// The inverse: a picture from width × height × 3 such bytes.
    static Image FromBgrBottomUp(int width, int height, const std::vector<uint8_t>& bgr, Colour key);
};

}  // namespace gfxgen
