/*
 * Pixel operations on Image, a row-major array of packed colours in which the colour Key stands
 * for transparent. Blit, Outline and the shading passes treat Key pixels as empty.
 * LightFromTopLeft and Grain never turn a visible pixel into Key. Mix and Shade work per channel,
 * clamping and rounding through Clamp255.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

namespace gfxgen {

namespace {
int Clamp255(double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0) + 0.5); }
}  // namespace

Colour Mix(Colour a, Colour b, double t) {
    // t = 0 gives a and t = 1 gives b; mixing a red of 100 with 200 at t 0.25 gives 125.
    return Rgb(Clamp255(Red(a) + (Red(b) - Red(a)) * t), Clamp255(Green(a) + (Green(b) - Green(a)) * t), Clamp255(Blue(a) + (Blue(b) - Blue(a)) * t));
}

Colour Shade(Colour c, double f) { return Rgb(Clamp255(Red(c) * f), Clamp255(Green(c) * f), Clamp255(Blue(c) * f)); }

Colour NotBlack(Colour c) { return c == 0 ? Rgb(1, 1, 1) : c; }

Image::Image(int width, int height, Colour fill) : Width(width), Height(height), Pixels(static_cast<size_t>(width) * height, fill) {}

void Image::Blend(int x, int y, Colour c, double a) {
    if (!Inside(x, y)) return;
    Colour& p = Pixels[static_cast<size_t>(y) * Width + x];
    p = Mix(p, c, std::clamp(a, 0.0, 1.0));
}

void Image::Fill(Colour c) { std::fill(Pixels.begin(), Pixels.end(), c); }

void Image::FillRect(int x, int y, int w, int h, Colour c) {
    // The rectangle is clipped to the picture; one fully outside, or with non-positive size,
    // writes nothing.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(Width, x + w), y1 = std::min(Height, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) Pixels[static_cast<size_t>(yy) * Width + xx] = c;
}

void Image::Frame(int x, int y, int w, int h, Colour c) {
    FillRect(x, y, w, 1, c);
    FillRect(x, y + h - 1, w, 1, c);
    FillRect(x, y, 1, h, c);
    FillRect(x + w - 1, y, 1, h, c);
}

// Pass t draws a ring inset by t, dark edges after light ones, so the top-right and bottom-left
// corners end up dark.
void Image::Bevel(int x, int y, int w, int h, Colour light, Colour dark, int thickness) {
    for (int t = 0; t < thickness; ++t) {
        FillRect(x + t, y + t, w - 2 * t, 1, light);
        FillRect(x + t, y + t, 1, h - 2 * t, light);
        FillRect(x + t, y + h - 1 - t, w - 2 * t, 1, dark);
        FillRect(x + w - 1 - t, y + t, 1, h - 2 * t, dark);
    }
}

void Image::VerticalGradient(int x, int y, int w, int h, Colour top, Colour bottom) {
    // Row r gets t = r / (h - 1), so the last row is exactly bottom; a one-row gradient uses top.
    for (int r = 0; r < h; ++r) FillRect(x, y + r, w, 1, Mix(top, bottom, h > 1 ? double(r) / (h - 1) : 0));
}

void Image::Line(int x0, int y0, int x1, int y1, Colour c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Image::FillEllipse(int cx, int cy, int rx, int ry, Colour c) {
    if (rx <= 0 || ry <= 0) {
        Set(cx, cy, c);
        return;
    }
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x) {
            // Dividing by r*r + r lets the edge reach about r + 0.5, which gives rounder shapes:
            // with rx = ry = 2, (2, 1) scores 5/6 and is filled, (2, 2) scores 8/6 and is not.
            double v = double(x * x) / (rx * rx + rx) + double(y * y) / (ry * ry + ry);
            if (v <= 1.0) Set(cx + x, cy + y, c);
        }
}

void Image::FillPolygon(const std::vector<std::pair<double, double>>& points, Colour c) {
    if (points.size() < 3) return;
    double minY = points[0].second, maxY = minY;
    for (auto& p : points) {
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(Height - 1, static_cast<int>(std::ceil(maxY)));
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        double sy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            auto [ax, ay] = points[i];
            auto [bx, by] = points[(i + 1) % points.size()];
            // The half-open test counts an edge only while sy lies in [lower y, upper y), so a
            // shared vertex is crossed once and horizontal edges never count.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Crossings pair up even-odd, and ceil(x - 0.5) picks the first pixel whose centre is
            // at or right of a crossing: crossings 2.3 and 5.7 fill x = 2..5.
            int xa = static_cast<int>(std::ceil(xs[i] - 0.5)), xb = static_cast<int>(std::ceil(xs[i + 1] - 0.5));
            for (int x = xa; x < xb; ++x) Set(x, y, c);
        }
    }
}

void Image::Blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.Height; ++sy)
        for (int sx = 0; sx < src.Width; ++sx) {
            Colour c = src.Get(sx, sy);
            if (c != src.Key) Set(x + sx, y + sy, c);
        }
}

void Image::CopyRect(const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (src.Inside(sx + c, sy + r)) Set(dx + c, dy + r, src.Get(sx + c, sy + r));
}

void Image::Outline(Colour c) {
    // Edges are read from the unchanged pixels and written to a copy, so new outline pixels do not
    // spread within a call; neighbours already of colour c don't count, so a second call adds
    // nothing.
    std::vector<Colour> out = Pixels;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            if (Get(x, y) != Key) continue;
            bool edge = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                if (Inside(nx, ny) && Get(nx, ny) != Key && Get(nx, ny) != c) edge = true;
            }
            if (edge) out[static_cast<size_t>(y) * Width + x] = c;
        }
    Pixels = std::move(out);
}

void Image::LightFromTopLeft(double strength) {
    // t stays below 1, so the top-left pixel is scaled by 1 + strength/2 and the far corner by
    // nearly 1 - strength/2, e.g. 1.2 and 0.8 for strength 0.4.
    double span = std::max(1, Width + Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            Colour& p = Pixels[static_cast<size_t>(y) * Width + x];
            if (p == Key) continue;
            double t = (x + y) / span;
            Colour shaded = Shade(p, 1.0 + strength * (0.5 - t));
            // A shaded result equal to Key would make the pixel transparent, so it keeps its
            // colour.
            p = shaded == Key ? p : shaded;
        }
}

void Image::Grain(uint32_t seed, int amount) {
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            Colour& p = Pixels[static_cast<size_t>(y) * Width + x];
            if (p == Key) continue;
            // Hash makes the offset repeatable for the same position and seed; d lies in
            // -amount..amount, so amount 3 gives one of seven values.
            int d = static_cast<int>(Hash(x, y, seed) % (2 * amount + 1)) - amount;
            Colour g = Rgb(std::clamp(Red(p) + d, 0, 255), std::clamp(Green(p) + d, 0, 255), std::clamp(Blue(p) + d, 0, 255));
            if (g != Key) p = g;
        }
}

void Image::Replace(Colour from, Colour to) { std::replace(Pixels.begin(), Pixels.end(), from, to); }

void Image::KeyOut(Colour bg, int tolerance) {
    // Each channel is tested on its own, so the match is a cube around bg, not a distance.
    for (Colour& p : Pixels)
        if (std::abs(Red(p) - Red(bg)) <= tolerance && std::abs(Green(p) - Green(bg)) <= tolerance && std::abs(Blue(p) - Blue(bg)) <= tolerance) p = Key;
}

Image Image::Mirrored() const {
    Image m(Width, Height, 0, Key);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) m.Pixels[static_cast<size_t>(y) * Width + x] = Get(Width - 1 - x, y);
    return m;
}

Image Image::Crop(int x, int y, int w, int h) const {
    // Starts as all Key, so any part of the rectangle outside this picture comes out transparent.
    Image c(w, h, Key, Key);
    c.CopyRect(*this, x, y, w, h, 0, 0);
    return c;
}

// Three bytes per pixel, blue first and bottom row first, with no row padding; FromBgrBottomUp
// reverses it and needs width*height*3 bytes.
std::vector<uint8_t> Image::ToBgrBottomUp() const {
    std::vector<uint8_t> out(static_cast<size_t>(Width) * Height * 3);
    size_t o = 0;
    for (int y = Height - 1; y >= 0; --y)
        for (int x = 0; x < Width; ++x) {
            Colour c = Get(x, y);
            out[o++] = static_cast<uint8_t>(Blue(c));
            out[o++] = static_cast<uint8_t>(Green(c));
            out[o++] = static_cast<uint8_t>(Red(c));
        }
    return out;
}

Image Image::FromBgrBottomUp(int width, int height, const std::vector<uint8_t>& bgr, Colour key) {
    Image img(width, height, kBlack, key);
    size_t o = 0;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x, o += 3) img.Pixels[static_cast<size_t>(y) * width + x] = Rgb(bgr[o + 2], bgr[o + 1], bgr[o]);
    return img;
}

}  // namespace gfxgen
