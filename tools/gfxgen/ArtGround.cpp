// Group 3: the 866 ground tiles, 64 × 32 diamonds on black corners. Textures are sampled in the
// tile's own (u, v) lattice with noise that wraps at the tile's edges, so equal tiles join without
// seams. Water, lava and the shores are animated strips of four frames.

#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Noise.h"
#include "assets/AssetAddresses.h"

namespace gfxgen {

namespace {

using assets::GroundKind;

struct Material {
    Colour Dark, Light;
    double Cell;     // noise lattice cells per tile
    double Speckle;  // share of single-pixel flecks
    Colour Fleck;
};

Material MaterialOf(GroundKind kind, int variant) {
    double v = (variant % 7) / 7.0;
    switch (kind) {
    case GroundKind::Grass: return {Mix(Rgb(46, 92, 34), Rgb(70, 96, 30), v), Mix(Rgb(92, 150, 56), Rgb(120, 150, 50), v), 4, 0.06, Rgb(150, 190, 90)};
    case GroundKind::Dirt: return {Mix(Rgb(86, 60, 36), Rgb(96, 70, 40), v), Rgb(140, 104, 64), 4, 0.08, Rgb(70, 50, 30)};
    case GroundKind::Sand: return {Rgb(190, 160, 100), Mix(Rgb(232, 208, 150), Rgb(240, 220, 170), v), 4, 0.05, Rgb(160, 130, 80)};
    case GroundKind::Stone: return {Mix(Rgb(88, 88, 92), Rgb(96, 90, 84), v), Rgb(150, 148, 146), 2, 0.04, Rgb(60, 60, 64)};
    case GroundKind::Paving: return {Rgb(110, 104, 96), Mix(Rgb(170, 160, 146), Rgb(180, 150, 130), v), 8, 0.0, Rgb(0, 0, 0)};
    case GroundKind::Water: return {Rgb(24, 60, 120), Rgb(60, 120, 190), 2, 0.0, Rgb(180, 220, 250)};
    case GroundKind::Lava: return {Rgb(120, 24, 8), Rgb(255, 150, 30), 2, 0.0, Rgb(255, 230, 120)};
    case GroundKind::Floor: return {Mix(Rgb(110, 70, 36), Rgb(90, 60, 40), v), Mix(Rgb(160, 110, 60), Rgb(140, 100, 70), v), 8, 0.0, Rgb(0, 0, 0)};
    case GroundKind::Snow: return {Rgb(190, 200, 215), Rgb(246, 248, 252), 4, 0.03, Rgb(170, 190, 220)};
    case GroundKind::Swamp: return {Rgb(40, 50, 30), Rgb(80, 96, 50), 3, 0.1, Rgb(30, 40, 34)};
    default: return {Rgb(60, 60, 60), Rgb(120, 120, 120), 4, 0, Rgb(0, 0, 0)};
    }
}

/// The base texture of a material at lattice position (u, v), both in [0, 1).
Colour Texture(GroundKind kind, int variant, double u, double v, int frame, uint32_t seed) {
    Material m = MaterialOf(kind, variant);
    int wrap = static_cast<int>(m.Cell);
    double n = Fractal(u * m.Cell, v * m.Cell, 1.0, seed, wrap, wrap);
    switch (kind) {
    case GroundKind::Paving: {
        // Flagstones: joints on a lattice with every other row offset.
        double gu = u * 4, gv = v * 4;
        int row = static_cast<int>(std::floor(gv));
        double fu = gu + (row % 2) * 0.5 - std::floor(gu + (row % 2) * 0.5), fv = gv - row;
        bool joint = fu < 0.08 || fv < 0.1;
        Colour stone = Mix(m.Dark, m.Light, 0.35 + 0.5 * Hash01(static_cast<int>(std::floor(gu + (row % 2) * 0.5)) & 3, row & 3, seed));
        return joint ? Shade(m.Dark, 0.6) : Mix(stone, m.Light, (n - 0.5) * 0.4);
    }
    case GroundKind::Floor: {
        double plank = v * 6;
        bool seam = plank - std::floor(plank) < 0.12;
        double grain = Fractal(u * 16, v * 2, 1.0, seed, 16, 2);
        return seam ? Shade(m.Dark, 0.55) : Mix(m.Dark, m.Light, 0.3 + 0.6 * grain);
    }
    case GroundKind::Water: {
        double phase = frame / 4.0;
        double w = Fractal(u * 2 + phase * 2, v * 2 + phase, 1.0, seed, 2, 2);
        double sparkle = Fractal(u * 4 - phase * 4, v * 4, 1.0, seed + 5, 4, 4);
        Colour c = Mix(m.Dark, m.Light, w);
        return sparkle > 0.78 ? Mix(c, m.Fleck, (sparkle - 0.78) * 3) : c;
    }
    case GroundKind::Lava: {
        double phase = frame / 4.0;
        double w = Fractal(u * 2 + phase * 2, v * 2 - phase * 2, 1.0, seed, 2, 2);
        Colour crust = Rgb(50, 20, 14);
        return w < 0.42 ? Mix(crust, m.Dark, w * 2) : Mix(m.Dark, w > 0.7 ? m.Fleck : m.Light, (w - 0.42) * 2.5);
    }
    default: break;
    }
    Colour c = Mix(m.Dark, m.Light, n);
    if (m.Speckle > 0 && Hash01(static_cast<uint32_t>(u * 640), static_cast<uint32_t>(v * 640), seed) < m.Speckle) c = Mix(c, m.Fleck, 0.6);
    if (kind == GroundKind::Grass && Hash01(static_cast<uint32_t>(u * 320), static_cast<uint32_t>(v * 320), seed + 1) < 0.04)
        c = Mix(c, Rgb(200, 220, 120), 0.5);
    return c;
}

/// Tile-space coordinates of a pixel: u runs down-right along the tile's lower-right edge, v
/// down-left; the top corner is (0, 0).
void ToLattice(int x, int y, double& u, double& v) {
    double px = x + 0.5 - 32, py = y + 0.5;
    u = py / 32 + px / 64;
    v = py / 32 - px / 64;
}

bool InsideDiamond(int x, int y) { return std::abs(x + 0.5 - 32) / 32 + std::abs(y + 0.5 - 16) / 16 <= 1.0; }

Image MakeTile(int k) {
    assets::GroundInfo info = assets::GroundTileInfo(k);
    int frames = info.Animated ? 4 : 1;
    Image img(64 * frames, 32, kBlack, kBlack);
    uint32_t seed = 3000 + static_cast<uint32_t>(info.Kind) * 97 + static_cast<uint32_t>(info.Variant) * 13;
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                if (!InsideDiamond(x, y)) continue;
                double u, v;
                ToLattice(x, y, u, v);
                u = std::clamp(u, 0.0, 0.9999);
                v = std::clamp(v, 0.0, 0.9999);
                Colour c = Texture(info.Kind, info.Variant, u, v, f, seed);
                if (info.Edge != assets::kNoEdge) {
                    // Transition: the second material covers the side named by the edge mask,
                    // with a ragged border (the shore or the road's verge).
                    double d = assets::EdgeDistance(info.Edge, u, v);
                    double rag = (Fractal(u * 4, v * 4, 1.0, seed + 9, 4, 4) - 0.5) * 0.18;
                    double t = d + rag;
                    if (t < 0.42)
                        c = Texture(info.Other, info.Variant, u, v, f, seed + 50);
                    else if (t < 0.48)
                        c = Mix(Texture(info.Other, info.Variant, u, v, f, seed + 50), info.Other == GroundKind::Water ? Rgb(220, 230, 220) : Rgb(70, 54, 36),
                                0.5);
                }
                if (info.Rune) {
                    double r = std::hypot((x + 0.5 - 32) / 2, y + 0.5 - 16);
                    if (std::abs(r - 10) < 1.0 || (r < 3 && (x + y) % 2 == 0)) c = Mix(c, Rgb(150, 220, 255), 0.75);
                }
                img.Set(64 * f + x, y, NotBlack(c));
            }
    return img;
}

}  // namespace

void BuildGround(ArtContext& ctx) {
    for (int k = 0; k < assets::kGroundTileCount; ++k) ctx.Out.Add(assets::kGroupGround, static_cast<uint16_t>(k + 1), MakeTile(k));
}

}  // namespace gfxgen
