/*
 * Builds small human figures from a pose of joint points. MakePose turns a gender, a body-sheet
 * kind and a view into head, shoulder, hip, hand, ankle, knee and elbow positions inside one sheet
 * cell. Pen rasterises capsules, ellipses, polygons, dots and lines into its Img, shifted by Ox
 * and Oy. DrawBody walks a Pose through Pen in back-to-front order, and FinishFigure lights and
 * outlines the whole image. The skin and hair tables map small option indexes to colours.
 */
#include "ArtFigure.h"

#include <algorithm>
#include <cmath>

#include "assets/AssetAddresses.h"

namespace gfxgen {

namespace A = assets;

Point Lerp(Point a, Point b, double t) { return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}; }
Point Offset(Point a, double dx, double dy) { return {a.X + dx, a.Y + dy}; }

// Head placement comes from kHeadPlaces[kind][view], and shoulders and hips hang below HeadTop.
// The kind switch then replaces the default ankles, hands and weapon angle. Knees and elbows are
// derived last from those end points, so every branch only has to set ankles and hands.
Pose MakePose(int gender, int kind, int view) {
    const A::BodySheet& sheet = A::BodySheetFor(kind);
    Pose p;
    p.Gender = gender;
    p.Kind = kind;
    p.View = view;
    p.CellWidth = sheet.CellWidth;
    p.CellHeight = sheet.CellHeight;
    A::HeadPlace head = A::kHeadPlaces[kind][view];
    // With gender set, the head drops one row, but shoulderY subtracts g again, so shoulders and
    // hips stay put. For example, with head.Top 5, t is 6 and shoulderY is 6+13-1=18, the same as
    // for the other gender.
    int g = gender ? 1 : 0;
    p.HeadX = head.X;
    p.HeadTop = head.Top + g;
    p.HeadRx = gender ? 3.6 : 4;
    // In view 0 the near limbs sit on the +x side; other views mirror them to -x.
    double s = view == 0 ? 1 : -1;  // screen side of the near limbs
    double cx = p.HeadX + (view == 0 ? 1 : 0);
    double t = p.HeadTop, bottom = sheet.CellHeight - 1;
    double shoulderY = t + 13 - g, hipY = t + 28 - g;
    double halfShoulder = gender ? 3.5 : 4.5, halfHip = gender ? 3 : 2.5;
    p.Neck = {p.HeadX + 0.5 * (view == 0 ? 1 : 0), t + 10};
    p.ShoulderNear = {cx + s * halfShoulder, shoulderY};
    p.ShoulderFar = {cx - s * halfShoulder, shoulderY};
    p.HipNear = {cx + s * halfHip, hipY};
    p.HipFar = {cx - s * halfHip, hipY};
    // Defaults: standing, arms hanging, feet apart under the hips.
    Point ankleNear{cx + s * 2, bottom - 2}, ankleFar{cx - s * 2, bottom - 2};
    Point handNear{cx + s * 6, hipY + 2}, handFar{cx - s * 6, hipY + 2};
    double kneeLift = 0;
    p.WeaponAngle = view == 0 ? -2.1 : -1.3;
    switch (kind) {
    case 1:
    case 3: {
        // Kinds 1 and 3 are the same stride with the feet swapped. Kind 1 puts the near ankle at
        // cx-6 and the far one at cx+6. These offsets ignore s, so the stride points the same
        // screen way in every view.
        bool nearAhead = kind == 1;
        double reach = 6;
        ankleNear = {cx + (nearAhead ? -reach : reach), bottom - 2};
        ankleFar = {cx + (nearAhead ? reach : -reach), bottom - 2};
        handNear = {cx + s * 4 + (nearAhead ? 4 : -4), hipY};
        handFar = {cx - s * 4 + (nearAhead ? -4 : 4), hipY};
        break;
    }
    case 2:
    case 4: {
        // Kinds 2 and 4 lift one foot 3 rows, and kneeLift 1 bends both knees further.
        bool nearLifted = kind == 2;
        ankleNear = {cx + s * 1 + (nearLifted ? -2 : 1), bottom - 2 - (nearLifted ? 3 : 0)};
        ankleFar = {cx - s * 1 + (nearLifted ? 1 : -2), bottom - 2 - (nearLifted ? 0 : 3)};
        kneeLift = 1;
        break;
    }
    case 5:
        // Both feet rise to four rows above the default ankle height, with both hands above the
        // head top.
        ankleNear.Y = ankleFar.Y = bottom - 6;
        handNear = {cx + s * 7, t - 1};
        handFar = {cx - s * 7, t - 1};
        p.WeaponAngle = -M_PI / 2;
        break;
    case 6:
        ankleNear = {cx - 5, bottom - 2};
        ankleFar = {cx + 5, bottom - 2};
        handFar = {cx + 5, t + 1};
        handNear = {cx - 6, t + 20};
        p.WeaponAngle = -M_PI / 2 + 0.7;
        break;
    case 7:
        ankleNear = {cx - 6, bottom - 2};
        ankleFar = {cx + 4, bottom - 2};
        handFar = {cx - 10, t + 18};
        handNear = {cx + s * 3 + 2, hipY};
        p.WeaponAngle = M_PI - 0.35;
        break;
    case 8:
        // Kinds 8 and 9 keep the two legs and hands only 1 pixel apart (±s) and move the whole
        // group sideways.
        ankleNear = {cx - 8 + s, bottom - 2};
        ankleFar = {cx - 8 - s, bottom - 2};
        handNear = {cx - 5 + s, hipY - 1};
        handFar = {cx - 5 - s, hipY - 1};
        p.WeaponAngle = -M_PI / 2;
        break;
    case 9:
        ankleNear = {cx + 5 + s, bottom - 1};
        ankleFar = {cx + 5 - s, bottom - 1};
        handNear = {cx - 2 + s, hipY + 3};
        handFar = {cx - 2 - s, hipY + 3};
        p.WeaponAngle = -M_PI / 2;
        break;
    case 10:
        ankleNear = {cx - 4, bottom - 2};
        ankleFar = {cx + 4, bottom - 2};
        handNear = {cx - 11, shoulderY + 2};
        handFar = {cx - 1, shoulderY + 2};
        p.WeaponAngle = M_PI;
        break;
    default: break;
    }
    p.AnkleNear = ankleNear;
    p.AnkleFar = ankleFar;
    // By default the knee is the hip-ankle midpoint nudged left by 1+kneeLift and up by kneeLift.
    // For hip (10,30) and ankle (10,46), the midpoint (10,38) becomes (9,38), or (8,37) when
    // kneeLift is 1.
    auto knee = [&](Point hip, Point ankle) {
        Point k = Lerp(hip, ankle, 0.5);
        if (kind == 8) return Point{ankle.X + 1, hip.Y + 1};             // thighs forward on the seat
        if (kind == 9) return Point{cx - 5 + (hip.X - cx), bottom - 2};  // kneeling
        return Offset(k, -1 - kneeLift, -kneeLift);
    };
    p.KneeNear = knee(p.HipNear, ankleNear);
    p.KneeFar = knee(p.HipFar, ankleFar);
    p.HandNear = handNear;
    p.HandFar = handFar;
    // The elbow is the shoulder-hand midpoint pushed 1 pixel toward the side the hand lies on and
    // half a pixel down, so arms bend rather than run straight.
    auto elbow = [&](Point shoulder, Point hand) {
        Point e = Lerp(shoulder, hand, 0.5);
        return Offset(e, (hand.X < shoulder.X ? 1 : -1) * 1.0, 0.5);
    };
    p.ElbowNear = elbow(p.ShoulderNear, handNear);
    p.ElbowFar = elbow(p.ShoulderFar, handFar);
    return p;
}

// Fills every pixel in the padded bounding box whose integer coordinate lies within r of segment
// a-b. Clamping the projection to [0,1] gives round ends, and a zero-length segment fills a disc
// around a.
void Pen::Capsule(Point a, Point b, double r, Colour c) {
    double len = std::hypot(b.X - a.X, b.Y - a.Y);
    double x0 = std::min(a.X, b.X) - r, x1 = std::max(a.X, b.X) + r;
    double y0 = std::min(a.Y, b.Y) - r, y1 = std::max(a.Y, b.Y) + r;
    for (int y = static_cast<int>(std::floor(y0)); y <= static_cast<int>(std::ceil(y1)); ++y)
        for (int x = static_cast<int>(std::floor(x0)); x <= static_cast<int>(std::ceil(x1)); ++x) {
            double px = x, py = y;
            double vx = b.X - a.X, vy = b.Y - a.Y;
            double tt = len > 0 ? std::clamp(((px - a.X) * vx + (py - a.Y) * vy) / (len * len), 0.0, 1.0) : 0;
            double d = std::hypot(px - (a.X + vx * tt), py - (a.Y + vy * tt));
            // The distance test runs in figure space; Ox and Oy are added only when writing, and
            // the cast truncates rather than rounds.
            if (d <= r) Img.Set(static_cast<int>(x + Ox), static_cast<int>(y + Oy), c);
        }
}

void Pen::Ellipse(Point centre, double rx, double ry, Colour c) {
    for (int y = static_cast<int>(std::floor(centre.Y - ry)); y <= static_cast<int>(std::ceil(centre.Y + ry)); ++y)
        for (int x = static_cast<int>(std::floor(centre.X - rx)); x <= static_cast<int>(std::ceil(centre.X + rx)); ++x) {
            // Half a pixel is added to each radius so thin shapes still cover pixels; rx 1.3 tests
            // against 1.8.
            double u = (x - centre.X) / (rx + 0.5), v = (y - centre.Y) / (ry + 0.5);
            if (u * u + v * v <= 1.0) Img.Set(static_cast<int>(x + Ox), static_cast<int>(y + Oy), c);
        }
}

void Pen::Polygon(std::vector<Point> points, Colour c) {
    std::vector<std::pair<double, double>> pts;
    // Points are shifted by the pen offset plus half a pixel before Image::FillPolygon, unlike
    // Capsule and Ellipse, which test integer coordinates directly.
    for (Point q : points) pts.push_back({q.X + Ox + 0.5, q.Y + Oy + 0.5});
    Img.FillPolygon(pts, c);
}

// Dot and Line round to the nearest pixel, where Capsule and Ellipse truncate.
void Pen::Dot(Point p, Colour c) { Img.Set(static_cast<int>(std::lround(p.X + Ox)), static_cast<int>(std::lround(p.Y + Oy)), c); }

void Pen::Line(Point a, Point b, Colour c) {
    Img.Line(static_cast<int>(std::lround(a.X + Ox)), static_cast<int>(std::lround(a.Y + Oy)), static_cast<int>(std::lround(b.X + Ox)),
             static_cast<int>(std::lround(b.Y + Oy)), c);
}

void FinishFigure(Image& img, Colour outline) {
    // Lighting runs before the outline step on the whole image.
    img.LightFromTopLeft(0.3);
    img.Outline(outline);
}

Colour SkinTone(int skin) {
    static constexpr Colour kSkins[7] = {Rgb(250, 214, 180), Rgb(234, 188, 148), Rgb(206, 150, 104), Rgb(160, 108, 70),
                                         Rgb(110, 72, 46),   Rgb(196, 170, 120), Rgb(170, 180, 196)};
    // Out-of-range indexes clamp to the ends, so -1 gives the first tone and 9 the seventh.
    return kSkins[std::clamp(skin, 0, 6)];
}

// Values outside 0–9 clamp to the nearest end of the table.
Colour HairColour(int colour) {
    // In the order the game names them: brown, green, pink, red, blond, blue, purple, luna, white,
    // black. The creation window's swatches use the same table.
    static constexpr Colour kHair[10] = {Rgb(110, 70, 36),  Rgb(60, 150, 60),  Rgb(236, 130, 180), Rgb(190, 40, 30),   Rgb(236, 206, 110),
                                         Rgb(60, 100, 210), Rgb(130, 60, 170), Rgb(190, 210, 236), Rgb(236, 236, 236), Rgb(34, 30, 34)};
    return kHair[std::clamp(colour, 0, 9)];
}

// Later shapes overwrite earlier ones. Far limbs are drawn first and darkened to 0.82, then torso
// and shorts, near limbs, and the head on top. A top equal to the image key colour means no top is
// drawn.
void DrawBody(Pen& pen, const Pose& p, Colour skin, Colour shorts, Colour top, bool face) {
    Colour far = Shade(skin, 0.82), farShorts = Shade(shorts, 0.82);
    // Far limbs first, then torso, near limbs, head.
    pen.Capsule(p.HipFar, p.KneeFar, 2.0, farShorts);
    pen.Capsule(p.KneeFar, p.AnkleFar, 1.5, far);
    pen.Ellipse(Offset(p.AnkleFar, p.Forward * 1.5, 1), 2.2, 1.2, far);
    pen.Capsule(p.ShoulderFar, p.ElbowFar, 1.5, far);
    pen.Capsule(p.ElbowFar, p.HandFar, 1.3, far);
    pen.Ellipse(p.HandFar, 1.3, 1.3, far);
    Point waistNear = Lerp(p.ShoulderNear, p.HipNear, 0.7), waistFar = Lerp(p.ShoulderFar, p.HipFar, 0.7);
    // The torso is a hexagon from the shoulders (one row up) through waist points 70% of the way
    // to the hips (pulled in 0.4) down to the hips (one row lower).
    pen.Polygon({Offset(p.ShoulderFar, 0, -1), Offset(p.ShoulderNear, 0, -1), Offset(waistNear, -0.4, 0), Offset(p.HipNear, 0, 1), Offset(p.HipFar, 0, 1),
                 Offset(waistFar, 0.4, 0)},
                skin);
    pen.Capsule(p.Neck, Lerp(p.ShoulderNear, p.ShoulderFar, 0.5), 1.6, skin);
    if (top != pen.Img.Key) {
        pen.Polygon({Offset(Lerp(p.ShoulderFar, p.ShoulderNear, 0.1), 0, 2), Offset(Lerp(p.ShoulderFar, p.ShoulderNear, 0.9), 0, 2), Offset(waistNear, 0, 1),
                     Offset(waistFar, 0, 1)},
                    top);
    }
    // The shorts reach from just above the waist to 2 rows below the hips, flaring half a pixel
    // outward, covering the torso's lower edge.
    pen.Polygon({Offset(waistFar, 0, -1), Offset(waistNear, 0, -1), Offset(p.HipNear, 0.5, 2), Offset(p.HipFar, -0.5, 2)}, shorts);
    pen.Capsule(p.HipNear, p.KneeNear, 2.0, shorts);
    pen.Capsule(p.KneeNear, p.AnkleNear, 1.5, skin);
    pen.Ellipse(Offset(p.AnkleNear, p.Forward * 1.5, 1), 2.2, 1.2, skin);
    pen.Capsule(p.ShoulderNear, p.ElbowNear, 1.5, skin);
    pen.Capsule(p.ElbowNear, p.HandNear, 1.3, skin);
    pen.Ellipse(p.HandNear, 1.3, 1.3, skin);
    Point hc = p.HeadCentre();
    pen.Ellipse(hc, p.HeadRx, p.HeadRy, skin);
    // Facial dots are drawn only in view 0 and only when face is set: two eyes 3 pixels apart and
    // a darker skin dot 3 rows lower.
    if (face && p.View == 0) {
        Colour eye = Rgb(30, 26, 40);
        pen.Dot({hc.X - 2.5, hc.Y}, eye);
        pen.Dot({hc.X + 0.5, hc.Y}, eye);
        pen.Dot({hc.X - 1, hc.Y + 3}, Shade(skin, 0.7));
    }
}

}  // namespace gfxgen
