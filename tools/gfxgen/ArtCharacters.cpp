// Group 8 (body sheets and faces) and groups 9 and 10 (hair, front and back tables). Worn items
// are in ArtCharactersWorn.cpp; every picture is drawn over the poses of ArtFigure.

#include <cmath>

#include "Art.h"
#include "ArtFigure.h"
#include "Noise.h"
#include "assets/AssetAddresses.h"

namespace gfxgen {

namespace A = assets;

namespace {

// Colours of the shorts for each gender and of the female top. The male top is drawn in kKeyGreen,
// the same colour the cells are created with.
constexpr Colour kShortsMale = Rgb(96, 74, 54), kShortsFemale = Rgb(128, 64, 76), kTopFemale = Rgb(226, 222, 208);

// Draws one body-sheet cell. The cell size comes from the sheet that holds this kind. The body is
// posed for gender, kind and view, drawn in the skin tone with the gender's clothing colours, and
// then outlined by FinishFigure.
Image BodyCell(int gender, int skin, int kind, int view) {
    const A::BodySheet& sheet = A::BodySheetFor(kind);
    Image cell(sheet.CellWidth, sheet.CellHeight, kKeyGreen, kKeyGreen);
    Pen pen(cell, 0, 0);
    Pose pose = MakePose(gender, kind, view);
    DrawBody(pen, pose, SkinTone(skin), gender ? kShortsFemale : kShortsMale, gender ? kTopFemale : kKeyGreen, true);
    FinishFigure(cell, kFigureLine);
    return cell;
}

void BuildBodySheets(ArtContext& ctx) {
    for (const A::BodySheet& sheet : A::kBodySheets) {
        int columns = 4 * sheet.Kinds;
        Image img(columns * sheet.CellWidth, A::kSkinRows * sheet.CellHeight, kKeyGreen, kKeyGreen);
        for (int skin = 0; skin < A::kSkinRows; ++skin)
            for (int gender = 0; gender < 2; ++gender)
                for (int view = 0; view < 2; ++view)
                    for (int k = 0; k < sheet.Kinds; ++k) {
                        int column = (gender * 2 + view) * sheet.Kinds + k;
                        // The pose kind is the sheet's FirstKind plus k, so each sheet covers a
                        // consecutive run of kinds.
                        img.Blit(BodyCell(gender, skin, sheet.FirstKind + k, view), column * sheet.CellWidth, skin * sheet.CellHeight);
                    }
        ctx.Out.Add(A::kGroupBodies, sheet.Index, img);
    }
}

// Eleven expressions, shown while an emote plays: face e mod 11 for emote e.
void DrawExpression(Pen& pen, Point hc, int face, Colour skin) {
    // The eyes sit 2.5 left of and 0.5 right of the head centre on its row, and the mouth three
    // rows below it. Every expression is drawn from these points.
    Colour eye = Rgb(30, 26, 40), mouth = Rgb(120, 40, 40), white = Rgb(250, 250, 250);
    double ex0 = hc.X - 2.5, ex1 = hc.X + 0.5, ey = hc.Y, my = hc.Y + 3;
    auto eyes = [&](Colour c) {
        pen.Dot({ex0, ey}, c);
        pen.Dot({ex1, ey}, c);
    };
    switch (face) {
    case 0:  // smile
        eyes(eye);
        pen.Line({hc.X - 2.5, my - 1}, {hc.X - 1.5, my}, mouth);
        pen.Line({hc.X - 1.5, my}, {hc.X + 0.5, my - 1}, mouth);
        break;
    case 1:  // sad
        eyes(eye);
        pen.Line({hc.X - 2.5, my + 1}, {hc.X - 1, my}, mouth);
        pen.Line({hc.X - 1, my}, {hc.X + 0.5, my + 1}, mouth);
        break;
    case 2:  // angry
        eyes(eye);
        pen.Line({ex0 - 1, ey - 2}, {ex0 + 1, ey - 1}, eye);
        pen.Line({ex1 - 1, ey - 1}, {ex1 + 1, ey - 2}, eye);
        pen.Line({hc.X - 2.5, my}, {hc.X + 0.5, my}, mouth);
        break;
    case 3:  // surprised
        pen.Ellipse({ex0, ey}, 0.8, 0.8, eye);
        pen.Ellipse({ex1, ey}, 0.8, 0.8, eye);
        pen.Ellipse({hc.X - 1, my + 0.5}, 0.9, 1.2, mouth);
        break;
    case 4:  // wink
        pen.Dot({ex0, ey}, eye);
        pen.Line({ex1 - 1, ey}, {ex1 + 1, ey}, eye);
        pen.Line({hc.X - 2.5, my - 1}, {hc.X + 0.5, my}, mouth);
        break;
    case 5:  // in love
        pen.Ellipse({ex0, ey}, 0.9, 0.8, Rgb(230, 40, 80));
        pen.Ellipse({ex1, ey}, 0.9, 0.8, Rgb(230, 40, 80));
        pen.Line({hc.X - 2, my}, {hc.X, my}, mouth);
        break;
    case 6:  // sleepy
        pen.Line({ex0 - 1, ey}, {ex0 + 1, ey}, eye);
        pen.Line({ex1 - 1, ey}, {ex1 + 1, ey}, eye);
        pen.Dot({hc.X - 1, my}, mouth);
        break;
    case 7:  // crying
        eyes(eye);
        pen.Line({ex0, ey + 1}, {ex0, ey + 3}, Rgb(90, 160, 240));
        pen.Line({ex1, ey + 1}, {ex1, ey + 3}, Rgb(90, 160, 240));
        pen.Line({hc.X - 2.5, my + 1}, {hc.X + 0.5, my + 1}, mouth);
        break;
    case 8:  // laughing
        pen.Line({ex0 - 1, ey}, {ex0, ey - 1}, eye);
        pen.Line({ex1, ey - 1}, {ex1 + 1, ey}, eye);
        pen.Polygon({{hc.X - 3, my - 1}, {hc.X + 1, my - 1}, {hc.X - 1, my + 1.5}}, mouth);
        break;
    case 9:  // tongue out
        eyes(eye);
        pen.Line({hc.X - 2.5, my}, {hc.X + 0.5, my}, mouth);
        pen.Ellipse({hc.X - 1, my + 1}, 0.8, 0.8, Rgb(230, 110, 120));
        break;
    // Face 10, and any value above it, gets the blushing face.
    default:  // blushing
        eyes(eye);
        pen.Dot({ex0 - 1, ey + 2}, Mix(skin, Rgb(240, 90, 100), 0.7));
        pen.Dot({ex1 + 1, ey + 2}, Mix(skin, Rgb(240, 90, 100), 0.7));
        pen.Dot({hc.X - 1, my}, mouth);
        break;
    }
    (void)white;
}

// Lays out one image with a row per skin tone. Its columns hold all faces of gender 0 and then all
// faces of gender 1. Each cell is a skin-coloured head ellipse from the frame-0, view-0 pose with
// an expression drawn on it.
void BuildFaces(ArtContext& ctx) {
    Image img(2 * A::kFacesPerGender * A::kFaceWidth, A::kSkinRows * A::kFaceHeight, kKeyGreen, kKeyGreen);
    for (int skin = 0; skin < A::kSkinRows; ++skin)
        for (int gender = 0; gender < 2; ++gender)
            for (int face = 0; face < A::kFacesPerGender; ++face) {
                Image cell(A::kFaceWidth, A::kFaceHeight, kKeyGreen, kKeyGreen);
                // The Face layer offset for frame 0, direction 1 moves the pen so the full-figure
                // pose coordinates land inside the small face cell.
                A::LayerOffset o = A::CharLayerOffset(A::CharLayer::Face, 0, 1, gender);
                Pen pen(cell, o.Dx, o.Dy);
                Pose pose = MakePose(gender, 0, 0);
                Colour skin0 = SkinTone(skin);
                pen.Ellipse(pose.HeadCentre(), pose.HeadRx, pose.HeadRy, skin0);
                DrawExpression(pen, pose.HeadCentre(), face, skin0);
                FinishFigure(cell, kFigureLine);
                img.Blit(cell, (gender * A::kFacesPerGender + face) * A::kFaceWidth, skin * A::kFaceHeight);
            }
    ctx.Out.Add(A::kGroupBodies, A::kFaces.Index, img);
}

// ---- Hair -----------------------------------------------------------------------------------

struct HairStyle {
    double Fringe;  ///< how far the hair reaches down the forehead
    double Side;    ///< how far it reaches down beside and behind the face
    double Length;  ///< rows below the head's bottom the back hair falls (0: none)
    double Volume;  ///< extra width around the head
    int Extra;      ///< 0 none, 1 spikes, 2 ponytail, 3 bun, 4 mohawk, 5 braids, 6 curls
};

// Each gender has 20 styles, and style is taken mod 20, so style 23 uses entry 3. Any non-zero
// gender selects the second row.
HairStyle StyleFor(int gender, int style) {
    static constexpr HairStyle kStyles[2][20] = {
        {
            {2, 5, 0, 1, 0},     {3, 6, 0, 1.2, 0}, {1, 3, 0, 0.6, 0}, {2, 5, 0, 1, 1},   {3, 7, 5, 1.4, 0}, {2, 6, 0, 1, 2},    {1, 4, 0, 0.8, 4},
            {3, 7, 10, 1.5, 0},  {2, 5, 0, 1.6, 6}, {4, 6, 0, 1, 0},   {2, 5, 0, 1, 3},   {1, 4, 0, 1.2, 1}, {3, 8, 14, 1.5, 5}, {2, 6, 3, 1.1, 0},
            {0.5, 2, 0, 0.4, 0}, {3, 7, 8, 1.8, 6}, {2, 5, 0, 1, 2},   {4, 8, 6, 1.3, 0}, {1, 5, 0, 1, 4},   {2, 6, 12, 1.2, 2},
        },
        {
            {3, 8, 12, 1.4, 0}, {3, 8, 18, 1.5, 0}, {2, 7, 0, 1.2, 2},  {3, 6, 0, 1.3, 3},  {4, 8, 8, 1.5, 0},  {2, 7, 16, 1.4, 5}, {3, 6, 4, 1.2, 0},
            {3, 8, 22, 1.6, 0}, {2, 7, 10, 1.8, 6}, {4, 8, 14, 1.3, 2}, {2, 5, 0, 1.1, 0},  {3, 8, 18, 1.4, 5}, {2, 6, 0, 1.2, 3},  {3, 8, 6, 1.6, 6},
            {1, 4, 0, 0.8, 1},  {4, 9, 20, 1.7, 0}, {3, 7, 12, 1.3, 2}, {2, 8, 16, 1.5, 0}, {3, 6, 0, 1.2, 4},  {3, 8, 24, 1.5, 5},
        }};
    return kStyles[gender ? 1 : 0][style % 20];
}

// Front hair: over the head (view 0 leaves the face open); back: the long part hanging down.
Image HairPicture(int gender, int style, int colour, int view, bool back) {
    // The picture starts black. FinishFigure below therefore gets an outline colour kept off
    // black.
    Image img(A::kHairWidth, A::kHairHeight, kBlack, kBlack);
    // View 0 is stored as direction 1 and view 1 as direction 2, the same pairing BuildHair uses.
    A::LayerOffset o = A::CharLayerOffset(A::CharLayer::Hair, 0, view == 0 ? 1 : 2, gender);
    Pen pen(img, o.Dx, o.Dy);
    Pose pose = MakePose(gender, 0, view);
    HairStyle hs = StyleFor(gender, style);
    Colour base = HairColour(colour);
    Point hc = pose.HeadCentre();
    double top = pose.HeadTop;
    // Volume widens the hair ellipse past the head, by the full amount across and 0.8 of it down.
    // For example, Volume 1.5 adds 1.5 to rx and 1.2 to ry.
    double rx = pose.HeadRx + hs.Volume, ry = pose.HeadRy + hs.Volume * 0.8;
    double backSide = view == 0 ? 1 : -1;  // screen side of the back of the head in view 0
    // The back picture gets only hanging hair (when Length > 0), braids and a ponytail. A style
    // with Length 0 and Extra other than 2 leaves it blank apart from finishing.
    if (back) {
        if (hs.Length > 0) {
            double bottom = hc.Y + pose.HeadRy + hs.Length;
            double x0 = view == 0 ? hc.X - 1 : hc.X - rx, x1 = hc.X + rx;
            // The curtain of back hair runs from the head-centre row to Length rows below the head
            // and ends in a point. In view 0 it starts just left of centre instead of at the full
            // width.
            pen.Polygon({{x0, hc.Y}, {x1, hc.Y}, {x1 + 1, bottom - 2}, {(x0 + x1) / 2, bottom}, {x0 - (view == 0 ? 0 : 1), bottom - 2}}, Shade(base, 0.85));
            if (hs.Extra == 5)  // braids
                for (int side = -1; side <= 1; side += 2) pen.Capsule({hc.X + side * 3, hc.Y + 4}, {hc.X + side * 3, bottom + 2}, 1.4, base);
        }
        if (hs.Extra == 2)
            pen.Capsule({hc.X + backSide * (rx - 1) * (view == 0 ? 1 : 0), top + 3}, {hc.X + backSide * (view == 0 ? rx + 1 : 0), hc.Y + 10}, 1.6, base);
    } else {
        // Scans the box around the widened head and keeps only points inside its ellipse. A point
        // is then kept as hair by the view's rule.
        for (int y = static_cast<int>(top - 6); y <= static_cast<int>(hc.Y + ry + 2); ++y)
            for (int x = static_cast<int>(hc.X - rx - 2); x <= static_cast<int>(hc.X + rx + 2); ++x) {
                double u = (x - hc.X) / (rx + 0.5), v = (y - (hc.Y - 0.5)) / (ry + 0.5);
                if (u * u + v * v > 1.0) continue;
                bool hair;
                if (view == 0)
                    hair = y < top + 1 + hs.Fringe || (x > hc.X + 0.5 && y < hc.Y + hs.Side - 2);
                else
                    hair = y < hc.Y + 2 + hs.Side * 0.4;
                if (!hair) continue;
                // Strands: columns alternate in shade, the top catches the light.
                double shade = 0.9 + 0.14 * Hash01(x, style, colour) + (y < top + 2 ? 0.12 : 0);
                pen.Dot({double(x), double(y)}, Shade(base, shade));
            }
        if (view == 1 && hs.Length > 0)  // seen from behind, long hair covers the nape
            pen.Polygon({{hc.X - rx + 0.5, hc.Y}, {hc.X + rx - 0.5, hc.Y}, {hc.X + rx - 1, hc.Y + pose.HeadRy + 2}, {hc.X - rx + 1, hc.Y + pose.HeadRy + 2}},
                        Shade(base, 0.92));
        switch (hs.Extra) {
        case 1:  // spikes
            for (int k = -2; k <= 2; ++k)
                pen.Polygon({{hc.X + k * 2.0 - 1.5, top + 2}, {hc.X + k * 2.0 + 1.5, top + 2}, {hc.X + k * 2.5, top - 4 + std::abs(k)}}, Shade(base, 1.05));
            break;
        case 3:  // bun
            pen.Ellipse({hc.X + backSide * 2 * (view == 0 ? 1 : 0), top - 2}, 3, 2.5, Shade(base, 0.95));
            break;
        case 4:  // mohawk
            pen.Polygon({{hc.X - 4, top + 2}, {hc.X + 4, top + 2}, {hc.X + 2, top - 5}, {hc.X - 2, top - 5}}, Shade(base, 1.08));
            break;
        case 6:  // curls
            for (int k = 0; k < 6; ++k) {
                double a = M_PI + k * M_PI / 5;
                pen.Ellipse({hc.X + std::cos(a) * rx, hc.Y - 1 + std::sin(a) * ry}, 1.6, 1.6, Shade(base, 0.95 + 0.04 * (k % 2)));
            }
            break;
        default: break;
        }
    }
    // Black is this picture's fill, so the outline colour, a darker hair shade, is passed through
    // NotBlack.
    FinishFigure(img, NotBlack(Shade(base, 0.35)));
    // This runs after FinishFigure, so outline pixels that land on the window value are moved off
    // it as well.
    img.Replace(A::kHatHairWindow, A::kHatHairWindow + 1);  // the window value belongs to hats alone
    return img;
}

// For every gender, style, colour and front or back picture, views 0 and 1 are drawn and then
// mirrored to give directions 3 and 4. Each direction goes to its hair index in the gender's
// group. Back pictures sit kBackHairOffset indices after the front ones.
void BuildHair(ArtContext& ctx) {
    for (int gender = 0; gender < 2; ++gender)
        for (int style = 0; style < A::kHairStyles; ++style)
            for (int colour = 0; colour < A::kHairColours; ++colour)
                for (int back = 0; back < 2; ++back) {
                    Image dir1 = HairPicture(gender, style, colour, 0, back);
                    Image dir2 = HairPicture(gender, style, colour, 1, back);
                    // The last two entries are filled once the mirrored images exist. Direction d
                    // reads entry d - 1.
                    const Image* byDirection[4] = {&dir1, &dir2, nullptr, nullptr};
                    Image dir3 = dir1.Mirrored(), dir4 = dir2.Mirrored();
                    byDirection[2] = &dir3;
                    byDirection[3] = &dir4;
                    for (int d = 1; d <= 4; ++d) {
                        int index = A::HairIndex(colour, style, d) + (back ? A::kBackHairOffset : 0);
                        ctx.Out.Add(A::HairGroup(gender), static_cast<uint16_t>(index), *byDirection[d - 1]);
                    }
                }
}

}  // namespace

void BuildWornItems(ArtContext& ctx);

void BuildCharacters(ArtContext& ctx) {
    BuildBodySheets(ctx);
    BuildFaces(ctx);
    BuildHair(ctx);
    BuildWornItems(ctx);
}

}  // namespace gfxgen
