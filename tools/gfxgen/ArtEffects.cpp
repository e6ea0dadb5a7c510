// Group 24: the 58 spell effects as strips of equal frames; and the emote sheet (2, 39).

#include <cmath>

#include "Art.h"
#include "Icons.h"
#include "Noise.h"
#include "assets/AssetAddresses.h"

namespace gfxgen {

namespace A = assets;

namespace {

// Lays emotes out one per row and four animation frames per row, each frame a cell-sized square at
// (f*cell, m*cell).
Image Emotes() {
    static const Icon kIcons[A::kEmoteCount] = {Icon::Heart, Icon::Star,  Icon::Exclamation, Icon::Question, Icon::Note, Icon::Drop, Icon::Flame, Icon::Moon,
                                                Icon::Sun,   Icon::Skull, Icon::Coin,        Icon::Crown,    Icon::Star, Icon::Bolt, Icon::Leaf};
    static const Colour kColours[A::kEmoteCount] = {Rgb(240, 80, 110),  Rgb(250, 220, 90), Rgb(250, 90, 70),   Rgb(140, 200, 250), Rgb(160, 240, 160),
                                                    Rgb(110, 170, 250), Rgb(250, 140, 50), Rgb(200, 210, 250), Rgb(250, 220, 100), Rgb(230, 230, 230),
                                                    Rgb(250, 210, 80),  Rgb(250, 200, 80), Rgb(255, 240, 120), Rgb(250, 240, 90),  Rgb(130, 220, 110)};
    int cell = A::kEmoteCell;
    Image img(4 * cell, A::kEmoteCount * cell, kKeyGreen, kKeyGreen);
    for (int m = 0; m < A::kEmoteCount; ++m)
        for (int f = 0; f < 4; ++f) {
            int x = f * cell, y = m * cell;
            // A bubble that pops up over the first frames, then the symbol pulses.
            int r = std::min(21, 12 + 5 * f);
            // Odd frames lift the bubble 2 pixels, giving a bob.
            int bob = (f % 2) * 2;
            // A dark disc under a light disc 2 pixels smaller leaves a 2-pixel dark rim.
            img.FillCircle(x + 25, y + 23 - bob, r, Rgb(30, 26, 24));
            img.FillCircle(x + 25, y + 23 - bob, r - 2, Rgb(250, 246, 236));
            // The tail's bottom point ignores bob, so the tail stretches when the bubble lifts.
            img.FillPolygon({{x + 18.0, y + 40.0 - bob}, {x + 22.0, y + 48.0}, {x + 28.0, y + 41.0 - bob}}, Rgb(250, 246, 236));
            // The icon spans 1.5 times the inner radius, at least 8: r 12 gives 15 and r 21 gives
            // 28.
            int s = std::max(8, (r - 2) * 3 / 2);
            DrawIcon(img, x + 25 - s / 2, y + 23 - bob - s / 2, s, kIcons[m], kColours[m]);
        }
    return img;
}

enum class EffectShape { Burst, Ring, Pillar, Sparkle, Orb, Bolt, Cloud, Shield };

// Each frame computes an intensity a per pixel from the shape, then maps it to a colour. Pixels at
// or below 0.05 keep the key colour.
Image SpellEffect(int e) {
    A::SpellEffectInfo info = A::SpellEffect(e);
    int fw = info.FrameWidth, fh = info.FrameHeight, n = info.Frames;
    Image img(fw * n, fh, kKeyGreen, kKeyGreen);
    static const Colour kHues[8] = {Rgb(255, 220, 90),  Rgb(120, 200, 255), Rgb(255, 120, 60), Rgb(140, 255, 140),
                                    Rgb(220, 140, 255), Rgb(255, 255, 255), Rgb(255, 90, 120), Rgb(90, 255, 220)};
    // Hue and shape both use e % 8, so effects eight apart look alike. Effect 1, the first built,
    // is a blue Ring.
    Colour hue = kHues[e % 8];
    EffectShape shape = static_cast<EffectShape>(e % 8);
    for (int f = 0; f < n; ++f) {
        double t = n > 1 ? double(f) / (n - 1) : 1.0;  // 0 first frame, 1 last
        int ox = f * fw;
        double cx = fw / 2.0, cy = fh / 2.0;
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) {
                // Distances are measured from pixel centres, and maxR is the radius of the largest
                // circle fitting the frame.
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy), maxR = std::min(cx, cy);
                double a = 0;
                switch (shape) {
                // The disc grows from 0.3 to 1.0 of maxR while its strength falls from 1.2 to 0.2.
                case EffectShape::Burst: a = std::max(0.0, 1 - r / (maxR * (0.3 + 0.7 * t))) * (1.2 - t); break;
                // The lit band is within 4 pixels of a radius sweeping from 0.2 to 0.95 of maxR.
                case EffectShape::Ring: a = std::max(0.0, 1 - std::abs(r - maxR * (0.2 + 0.75 * t)) / 4.0) * (1.1 - t * 0.6); break;
                case EffectShape::Pillar: {
                    // A beam of light that climbs over the frames: bright in the middle, fainter
                    // towards its top, in streaks, and thinned out (dithered) where it is faint so
                    // the ground shows through.
                    double core = std::max(0.0, 1 - std::abs(dx) / (fw * 0.24));
                    double fade = 0.35 + 0.65 * y / fh;
                    double streak = 0.55 + 0.45 * Hash01(x, f, e);
                    // Only rows below fh*(1-t) are lit, so the first frame is empty and the last
                    // lights the full height.
                    a = (y > fh * (1 - t) ? 1.0 : 0.0) * core * fade * streak;
                    // Pixels whose hash exceeds a*1.8 are cleared, so fainter pixels are cleared
                    // more often.
                    if (Hash01(x, y, e * 13 + f) > a * 1.8) a = 0;
                    break;
                }
                // The hash works on 2×2 blocks, and the threshold dips from 0.92 to 0.88
                // mid-strip, so sparkles peak in the middle frames.
                case EffectShape::Sparkle: a = Hash01(x / 2, y / 2, e * 31 + f) > 0.92 - 0.04 * std::sin(t * M_PI) ? 1.0 : 0.0; break;
                case EffectShape::Orb: a = std::max(0.0, 1 - r / (maxR * 0.55)) * (0.6 + 0.4 * std::sin((t + 0.1) * M_PI)); break;
                case EffectShape::Bolt: {
                    // Each row's bolt x comes from noise along y, reseeded every frame so the bolt
                    // jumps between frames, and is lit within 2.5 pixels.
                    double path = cx + (Fractal(0, y, 6, e * 7 + f) - 0.5) * fw * 0.7;
                    a = std::max(0.0, 1 - std::abs(x + 0.5 - path) / 2.5);
                    break;
                }
                // Noise drifts 3 pixels per frame and is cut away toward the edge, and the whole
                // cloud fades to 0.3 strength.
                case EffectShape::Cloud: a = std::max(0.0, Fractal(x + f * 3, y, 8, e) - 0.35 - r / maxR * 0.5) * 2.5 * (1 - t * 0.7); break;
                case EffectShape::Shield:
                    // A thin ring at 0.8 maxR, brightened by sin(3·angle + t·π), gives three
                    // bright arcs that rotate over the strip.
                    a = std::max(0.0, 1 - std::abs(r - maxR * 0.8) / 3.0) * (0.5 + 0.5 * std::sin(t * M_PI + std::atan2(dy, dx) * 3));
                    break;
                }
                if (a <= 0.05) continue;
                // Low intensity gives the darkened hue, and intensity 1 or more gives the hue 70%
                // toward white.
                Colour c = Mix(Shade(hue, 0.6), Mix(hue, kWhite, 0.7), std::min(1.0, a));
                // A colour exactly equal to the key green is nudged to 254 green so it is not
                // treated as background.
                img.Set(ox + x, y, c == kKeyGreen ? Rgb(0, 254, 0) : c);
            }
    }
    return img;
}

}  // namespace

void BuildSpellEffects(ArtContext& ctx) {
    ctx.Out.Add(A::kEmotes.Group, A::kEmotes.Index, Emotes());
    // Effect e is stored at index e+1, so effect 1 lands at index 2.
    for (int e = 1; e <= A::kSpellEffectCount; ++e) ctx.Out.Add(A::kGroupSpellEffects, static_cast<uint16_t>(e + 1), SpellEffect(e));
}

}  // namespace gfxgen
