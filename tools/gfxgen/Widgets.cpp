/*
 * Draws the interface pieces onto an Image using the palette colours, the noise functions and the
 * font renderer. DrawPanel lays a textured interior and stacks bevels into a bronze frame;
 * MakeWindow builds a whole picture on top of it, adding corner rivets and an optional title band.
 * The button, edit slot, inset and label functions draw into an existing picture at a given place.
 * Texture comes from Fractal and Hash01, called with the caller's seed or a fixed one.
 */
#include "Widgets.h"

#include <algorithm>

#include "Noise.h"

namespace gfxgen {

using namespace palette;

void DrawPanel(Image& img, int x, int y, int w, int h, uint32_t seed, int border) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // Wood grain: stretched noise along x plus fine fibres.
            double n = Fractal(xx * 0.25, yy * 1.6, 10, seed) * 0.7 + Hash01(xx, yy, seed) * 0.3;
            img.Set(x + xx, y + yy, Mix(Shade(kPanel, 0.85), kPanelLight, n * 0.8));
        }
    img.Frame(x, y, w, h, kOutline);
    // Ring t is inset by t pixels, so the rings cover offsets 1 to border. Their blend factor f
    // climbs from 1/border to 1; for border 4 it is 0.25, 0.5, 0.75 and 1. The dark side gets only
    // half that weight toward kBronze.
    for (int t = 1; t <= border; ++t) {
        double f = double(t) / border;
        Colour light = Mix(kBronzeLight, kBronze, f), dark = Mix(kBronzeDark, kBronze, f * 0.5);
        img.Bevel(x + t, y + t, w - 2 * t, h - 2 * t, light, dark);
    }
    // Ring t covers offset t, so the last ring is at offset border and this outline sits just
    // inside it, at border+1.
    img.Frame(x + border + 1, y + border + 1, w - 2 * border - 2, h - 2 * border - 2, kOutline);
}

Image MakeWindow(int w, int h, uint32_t seed, FontRenderer& fonts, const std::string& title, int titleSize) {
    Image img(w, h, kPanel, kKeyGreen);
    DrawPanel(img, 0, 0, w, h, seed, 4);
    // Rivets in the corners of the frame.
    for (auto [rx, ry] : {std::pair{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}}) {
        img.FillCircle(rx, ry, 2, kBronzeDark);
        img.Set(rx - 1, ry - 1, kBronzeLight);
    }
    if (!title.empty()) {
        // The band starts at y 6, the first pixel inside the outline at offset 5. With titleSize
        // 14 the band is 24 rows high and the title is centred on y 18.
        int bandH = titleSize + 10;
        for (int yy = 0; yy < bandH; ++yy)
            for (int xx = 6; xx < w - 6; ++xx) img.Set(xx, 6 + yy, Mix(Rgb(86, 64, 42), Rgb(56, 42, 32), double(yy) / bandH));
        img.FillRect(6, 6 + bandH, w - 12, 1, kBronze);
        img.FillRect(6, 7 + bandH, w - 12, 1, kOutline);
        fonts.DrawCentred(img, w / 2, 6 + bandH / 2, title, titleSize, kCaption, kShadow, Face::Serif);
    }
    return img;
}

void DrawButton(Image& img, int x, int y, int w, int h, const std::string& caption, bool hover, FontRenderer& fonts, int pixelSize) {
    Colour base = hover ? kLeatherHover : kLeather;
    for (int yy = 0; yy < h; ++yy) {
        // The guard keeps a one-row button from dividing by zero.
        double t = h > 1 ? double(yy) / (h - 1) : 0;
        // A rounded rim: the top half is lit, the bottom falls off.
        Colour row = Mix(Shade(base, 1.35), Shade(base, 0.7), t);
        for (int xx = 0; xx < w; ++xx) img.Set(x + xx, y + yy, row);
    }
    img.Frame(x, y, w, h, kOutline);
    img.Bevel(x + 1, y + 1, w - 2, h - 2, hover ? kBronzeLight : kBronze, kBronzeDark);
    // Setting the corners to the key colour makes them transparent, which rounds the button.
    for (auto [cx, cy] : {std::pair{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}}) img.Set(cx, cy, img.Key);
    if (!caption.empty()) fonts.DrawCentred(img, x + w / 2, y + h / 2, caption, pixelSize, hover ? kCaptionHover : kCaption, kShadow);
}

void DrawEditSlot(Image& img, int x, int y, int w, int h) {
    // Edits without a box write white text, so the slot is darker than the panel around it.
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) img.Set(x + xx, y + yy, Mix(kSlotFill, kInset, Hash01(xx, yy, 91) * 0.5));
    img.Frame(x, y, w, h, kBronzeDark);
    // This bevel sits one pixel outside the slot, with the outline on the lit side, so the slot
    // reads as sunk.
    img.Bevel(x - 1, y - 1, w + 2, h + 2, kOutline, kBronze);
}

void DrawInset(Image& img, int x, int y, int w, int h) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) img.Set(x + xx, y + yy, Mix(kInset, kPanel, Hash01(xx, yy, 77) * 0.25));
    img.Bevel(x, y, w, h, kOutline, kBronzeDark);
}

void DrawLabel(Image& img, int x, int y, const std::string& text, FontRenderer& fonts, int pixelSize, Colour colour) {
    // The shadow is drawn first, one pixel down and right, so the caption then covers all of it
    // except the offset edge.
    fonts.DrawCaption(img, x + 1, y + 1, text, pixelSize, kShadow);
    fonts.DrawCaption(img, x, y, text, pixelSize, colour);
}

}  // namespace gfxgen
