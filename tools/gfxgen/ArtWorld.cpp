// Groups 4 and 6: scenery objects (trees, bushes, rocks, fences, lamps, signs, props) and wall
// parts (both orientations, windows, doors in closed and open pairs, animated torches and banners).

#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Noise.h"
#include "assets/AssetAddresses.h"

namespace gfxgen {

namespace A = assets;

namespace {

// Dark outline colour; `Finish`, `Lamp` and `WallFrame` all pass it to `Outline`.
constexpr Colour kLine = Rgb(22, 18, 16);

// Lighting runs before the outline, so the outline colour is laid on last and is not shaded by
// `LightFromTopLeft`.
void Finish(Image& img) {
    img.LightFromTopLeft(0.35);
    img.Outline(kLine);
}

// ---- Scenery --------------------------------------------------------------------------------

Image Tree(int variant, uint32_t seed) {
    // The dead test is checked before the pine test, so a variant that meets both is drawn dead.
    // For example, 19 gives 19 % 3 == 1 and 19 % 7 == 5.
    bool pine = variant % 3 == 1, dead = variant % 7 == 5;
    // Height runs 70..109. Variant 4 gives 70 + 28 = 98. Pines are always 44 wide; other trees are
    // 60..75 wide, so variant 4 gives 60 + 20 % 16 = 64.
    int h = 70 + (variant * 7) % 40, w = pine ? 44 : 60 + (variant * 5) % 16;
    Image img(w, h, kKeyGreen, kKeyGreen);
    Colour bark = Rgb(96, 66, 40), leaf = Mix(Rgb(40, 110, 40), Rgb(90, 140, 40), Hash01(variant, seed));
    // The autumn colour replaces the mixed leaf colour for every variant with variant % 11 == 3,
    // whatever its form, pines included.
    if (variant % 11 == 3) leaf = Rgb(200, 110, 40);  // autumn
    // The trunk is 7 px wide and centred. It runs from five eighths of the height down to about
    // two pixels above the bottom.
    img.FillRect(w / 2 - 3, h * 5 / 8, 7, h * 3 / 8 - 2, bark);
    img.FillEllipse(w / 2, h - 3, 9, 3, Shade(bark, 0.8));
    if (dead) {
        for (int k = 0; k < 5; ++k) {
            // Each of the five branch pairs starts 8 px higher than the last and alternates sides
            // by k % 2. The second line, one pixel to the right, makes each branch two pixels
            // thick.
            int y0 = h * 5 / 8 - k * 8;
            img.Line(w / 2, y0, w / 2 + (k % 2 ? 14 : -14), y0 - 12, bark);
            img.Line(w / 2 + 1, y0, w / 2 + (k % 2 ? 15 : -13), y0 - 12, bark);
        }
        // The upper trunk starts at h/6 and runs h/2 down, so it reaches past the top of the lower
        // trunk at 5h/8.
        img.FillRect(w / 2 - 2, h / 6, 4, h / 2, bark);
    } else if (pine) {
        for (int k = 0; k < 4; ++k) {
            // Four triangles are drawn top-down, each lower and wider, so each later tier overlaps
            // the one above. k = 0 spans 2 to 2 + 0.3h with a half width of 8. k = 3 starts at 2 +
            // 0.45h with a half width of 23. The shade rises from 0.85 to 1.0 down the tiers.
            double top = 2 + k * h * 0.15, bottom = top + h * 0.3, half = 8 + k * 5.0;
            img.FillPolygon({{w / 2.0, top}, {w / 2.0 + half, bottom}, {w / 2.0 - half, bottom}}, Shade(leaf, 0.85 + 0.05 * k));
        }
    } else {
        for (int k = 0; k < 7; ++k) {
            // Seven leaf blobs scatter around the middle: x is offset by (hash − 0.5)·w·0.5 and y
            // by (hash − 0.5)·h·0.35 around 3h/8. Using seed + 1 for y keeps it from tracking x.
            int cx = w / 2 + static_cast<int>((Hash01(k, variant, seed) - 0.5) * w * 0.5);
            int cy = h * 3 / 8 + static_cast<int>((Hash01(k, variant, seed + 1) - 0.5) * h * 0.35);
            img.FillCircle(cx, cy, w / 4 + static_cast<int>(Hash01(k, seed) * 5), Mix(leaf, Rgb(150, 200, 90), Hash01(k, variant) * 0.3));
        }
        // Only broadleaf trees get grain; dead trees and pines stay flat before `Finish`.
        img.Grain(seed + variant, 10);
    }
    Finish(img);
    return img;
}

Image Bush(int variant, uint32_t seed) {
    // Width runs 30..45 and height 22..31, both taken from the variant.
    int w = 30 + variant % 16, h = 22 + variant % 10;
    Image img(w, h, kKeyGreen, kKeyGreen);
    Colour leaf = Mix(Rgb(40, 100, 40), Rgb(80, 130, 50), Hash01(variant, seed));
    // Five leaf ellipses are spaced by (k·(w − 12))/4 with integer division. For w = 30 that puts
    // the centres at x = 6, 10, 15, 19, 24.
    for (int k = 0; k < 5; ++k) img.FillEllipse(6 + k * (w - 12) / 4, h - 9 - static_cast<int>(Hash01(k, variant) * 6), 7, 7, leaf);
    // Variants 1, 5, 9, … get six berries, each kept at least 5 px from the edges.
    if (variant % 4 == 1)
        for (int k = 0; k < 6; ++k)
            img.FillCircle(5 + static_cast<int>(Hash01(k, variant, 3) * (w - 10)), 5 + static_cast<int>(Hash01(k, variant, 4) * (h - 10)), 1, Rgb(230, 60, 70));
    img.Grain(seed + variant, 12);
    Finish(img);
    return img;
}

Image Rock(int variant, uint32_t seed) {
    // Width runs 24..47 and height 16..29.
    int w = 24 + variant % 24, h = 16 + variant % 14;
    Image img(w, h, kKeyGreen, kKeyGreen);
    std::vector<std::pair<double, double>> pts;
    // Nine points go round an ellipse centred at 0.55h, which sets it low in the picture. Each
    // radius is scaled by 0.75 + 0.25·hash, giving a lumpy outline.
    for (int k = 0; k < 9; ++k) {
        double a = k * 2 * M_PI / 9, r = 0.75 + 0.25 * Hash01(k, variant, seed);
        pts.push_back({w / 2.0 + std::cos(a) * (w / 2.0 - 1) * r, h * 0.55 + std::sin(a) * (h * 0.45 - 1) * r});
    }
    Colour stone = Mix(Rgb(110, 108, 104), Rgb(140, 130, 116), Hash01(variant, seed));
    img.FillPolygon(pts, stone);
    img.Grain(seed + variant, 14);
    Finish(img);
    return img;
}

// Three posts stand at x = 2, 16 and 30, with bases at y = 32, 25 and 18, so the fence climbs 7 px
// per post. Each rail is three 1 px lines rising 15 px over 30. `Finish` runs before mirroring, so
// a mirrored fence carries its lighting flipped as well.
Image Fence(int variant, bool mirrored) {
    Image img(34, 34, kKeyGreen, kKeyGreen);
    // Odd variants use brown wood, even variants grey.
    Colour wood = variant % 2 ? Rgb(140, 100, 60) : Rgb(170, 170, 170);
    for (int k = 0; k < 3; ++k) {
        int x = 2 + k * 14, base = 32 - k * 7;
        img.FillRect(x, base - 22, 4, 22, wood);
    }
    for (int rail = 0; rail < 2; ++rail)
        for (int t = 0; t < 3; ++t) img.Line(2, 14 + rail * 8 + t, 32, 14 + rail * 8 + t - 15, Shade(wood, 0.9));
    Finish(img);
    return mirrored ? img.Mirrored() : img;
}

// Only the outline is applied; there is no top-left lighting. `Scenery` calls this only for odd
// variants, so the warm glass colour is the one that appears there.
Image Lamp(int variant) {
    Image img(16, 60, kKeyGreen, kKeyGreen);
    img.FillRect(7, 14, 3, 44, Rgb(50, 50, 56));
    img.FillRect(4, 56, 9, 3, Rgb(50, 50, 56));
    img.FillRect(3, 4, 11, 11, Rgb(40, 40, 46));
    img.FillRect(5, 6, 7, 7, variant % 2 ? Rgb(255, 220, 120) : Rgb(200, 230, 255));
    img.FillPolygon({{2.0, 4.0}, {8.5, 0.0}, {15.0, 4.0}}, Rgb(40, 40, 46));
    img.Outline(kLine);
    return img;
}

Image Sign(int variant) {
    Image img(30, 36, kKeyGreen, kKeyGreen);
    img.FillRect(13, 12, 4, 24, Rgb(110, 76, 44));
    img.FillRect(2, 4, 26, 14, Rgb(170, 124, 70));
    // The two dark strokes stand for writing; their lengths vary with the variant, 16..21 and
    // 12..19 px.
    img.FillRect(4, 8, 16 + variant % 6, 2, Rgb(70, 50, 30));
    img.FillRect(4, 12, 12 + variant % 8, 2, Rgb(70, 50, 30));
    Finish(img);
    return img;
}

// The shape is chosen by kind % 8. The variant only changes the flowers, and the seed only the
// flower positions and the grain.
Image Prop(int kind, int variant, uint32_t seed) {
    Image img(36, 36, kKeyGreen, kKeyGreen);
    switch (kind % 8) {
    case 0:  // barrel
        img.FillEllipse(18, 20, 11, 14, Rgb(130, 84, 44));
        img.FillRect(7, 12, 22, 2, Rgb(70, 70, 76));
        img.FillRect(7, 26, 22, 2, Rgb(70, 70, 76));
        img.FillEllipse(18, 8, 9, 3, Rgb(100, 64, 34));
        break;
    case 1:  // crate
        img.FillRect(6, 10, 24, 22, Rgb(160, 116, 66));
        img.Frame(6, 10, 24, 22, Rgb(100, 70, 40));
        img.Line(6, 10, 29, 31, Rgb(100, 70, 40));
        break;
    case 2:  // flowers
        for (int k = 0; k < 9; ++k) {
            int x = 6 + static_cast<int>(Hash01(k, variant, seed) * 24), y = 12 + static_cast<int>(Hash01(k, variant, seed + 1) * 18);
            img.Line(x, y, x, y + 6, Rgb(60, 120, 50));
            img.FillCircle(x, y, 2, variant % 3 == 0 ? Rgb(240, 80, 90) : variant % 3 == 1 ? Rgb(250, 220, 80) : Rgb(180, 120, 240));
        }
        break;
    case 3:  // well
        img.FillEllipse(18, 26, 14, 7, Rgb(130, 126, 120));
        img.FillEllipse(18, 25, 10, 4, Rgb(30, 60, 100));
        img.FillRect(5, 4, 2, 22, Rgb(100, 70, 40));
        img.FillRect(29, 4, 2, 22, Rgb(100, 70, 40));
        img.FillPolygon({{2.0, 6.0}, {18.0, 0.0}, {34.0, 6.0}}, Rgb(150, 60, 40));
        break;
    case 4:  // statue
        img.FillRect(10, 26, 16, 8, Rgb(150, 150, 150));
        img.FillEllipse(18, 8, 4, 4, Rgb(190, 190, 186));
        img.FillRect(14, 12, 8, 14, Rgb(190, 190, 186));
        break;
    case 5:  // table
        img.FillRect(4, 14, 28, 6, Rgb(140, 96, 56));
        img.FillRect(6, 20, 3, 12, Rgb(110, 76, 44));
        img.FillRect(27, 20, 3, 12, Rgb(110, 76, 44));
        break;
    case 6:  // chest
        img.FillRect(6, 14, 24, 16, Rgb(140, 90, 40));
        img.FillRect(6, 14, 24, 4, Rgb(110, 70, 30));
        img.FillRect(16, 18, 4, 5, Rgb(230, 200, 80));
        break;
    default:  // mushrooms and stumps
        img.FillEllipse(18, 28, 8, 6, Rgb(130, 96, 60));
        img.FillEllipse(12, 18, 6, 4, Rgb(200, 60, 50));
        img.FillRect(11, 21, 3, 6, Rgb(230, 220, 200));
        break;
    }
    // Mixing kind and variant into the grain seed gives props that share a seed different grain.
    img.Grain(seed + kind * 7 + variant, 8);
    Finish(img);
    return img;
}

// s splits into kind = s % 10 and variant = s / 10, with seed 4000 + s. For example, s = 23 gives
// `Bush(2)`. Trees use variant·3 + kind, whose value mod 3 is the kind, so kind 1 always gives
// pines unless the dead rule wins; s = 12 gives `Tree(4)`. Kinds 7..9 call `Prop` with 21 + v, 24
// + v and 27 + v. For example, s = 27 gives `Prop(23)`, and 23 % 8 = 7 selects the mushroom
// branch.
Image Scenery(int s) {
    uint32_t seed = 4000 + s;
    int kind = s % 10, variant = s / 10;
    switch (kind) {
    case 0:
    case 1:
    case 2: return Tree(variant * 3 + kind, seed);
    case 3: return Bush(variant, seed);
    case 4: return Rock(variant, seed);
    case 5: return Fence(variant, variant % 2 == 1);
    case 6: return variant % 2 ? Lamp(variant) : Sign(variant);
    default: return Prop(kind * 3 + variant, variant, seed);
    }
}

// ---- Wall parts -------------------------------------------------------------------------------

enum class WallMaterial { Stone, Brick, Wood, Plaster, Hedge, Dungeon };

constexpr int kWallWidth = 33;   // 32 along the tile edge plus the end column
constexpr int kWallRise = 16;    // how much the base line climbs over the wall's width
constexpr int kWallHeight = 72;  // height of the face

// Returns the colour of one face pixel, with fy counted from the face top. Stone uses 12×9 blocks
// and brick 8×5 blocks. In both, every other row shifts by half a block; pixels on a row or column
// boundary become mortar, and each block gets one colour from `Hash01(row, col, seed)`.
Colour WallTexture(WallMaterial m, int x, int y, uint32_t seed) {
    switch (m) {
    case WallMaterial::Stone: {
        int row = y / 9, col = (x + (row % 2) * 6) / 12;
        bool joint = y % 9 == 0 || (x + (row % 2) * 6) % 12 == 0;
        return joint ? Rgb(70, 68, 66) : Mix(Rgb(128, 124, 118), Rgb(160, 154, 146), Hash01(row, col, seed));
    }
    case WallMaterial::Brick: {
        int row = y / 5, col = (x + (row % 2) * 4) / 8;
        bool joint = y % 5 == 0 || (x + (row % 2) * 4) % 8 == 0;
        return joint ? Rgb(190, 180, 160) : Mix(Rgb(150, 60, 40), Rgb(180, 84, 56), Hash01(row, col, seed));
    }
    case WallMaterial::Wood: return x % 6 == 0 ? Rgb(80, 52, 30) : Mix(Rgb(130, 88, 50), Rgb(160, 112, 64), Fractal(x, y * 0.2, 3, seed));
    case WallMaterial::Plaster: {
        // Plaster gets a timber frame: posts at x < 3 and x > 29, a beam every 30 rows, and a
        // diagonal where y % 30 is within 1 of x. For example, at fy = 45 the diagonal covers x =
        // 14..16.
        bool beam = x < 3 || x > 29 || y % 30 < 3 || std::abs((y % 30) - x) < 2;
        return beam ? Rgb(96, 62, 36) : Mix(Rgb(214, 206, 186), Rgb(236, 230, 214), Hash01(x, y, seed));
    }
    case WallMaterial::Hedge: return Mix(Rgb(30, 80, 30), Rgb(70, 130, 50), Fractal(x, y, 3, seed));
    case WallMaterial::Dungeon: return Mix(Rgb(60, 56, 64), Rgb(90, 86, 96), Fractal(x, y, 4, seed));
    }
    // Reached only for a value outside the listed materials.
    return kWhite;
}

enum class WallFeature { Plain, Window, DoorClosed, DoorOpen, Torch, Banner, Pillar };

/// One frame of a wall part, drawn for the lower-left edge (side 0); side 1 mirrors it.
Image WallFrame(WallMaterial m, WallFeature feature, int frame, uint32_t seed) {
    // The extra kWallRise + 1 rows fit the rightmost column, whose base is at 72 + 32·16/32 = 88.
    Image img(kWallWidth, kWallHeight + kWallRise + 1, kKeyGreen, kKeyGreen);
    for (int x = 0; x < kWallWidth; ++x) {
        // For example, x = 16 gives base 80, so that column's face fills y = 8..80 inclusive.
        int base = kWallHeight + x * kWallRise / 32;  // the base line falls to the right
        for (int y = base - kWallHeight; y <= base; ++y) {
            int fy = y - (base - kWallHeight);  // height within the face, 0 at the top
            Colour c = WallTexture(m, x, fy, seed);
            if (fy < 3) c = Shade(c, 1.25);  // cap stones catch the light
            // Cap rows are brightened to 1.25 first, so after the overall 0.85 they end up near
            // 1.06.
            img.Set(x, y, Shade(c, 0.85));   // side 0 faces away from the light
        }
    }
    // Maps face coordinates to image rows. The face top of column x sits at x·16/32, and the two
    // kWallHeight terms cancel, so the result matches the row used in the fill loop above.
    auto faceY = [](int x, int fy) { return kWallHeight - kWallHeight + fy + x * kWallRise / 32; };
    // Rectangles are filled in face coordinates, so windows and doors shear with the sloping wall.
    auto rect = [&](int x0, int fy0, int w, int h, Colour c) {
        for (int x = x0; x < x0 + w; ++x)
            for (int fy = fy0; fy < fy0 + h; ++fy) img.Set(x, faceY(x, fy), c);
    };
    switch (feature) {
    case WallFeature::Plain: break;
    case WallFeature::Window:
        rect(10, 22, 13, 18, Rgb(60, 44, 30));
        rect(12, 24, 9, 14, Rgb(120, 170, 210));
        rect(16, 24, 1, 14, Rgb(60, 44, 30));
        break;
    case WallFeature::DoorClosed:
        rect(8, 30, 17, 42, Rgb(70, 46, 26));
        rect(10, 32, 13, 40, Rgb(130, 86, 44));
        rect(20, 50, 2, 3, Rgb(230, 200, 80));
        break;
    case WallFeature::DoorOpen:
        rect(8, 30, 17, 42, Rgb(70, 46, 26));
        rect(10, 32, 13, 40, Rgb(20, 16, 14));
        rect(10, 32, 4, 40, Rgb(130, 86, 44));  // the door leaf swung inwards
        break;
    case WallFeature::Torch: {
        rect(15, 30, 3, 10, Rgb(80, 56, 30));
        // Over frames 0..3 this gives 3, 0, 1, 2, so each animation frame gets a different
        // flicker.
        int flicker = (frame * 5 + 3) % 4;
        for (int k = 0; k < 3; ++k) {
            // The middle layer shifts by flicker % 3 − 1, that is −1, 0 or 1. The whole flame
            // rises one row on odd flicker values. Layers sit at fy 22, 25 and 28; the lowest is
            // the palest and only 3 px wide, the other two are 5 px.
            int fx = 16 + (k == 1 ? (flicker % 3) - 1 : 0);
            int fy = 22 + k * 3 - flicker % 2;
            for (int dx = -2 + k / 2; dx <= 2 - k / 2; ++dx) img.Set(fx + dx, faceY(fx + dx, fy), k == 2 ? Rgb(255, 240, 150) : Rgb(255, 150 + 30 * k, 40));
        }
        break;
    }
    case WallFeature::Banner:
        for (int fy = 8; fy < 44; ++fy) {
            // The phase advances a quarter turn per frame, so four frames make one full sway.
            // sin·1.5 rounds to −2..2. The row comes from the unshifted x, so the sway is purely
            // sideways. Rows above 40 form the gold fringe.
            int sway = static_cast<int>(std::round(std::sin(fy * 0.25 + frame * M_PI / 2) * 1.5));
            for (int x = 10; x < 23; ++x) img.Set(x + sway, faceY(x, fy), fy > 40 ? Rgb(230, 200, 80) : Rgb(150, 30, 40));
        }
        break;
    // The pillar covers the left 8 columns over the full face height.
    case WallFeature::Pillar: rect(0, 0, 8, kWallHeight, Rgb(170, 166, 160)); break;
    }
    img.Outline(kLine);
    return img;
}

// The material changes every 60 indices across six materials; r = 130 gives 130 / 60 = 2, Wood.
// The seed depends only on the material, so all parts of one material share their texture.
Image WallPart(int r) {
    WallMaterial m = static_cast<WallMaterial>((r / 60) % 6);
    uint32_t seed = 6000 + static_cast<uint32_t>(m);
    int door = A::DoorState(r);
    // Door states take priority, then animation (odd r gets a banner, even r a torch), then
    // windows, then pillars.
    WallFeature feature = door == 0                  ? WallFeature::DoorClosed
                          : door == 1                ? WallFeature::DoorOpen
                          : A::IsAnimatedWallPart(r) ? (r % 2 ? WallFeature::Banner : WallFeature::Torch)
                          : r % 9 == 4               ? WallFeature::Window
                          : r % 13 == 7              ? WallFeature::Pillar
                                                     : WallFeature::Plain;
    // Animated parts become a strip of four frames, 4 × 33 = 132 px wide.
    int frames = A::IsAnimatedWallPart(r) ? 4 : 1;
    Image strip(kWallWidth * frames, kWallHeight + kWallRise + 1, kKeyGreen, kKeyGreen);
    for (int f = 0; f < frames; ++f) {
        Image frameImg = WallFrame(m, feature, f, seed);
        if (A::WallSide(r) == 1) {
            frameImg = frameImg.Mirrored();
            // Lighting is applied after mirroring, on top of the 0.85 darkening from `WallFrame`.
            frameImg.LightFromTopLeft(0.3);  // side 1 faces the light
        }
        // Frame f is copied into the strip starting at x = 33·f.
        strip.CopyRect(frameImg, 0, 0, kWallWidth, frameImg.Height, kWallWidth * f, 0);
    }
    return strip;
}

}  // namespace

void BuildScenery(ArtContext& ctx) {
    // Indices start at 2, so scenery 0 is stored at index 2.
    for (int s = 0; s < A::kSceneryCount; ++s) ctx.Out.Add(A::kGroupScenery, static_cast<uint16_t>(s + 2), Scenery(s));
}

void BuildWallParts(ArtContext& ctx) {
    // Wall part r is stored at index r + 2, the same offset as scenery.
    for (int r = 0; r < A::kWallPartCount; ++r) ctx.Out.Add(A::kGroupWallParts, static_cast<uint16_t>(r + 2), WallPart(r));
}

}  // namespace gfxgen
