/*
 * Draws each pictogram as filled polygons, discs and thick bars into a private square canvas laid
 * out in unit coordinates, then outlines the result and copies it onto the target. DrawIcon
 * creates a Pen the size of the square with its canvas filled with the key colour. The switch adds
 * the shapes of one Icon in the base colour or in a darker or lighter variant of it. Outline then
 * rings every key pixel that borders a shape, and Blit copies only non-key pixels, so the target
 * shows through around the figure.
 */
#include "Icons.h"

#include <cmath>

namespace gfxgen {

namespace {

using Pts = std::vector<std::pair<double, double>>;

/// Draws into a scratch picture at unit coordinates (0..1), then outlines and copies it.
struct Pen {
    // Key-filled, so pixels no shape touches stay transparent when blitted.
    Image Canvas;
    int Size;
    Colour C;
    explicit Pen(int size, Colour c) : Canvas(size, size, kKeyMagenta, kKeyMagenta), Size(size), C(c) {}
    // Maps 0 and 1 to the first and last pixel; in a 32-pixel pen 0.5 becomes 15.5.
    double S(double v) const { return v * (Size - 1); }
    void Poly(Pts pts, Colour c) {
        // The extra 0.5 moves each vertex onto a pixel centre, where FillPolygon samples, so 0.5
        // in a 32-pixel pen lands at 16.
        for (auto& p : pts) p = {S(p.first) + 0.5, S(p.second) + 0.5};
        Canvas.FillPolygon(pts, c);
    }
    void Poly(Pts pts) { Poly(std::move(pts), C); }
    void Disc(double cx, double cy, double r, Colour c) {
        // The centre is rounded and the radius truncated to at least 1 pixel, so very small icons
        // still show a dot.
        Canvas.FillEllipse(static_cast<int>(S(cx) + 0.5), static_cast<int>(S(cy) + 0.5), std::max(1, static_cast<int>(S(r))),
                           std::max(1, static_cast<int>(S(r))), c);
    }
    void Disc(double cx, double cy, double r) { Disc(cx, cy, r, C); }
    void Rect(double x0, double y0, double x1, double y1, Colour c) { Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c); }
    void Rect(double x0, double y0, double x1, double y1) { Rect(x0, y0, x1, y1, C); }
    void Bar(double x0, double y0, double x1, double y1, double w) {
        double dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
        // (nx, ny) is half the width along the segment's normal; adding and subtracting it at both
        // ends gives the four corners of a bar centred on the segment.
        double nx = -dy / l * w / 2, ny = dx / l * w / 2;
        Poly({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}});
    }
};

}  // namespace

void DrawIcon(Image& img, int x, int y, int size, Icon icon, Colour c) {
    Pen p(size, c);
    // dark scales the colour to 55%; light moves it 45% of the way to white.
    Colour dark = Shade(c, 0.55), light = Mix(c, kWhite, 0.45);
    switch (icon) {
    case Icon::Bag:
        p.Disc(0.5, 0.62, 0.3);
        p.Poly({{0.35, 0.15}, {0.65, 0.15}, {0.58, 0.35}, {0.42, 0.35}});
        p.Rect(0.38, 0.3, 0.62, 0.36, dark);
        break;
    case Icon::Book:
        p.Rect(0.18, 0.15, 0.82, 0.85);
        p.Rect(0.25, 0.2, 0.78, 0.8, light);
        // The dark spine is drawn last, over the cover's left edge.
        p.Rect(0.18, 0.15, 0.28, 0.85, dark);
        break;
    case Icon::Star: {
        Pts pts;
        // Ten points alternating between radius 0.45 and 0.2, starting straight up at -90 degrees
        // and stepping 36 degrees.
        for (int k = 0; k < 10; ++k) {
            double a = -M_PI / 2 + k * M_PI / 5, r = k % 2 ? 0.2 : 0.45;
            pts.push_back({0.5 + r * std::cos(a), 0.53 + r * std::sin(a)});
        }
        p.Poly(pts);
        break;
    }
    case Icon::Bubble:
        p.Disc(0.5, 0.42, 0.36);
        p.Poly({{0.3, 0.6}, {0.2, 0.9}, {0.5, 0.7}});
        break;
    case Icon::Person:
        p.Disc(0.5, 0.28, 0.16);
        p.Poly({{0.22, 0.9}, {0.3, 0.5}, {0.7, 0.5}, {0.78, 0.9}});
        break;
    case Icon::Globe:
        p.Disc(0.5, 0.5, 0.4);
        p.Rect(0.12, 0.47, 0.88, 0.53, dark);
        p.Rect(0.47, 0.12, 0.53, 0.88, dark);
        p.Disc(0.38, 0.38, 0.08, light);
        break;
    case Icon::Group:
        // The back figure is drawn first, in dark, so the front figure overlaps it.
        p.Disc(0.3, 0.33, 0.12, dark);
        p.Poly({{0.1, 0.85}, {0.16, 0.52}, {0.44, 0.52}, {0.5, 0.85}}, dark);
        p.Disc(0.62, 0.3, 0.14);
        p.Poly({{0.38, 0.9}, {0.45, 0.5}, {0.8, 0.5}, {0.88, 0.9}});
        break;
    case Icon::Scroll:
        p.Rect(0.25, 0.18, 0.75, 0.82);
        p.Disc(0.25, 0.2, 0.08, dark);
        p.Disc(0.75, 0.8, 0.08, dark);
        for (int k = 0; k < 3; ++k) p.Rect(0.33, 0.32 + k * 0.15, 0.67, 0.36 + k * 0.15, dark);
        break;
    case Icon::Heart:
        p.Disc(0.34, 0.38, 0.18);
        p.Disc(0.66, 0.38, 0.18);
        p.Poly({{0.17, 0.45}, {0.83, 0.45}, {0.5, 0.88}});
        break;
    case Icon::Gear:
        // Eight bars at 45-degree steps make the teeth; the discs drawn afterwards cover their
        // inner ends and add a dark hub.
        for (int k = 0; k < 8; ++k) {
            double a = k * M_PI / 4;
            p.Bar(0.5, 0.5, 0.5 + 0.42 * std::cos(a), 0.5 + 0.42 * std::sin(a), 0.16);
        }
        p.Disc(0.5, 0.5, 0.28);
        p.Disc(0.5, 0.5, 0.1, dark);
        break;
    case Icon::Cross:
        p.Bar(0.2, 0.2, 0.8, 0.8, 0.18);
        p.Bar(0.8, 0.2, 0.2, 0.8, 0.18);
        break;
    case Icon::Plus:
        p.Rect(0.42, 0.15, 0.58, 0.85);
        p.Rect(0.15, 0.42, 0.85, 0.58);
        break;
    case Icon::Minus: p.Rect(0.15, 0.42, 0.85, 0.58); break;
    case Icon::ArrowUp: p.Poly({{0.5, 0.2}, {0.85, 0.72}, {0.15, 0.72}}); break;
    case Icon::ArrowDown: p.Poly({{0.15, 0.28}, {0.85, 0.28}, {0.5, 0.8}}); break;
    case Icon::ArrowLeft: p.Poly({{0.2, 0.5}, {0.72, 0.15}, {0.72, 0.85}}); break;
    case Icon::ArrowRight: p.Poly({{0.28, 0.15}, {0.8, 0.5}, {0.28, 0.85}}); break;
    case Icon::Envelope:
        p.Rect(0.12, 0.25, 0.88, 0.78);
        p.Poly({{0.12, 0.25}, {0.88, 0.25}, {0.5, 0.55}}, dark);
        break;
    case Icon::Trash:
        p.Poly({{0.22, 0.3}, {0.78, 0.3}, {0.7, 0.88}, {0.3, 0.88}});
        p.Rect(0.15, 0.2, 0.85, 0.28, dark);
        p.Rect(0.4, 0.12, 0.6, 0.2, dark);
        break;
    case Icon::Hand:
        p.Rect(0.25, 0.45, 0.75, 0.85);
        // Four fingers 0.125 apart; the outer two (k 0 and 3) start 0.08 lower, so they are
        // shorter.
        for (int k = 0; k < 4; ++k) p.Rect(0.26 + k * 0.125, 0.18 + (k == 0 || k == 3 ? 0.08 : 0), 0.34 + k * 0.125, 0.5);
        break;
    case Icon::Sword:
        p.Bar(0.22, 0.78, 0.8, 0.2, 0.12);
        p.Bar(0.18, 0.58, 0.42, 0.82, 0.1);
        p.Disc(0.16, 0.84, 0.06, dark);
        break;
    case Icon::Shield:
        p.Poly({{0.18, 0.15}, {0.82, 0.15}, {0.8, 0.5}, {0.5, 0.88}, {0.2, 0.5}});
        p.Rect(0.45, 0.2, 0.55, 0.75, dark);
        break;
    case Icon::Coin:
        p.Disc(0.5, 0.5, 0.38);
        p.Disc(0.5, 0.5, 0.26, light);
        p.Rect(0.44, 0.32, 0.56, 0.68, dark);
        break;
    case Icon::Eye:
        p.Poly({{0.1, 0.5}, {0.5, 0.22}, {0.9, 0.5}, {0.5, 0.78}});
        p.Disc(0.5, 0.5, 0.16, dark);
        break;
    case Icon::Flag:
        p.Rect(0.2, 0.12, 0.28, 0.9, dark);
        p.Poly({{0.28, 0.15}, {0.82, 0.3}, {0.28, 0.5}});
        break;
    case Icon::Crown: p.Poly({{0.15, 0.75}, {0.15, 0.3}, {0.33, 0.5}, {0.5, 0.22}, {0.67, 0.5}, {0.85, 0.3}, {0.85, 0.75}}); break;
    case Icon::Skull:
        p.Disc(0.5, 0.42, 0.3);
        p.Rect(0.35, 0.6, 0.65, 0.85);
        p.Disc(0.39, 0.42, 0.08, dark);
        p.Disc(0.61, 0.42, 0.08, dark);
        break;
    case Icon::Note:
        p.Disc(0.35, 0.75, 0.14);
        p.Rect(0.44, 0.18, 0.52, 0.76);
        p.Poly({{0.52, 0.18}, {0.78, 0.3}, {0.52, 0.4}});
        break;
    case Icon::Exclamation:
        p.Rect(0.42, 0.12, 0.58, 0.62);
        p.Disc(0.5, 0.8, 0.09);
        break;
    case Icon::Question:
        // Three bars chain into the hook, above a stem and a dot.
        p.Bar(0.3, 0.3, 0.5, 0.15, 0.14);
        p.Bar(0.5, 0.15, 0.7, 0.32, 0.14);
        p.Bar(0.7, 0.32, 0.5, 0.52, 0.14);
        p.Rect(0.43, 0.5, 0.57, 0.66);
        p.Disc(0.5, 0.82, 0.08);
        break;
    case Icon::Dot: p.Disc(0.5, 0.5, 0.25); break;
    case Icon::Diamond: p.Poly({{0.5, 0.12}, {0.85, 0.5}, {0.5, 0.88}, {0.15, 0.5}}); break;
    case Icon::Moon:
        p.Disc(0.5, 0.5, 0.36);
        // Painting in the canvas key colour erases part of the first disc and leaves a crescent;
        // this works only because Pen fills its canvas with kKeyMagenta.
        p.Disc(0.64, 0.4, 0.3, kKeyMagenta);
        break;
    case Icon::Sun:
        for (int k = 0; k < 8; ++k) {
            double a = k * M_PI / 4;
            p.Bar(0.5, 0.5, 0.5 + 0.44 * std::cos(a), 0.5 + 0.44 * std::sin(a), 0.1);
        }
        p.Disc(0.5, 0.5, 0.24);
        break;
    case Icon::Drop: p.Poly({{0.5, 0.12}, {0.75, 0.55}, {0.68, 0.78}, {0.5, 0.88}, {0.32, 0.78}, {0.25, 0.55}}); break;
    case Icon::Leaf:
        p.Poly({{0.15, 0.85}, {0.2, 0.4}, {0.55, 0.15}, {0.88, 0.12}, {0.8, 0.5}, {0.5, 0.8}});
        // A thin bar along the leaf forms its vein.
        p.Bar(0.15, 0.85, 0.7, 0.3, 0.05);
        break;
    case Icon::Flame:
        p.Poly({{0.5, 0.1}, {0.78, 0.5}, {0.72, 0.8}, {0.5, 0.9}, {0.28, 0.8}, {0.22, 0.55}, {0.38, 0.4}});
        p.Poly({{0.5, 0.45}, {0.62, 0.7}, {0.5, 0.85}, {0.38, 0.7}}, light);
        break;
    case Icon::Bolt: p.Poly({{0.55, 0.08}, {0.25, 0.55}, {0.48, 0.55}, {0.4, 0.92}, {0.75, 0.42}, {0.52, 0.42}}); break;
    case Icon::Anvil: p.Poly({{0.1, 0.3}, {0.9, 0.3}, {0.75, 0.5}, {0.65, 0.5}, {0.7, 0.8}, {0.3, 0.8}, {0.35, 0.5}, {0.25, 0.5}}); break;
    case Icon::Cup:
        p.Poly({{0.2, 0.2}, {0.8, 0.2}, {0.65, 0.55}, {0.35, 0.55}});
        p.Rect(0.45, 0.55, 0.55, 0.75);
        p.Rect(0.3, 0.75, 0.7, 0.85);
        break;
    }
    // Only key pixels beside the shape are recoloured, so the ring lies outside the figure, and
    // nothing is added past the canvas edge.
    p.Canvas.Outline(Rgb(16, 12, 10));
    // Blit skips key pixels, so only the figure and its ring reach img.
    img.Blit(p.Canvas, x, y);
}

}  // namespace gfxgen
