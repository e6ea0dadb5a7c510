/*
 * Paints procedural backdrops and title lettering into an Image. PaintScene draws layers in a
 * fixed order, each overwriting the last: noise-clouded sky with stars, sun or moon with glow, two
 * ridge ranges, foreground ground or water, then a landmark for the kind. ColoursFor supplies each
 * kind's palette, and Castle and Tree draw shared shapes. All variation comes from Hash01 and
 * Fractal seeded by the caller, so one seed always repaints the same picture. DrawFancyText
 * renders the caption once into a coverage mask and stamps shadow, outline and gradient fill from
 * it.
 */
#include "Scenes.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

namespace gfxgen {

void DrawFancyText(Image& img, int cx, int top, const std::string& text, int pixelSize, FontRenderer& fonts, Colour topColour, Colour bottomColour,
                   Colour outline) {
    // Four pixels of margin on each side leave room for the two-pixel outline; the height is 1.5 ×
    // the pixel size, so a 20-pixel caption gets a 30-row mask.
    int w = fonts.CaptionWidth(text, pixelSize, Face::Serif) + 8;
    int h = pixelSize * 3 / 2;
    // White lettering on black: the red channel serves as coverage, 0..255 read as opacity 0..1.
    Image mask(w, h, kBlack, kKeyMagenta);
    fonts.DrawCaption(mask, 4, 2, text, pixelSize, kWhite, Face::Serif);
    int x0 = cx - w / 2;
    // Outline: the lettering grown by two pixels, drawn first.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0;
            // Takes the strongest coverage within dx² + dy² ≤ 5, which grows each stroke by two
            // pixels.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (mask.Inside(x + dx, y + dy) && dx * dx + dy * dy <= 5) a = std::max(a, Red(mask.Get(x + dx, y + dy)) / 255.0);
            // The shadow lands 2 right and 3 down, on a pixel the scan reaches later, so that
            // pixel's own outline covers it; shadow shows only beyond the outline.
            if (a > 0) img.Blend(x0 + x + 2, top + y + 3, kBlack, a * 0.5);
            if (a > 0) img.Blend(x0 + x, top + y, outline, a);
        }
    for (int y = 0; y < h; ++y) {
        // y / h runs from 0 to just under 1, so the bottom row approaches bottomColour without
        // reaching it.
        Colour row = Mix(topColour, bottomColour, double(y) / h);
        for (int x = 0; x < w; ++x) {
            double a = Red(mask.Get(x, y)) / 255.0;
            // A bright rim along the upper edge of each stroke.
            bool rim = y > 0 && Red(mask.Get(x, y - 1)) < 128;
            if (a > 0) img.Blend(x0 + x, top + y, rim ? Mix(row, kWhite, 0.5) : row, a);
        }
    }
}

namespace {

struct SceneColours {
    Colour SkyTop, SkyHorizon, Far, Near, Ground, Landmark, Light;
};

// Each row follows SceneColours' field order: sky top, sky at horizon, far ridge, near ridge,
// ground, landmark, light.
SceneColours ColoursFor(SceneKind kind) {
    switch (kind) {
    case SceneKind::Castle:
        return {Rgb(34, 30, 74), Rgb(238, 146, 86), Rgb(104, 82, 120), Rgb(46, 52, 48), Rgb(36, 44, 30), Rgb(28, 22, 34), Rgb(255, 210, 110)};
    case SceneKind::Forest: return {Rgb(12, 18, 44), Rgb(60, 84, 120), Rgb(34, 58, 60), Rgb(20, 44, 30), Rgb(16, 30, 20), Rgb(10, 26, 16), Rgb(230, 236, 255)};
    case SceneKind::Lake:
        return {Rgb(70, 120, 190), Rgb(200, 220, 236), Rgb(110, 130, 160), Rgb(70, 104, 70), Rgb(60, 100, 140), Rgb(40, 60, 50), Rgb(255, 250, 220)};
    case SceneKind::Desert:
        return {Rgb(90, 140, 210), Rgb(250, 220, 170), Rgb(200, 150, 100), Rgb(220, 176, 110), Rgb(232, 196, 130), Rgb(150, 104, 60), Rgb(255, 250, 210)};
    case SceneKind::Sea:
        return {Rgb(50, 80, 150), Rgb(250, 190, 140), Rgb(70, 90, 130), Rgb(40, 70, 120), Rgb(30, 60, 110), Rgb(40, 26, 20), Rgb(255, 220, 150)};
    case SceneKind::Village:
        return {Rgb(110, 160, 220), Rgb(220, 236, 240), Rgb(120, 150, 130), Rgb(80, 130, 60), Rgb(70, 120, 50), Rgb(120, 70, 40), Rgb(255, 250, 220)};
    case SceneKind::Tower: return {Rgb(20, 10, 40), Rgb(110, 60, 130), Rgb(60, 40, 80), Rgb(36, 28, 50), Rgb(28, 24, 36), Rgb(18, 14, 26), Rgb(190, 150, 255)};
    case SceneKind::Volcano: return {Rgb(30, 14, 14), Rgb(180, 70, 30), Rgb(80, 36, 30), Rgb(50, 30, 26), Rgb(40, 24, 20), Rgb(30, 18, 16), Rgb(255, 140, 40)};
    }
    // Reached only for a value outside the enumerators, giving every field black.
    return {};
}

// All sizes are in units of scale: four towers with battlements and a window, plus a spire on the
// tallest, spanning 42 units wide (34 + 8) and rising 58 above baseY.
void Castle(Image& img, int baseX, int baseY, int scale, Colour c, Colour window) {
    auto tower = [&](int x, int w, int h) {
        img.FillRect(baseX + x, baseY - h, w, h, c);
        // Merlons are scale wide and 2 × scale tall, one every 2 × scale pixels along the top.
        for (int k = 0; k < w; k += 2 * scale) img.FillRect(baseX + x + k, baseY - h - scale * 2, scale, scale * 2, c);
        img.FillRect(baseX + x + w / 2 - scale / 2, baseY - h + scale * 4, std::max(1, scale), scale * 2, window);
    };
    tower(0, 8 * scale, 30 * scale);
    tower(8 * scale, 26 * scale, 18 * scale);
    tower(34 * scale, 8 * scale, 36 * scale);
    tower(16 * scale, 9 * scale, 44 * scale);
    img.FillPolygon({{double(baseX + 16 * scale), double(baseY - 46 * scale)},
                     {double(baseX + 20.5 * scale), double(baseY - 58 * scale)},
                     {double(baseX + 25 * scale), double(baseY - 46 * scale)}},
                    c);
}

void Tree(Image& img, int x, int baseY, int h, Colour c, bool pine) {
    // Trunk: 3 pixels wide, a quarter of the tree's height, darker than the crown.
    img.FillRect(x - 1, baseY - h / 4, 3, h / 4, Shade(c, 0.7));
    if (pine) {
        for (int k = 0; k < 3; ++k) {
            // Three pine tiers, each h/2 tall: for h = 40 the tops are at baseY - 40, -30, -20 and
            // the half-widths 8, 13, 18.
            int top = baseY - h + k * h / 4, width = h / 5 + k * h / 8;
            img.FillPolygon({{double(x), double(top)}, {double(x - width), double(top + h / 2)}, {double(x + width), double(top + h / 2)}}, c);
        }
    } else {
        img.FillEllipse(x, baseY - h * 2 / 3, h / 3, h / 3, c);
    }
}

}  // namespace

void PaintScene(Image& img, int x0, int y0, int w, int h, SceneKind kind, uint32_t seed, const ScenePlan& plan) {
    SceneColours sc = ColoursFor(kind);
    // The horizon lies at 62% of the height: for h = 300, y0 + 186.
    int horizon = y0 + h * 62 / 100;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // t reaches 1 at the horizon and min clamps it below; those lower rows are always
            // repainted, since the far ridge fills every column from its crest, at or above the
            // horizon, to the bottom.
            double t = double(y - y0) / std::max(1, horizon - y0);
            Colour sky = Mix(sc.SkyTop, sc.SkyHorizon, std::pow(std::min(1.0, t), 1.6));
            // Sampling with x halved and y doubled stretches clouds into flat bands; above 0.62
            // they blend toward a whitened horizon colour, up to about 0.57 opacity.
            double cloud = Fractal(x * 0.5, y * 2.0, 40, seed + 3);
            if (cloud > 0.62 && t < 0.85) sky = Mix(sky, Mix(sc.SkyHorizon, kWhite, 0.4), (cloud - 0.62) * 1.5);
            // Stars: about 3 pixels in 1000, only in the upper 45% of the sky.
            if (t < 0.45 && Hash01(x, y, seed) > 0.997) sky = Mix(sky, kWhite, 0.8);
            img.Set(x, y, sky);
        }
    // The sun or moon, with a glow.
    int sunX = x0 + w * 68 / 100, sunY = horizon - h / 6, sunR = std::max(4, w / 22);
    // By default the sun stands 68% across and a sixth of the height above the horizon, with
    // radius w/22 (at least 4); a positive SunRadius replaces all three.
    if (plan.SunRadius > 0) {
        sunX = plan.SunX;
        sunY = plan.SunY;
        sunR = plan.SunRadius;
    }
    // The glow square spans four radii each way; pixels outside the rectangle or at or below the
    // horizon are skipped, so the disc is cut at the horizon.
    for (int y = sunY - sunR * 4; y <= sunY + sunR * 4; ++y)
        for (int x = sunX - sunR * 4; x <= sunX + sunR * 4; ++x) {
            if (x < x0 || x >= x0 + w || y < y0 || y >= horizon) continue;
            double d = std::hypot(x - sunX, y - sunY);
            // The disc is solid light; outside it the glow falls from about 0.26 opacity at the
            // rim to 0 at four radii.
            if (d <= sunR)
                img.Set(x, y, sc.Light);
            else
                img.Blend(x, y, sc.Light, 0.35 * std::max(0.0, 1 - d / (sunR * 4)));
        }
    // Two ranges of ridges.
    for (int layer = 0; layer < 2; ++layer) {
        Colour c = layer == 0 ? sc.Far : sc.Near;
        // Far ridges rise up to 16% of the height from the horizon, near ones up to 8% from h/14
        // lower; Desert halves both.
        double amp = layer == 0 ? h * 0.16 : h * 0.08;
        int base = layer == 0 ? horizon : horizon + h / 14;
        for (int x = x0; x < x0 + w; ++x) {
            // One noise value per column (y fixed at 0) sets the crest; the far range uses coarser
            // cells for broader hills.
            double n = Fractal(x, 0, layer == 0 ? 60 : 30, seed + 10 + layer);
            // The volcano cone peaks at 35% across with n = 1.4 and its term reaches 0 at 0.35 × w
            // either side; where noise is higher, noise wins.
            if (kind == SceneKind::Volcano && layer == 0) n = std::max(n, 1.4 - std::abs(x - (x0 + w * 0.35)) / (w * 0.25));
            int top = base - static_cast<int>(amp * n * (kind == SceneKind::Desert ? 0.5 : 1.0));
            for (int y = top; y < y0 + h; ++y) {
                // Haze is 25% at the far crest and fades to none 0.3 × h below it; the max clamps
                // the negative values further down.
                double haze = layer == 0 ? 0.25 * (1 - double(y - top) / (h * 0.3)) : 0;
                img.Set(x, y, Mix(c, sc.SkyHorizon, std::max(0.0, haze)));
            }
        }
    }
    // Foreground ground or water.
    int groundTop = horizon + h / 8;
    // Lake and Sea are drawn as water: stretched noise and glints.
    bool water = kind == SceneKind::Lake || kind == SceneKind::Sea;
    for (int y = groundTop; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // Water scales x by 0.3 and y by 3, drawing the noise into horizontal ripples; land
            // uses it unstretched.
            double n = Fractal(x * (water ? 0.3 : 1.0), y * (water ? 3.0 : 1.0), 8, seed + 20);
            Colour g = Mix(Shade(sc.Ground, 0.75), Shade(sc.Ground, 1.25), n);
            // About 7% of 3-pixel-wide runs get a 35% glint of the light colour.
            if (water && Hash01(x / 3, y, seed) > 0.93) g = Mix(g, sc.Light, 0.35);
            // The mix toward half-brightness ground rises from 0 at groundTop to 0.4 at the bottom
            // edge.
            img.Set(x, y, Mix(g, Shade(sc.Ground, 0.5), double(y - groundTop) / (y0 + h - groundTop) * 0.4));
        }
    // One landmark unit per 160 pixels of width, at least 1.
    int scale = std::max(1, w / 160);
    if (!plan.Landmark) return;
    switch (kind) {
    case SceneKind::Castle: {
        // A keep (42 units wide) ending an eighth of the width from the right edge: on the title
        // picture it stands clear of the name and the subtitle, in front of the sun.
        const int castleScale = std::max(2, w / 200);
        // Subtracting 42 units puts the keep's right edge w/8 from the right: for w = 640,
        // castleScale is 3 and the keep spans x0 + 434 to x0 + 560.
        Castle(img, x0 + w - w / 8 - 42 * castleScale, horizon + h / 20, castleScale, sc.Landmark, sc.Light);
        break;
    }
    case SceneKind::Forest:
    case SceneKind::Village:
        for (int k = 0; k < 14; ++k) {
            // Fourteen trees at hashed spots: x anywhere across, height h/6 plus up to h/5, base
            // up to h/10 below groundTop, shade 0.8 to 1.1 of the landmark; Forest draws pines,
            // Village round crowns.
            int tx = x0 + static_cast<int>(Hash01(k, seed) * w);
            int th = h / 6 + static_cast<int>(Hash01(k, seed, 2) * h / 5);
            Tree(img, tx, groundTop + static_cast<int>(Hash01(k, seed, 3) * h / 10), th, Shade(sc.Landmark, 0.8 + 0.3 * Hash01(k, 9)),
                 kind == SceneKind::Forest);
        }
        if (kind == SceneKind::Village)
            for (int k = 0; k < 3; ++k) {
                // Three houses, w/4 apart from w/5: walls hw wide and hw/2 tall on hy, a roof
                // overhanging 3 pixels each side up to hw above hy, and a 5-pixel door.
                int hx = x0 + w / 5 + k * w / 4, hy = groundTop + h / 12, hw = w / 8;
                img.FillRect(hx, hy - hw / 2, hw, hw / 2, Rgb(200, 180, 140));
                img.FillPolygon({{double(hx - 3), double(hy - hw / 2)}, {double(hx + hw / 2), double(hy - hw)}, {double(hx + hw + 3), double(hy - hw / 2)}},
                                Rgb(140, 50, 40));
                img.FillRect(hx + hw / 2 - 2, hy - hw / 4, 5, hw / 4, Rgb(80, 50, 30));
            }
        break;
    case SceneKind::Lake: Castle(img, x0 + w / 8, horizon + h / 16, scale, Shade(sc.Landmark, 1.2), sc.Light); break;
    case SceneKind::Desert:
        for (int k = 0; k < 2; ++k) {
            // Two pyramids, the second a third of the width right and h/12 lower; bases sink 4
            // pixels below the horizon, and the second polygon darkens the right face.
            int px = x0 + w / 4 + k * w / 3, ph = h / 5 - k * h / 12;
            img.FillPolygon({{double(px - ph), double(horizon + 4)}, {double(px), double(horizon - ph)}, {double(px + ph), double(horizon + 4)}}, sc.Landmark);
            img.FillPolygon({{double(px), double(horizon - ph)}, {double(px + ph), double(horizon + 4)}, {double(px + ph / 3), double(horizon + 4)}},
                            Shade(sc.Landmark, 0.7));
        }
        break;
    case SceneKind::Sea: {
        // Hull: a trapezoid w/4 wide at the deck narrowing to w/5, then a mast h/5 tall and a sail
        // to its right.
        int sx = x0 + w / 3, sy = groundTop + h / 14;
        img.FillPolygon({{double(sx - w / 8), double(sy)},
                         {double(sx + w / 8), double(sy)},
                         {double(sx + w / 10), double(sy + h / 24)},
                         {double(sx - w / 10), double(sy + h / 24)}},
                        sc.Landmark);
        img.FillRect(sx, sy - h / 5, 2, h / 5, sc.Landmark);
        img.FillPolygon({{double(sx + 3), double(sy - h / 5)}, {double(sx + 3), double(sy - 6)}, {double(sx + w / 9), double(sy - 8)}}, Rgb(230, 220, 200));
        break;
    }
    case SceneKind::Tower: {
        // The tower narrows by a fifth of its width each side over h/2 of height, under a lighter
        // roof h/8 tall overhanging 3 pixels, with four lit windows th/5 apart.
        int tx = x0 + w / 3, tw = w / 10, th = h / 2;
        img.FillPolygon({{double(tx), double(groundTop)},
                         {double(tx + tw / 5), double(groundTop - th)},
                         {double(tx + tw - tw / 5), double(groundTop - th)},
                         {double(tx + tw), double(groundTop)}},
                        sc.Landmark);
        img.FillPolygon(
            {{double(tx - 3), double(groundTop - th)}, {double(tx + tw / 2), double(groundTop - th - th / 4)}, {double(tx + tw + 3), double(groundTop - th)}},
            Shade(sc.Landmark, 1.4));
        for (int k = 0; k < 4; ++k) img.FillRect(tx + tw / 2 - 1, groundTop - th + 10 + k * th / 5, 3, 5, sc.Light);
        break;
    }
    case SceneKind::Volcano:
        // Lava: a 5-pixel-wide run near the cone's peak column, wobbling up to ±10 pixels per row
        // by noise, drawn only in the band 0.2 × h above the horizon.
        for (int y = y0; y < groundTop; ++y) {
            int cx = x0 + static_cast<int>(w * 0.35 + (Fractal(0, y, 12, seed + 40) - 0.5) * 20);
            if (y > horizon - h * 0.2 && y < horizon) img.FillRect(cx - 2, y, 5, 1, sc.Light);
        }
        break;
    }
}

}  // namespace gfxgen
