/*
 * Decides where the fixed-size picture goes in a window's client area and maps window points back
 * to picture pixels. FitPicture either stretches over the whole client or keeps the picture's
 * proportions, centred between bars. It asks for smoothing only when the picture is not a whole
 * multiple of its size. WindowToPicture reads a point through that viewport. WindowScale picks the
 * largest whole multiple that fits the desktop.
 */
#include "client/graphics/Viewport.h"

#include <algorithm>

namespace Graphics {

namespace {

/// Room a window's title bar and borders take beside its client area, in pixels.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 64;

// True only for an exact multiple k >= 1 of both picture sides; a bilinear blend would gain
// nothing there.
bool WholeMultiple(const Platform::TRect& picture) {
    const int k = picture.Width / kPictureWidth;
    return k >= 1 && picture.Width == k * kPictureWidth && picture.Height == k * kPictureHeight;
}

}  // namespace

TViewport FitPicture(int clientWidth, int clientHeight, TFit fit, bool smooth) {
    TViewport v;
    // Negative sizes clamp to 0, which yields an empty picture.
    v.ClientWidth = std::max(clientWidth, 0);
    v.ClientHeight = std::max(clientHeight, 0);
    Platform::TRect& p = v.Picture;
    if (fit == TFit::Stretch) {
        p = {0, 0, v.ClientWidth, v.ClientHeight};
    } else if (int64_t{v.ClientWidth} * kPictureHeight >= int64_t{v.ClientHeight} * kPictureWidth) {
        // Wider than 4:3: bars left and right.
        p.Height = v.ClientHeight;
        // The products above are taken in 64 bits so large clients cannot overflow. A client three
        // picture-widths wide and two picture-heights tall gives a picture twice the picture size,
        // with X at half a picture width. The width rounds down.
        p.Width = static_cast<int>(int64_t{p.Height} * kPictureWidth / kPictureHeight);
    } else {
        p.Width = v.ClientWidth;
        p.Height = static_cast<int>(int64_t{p.Width} * kPictureHeight / kPictureWidth);
    }
    p.X = (v.ClientWidth - p.Width) / 2;
    p.Y = (v.ClientHeight - p.Height) / 2;
    v.Smooth = smooth && !WholeMultiple(p);
    return v;
}

TPicturePoint WindowToPicture(const TViewport& viewport, int x, int y) {
    const Platform::TRect& p = viewport.Picture;
    if (viewport.Empty()) return {};
    const int dx = x - p.X, dy = y - p.Y;
    TPicturePoint point;
    // A point outside the picture is clamped to the nearest edge pixel, with Inside left false.
    point.Inside = dx >= 0 && dx < p.Width && dy >= 0 && dy < p.Height;
    point.X = SourceIndex(std::clamp(dx, 0, p.Width - 1), kPictureWidth, p.Width);
    point.Y = SourceIndex(std::clamp(dy, 0, p.Height - 1), kPictureHeight, p.Height);
    return point;
}

int WindowScale(int desktopWidth, int desktopHeight) {
    const int64_t area = int64_t{desktopWidth} * desktopHeight;
    int k = 1;
    for (int next = 2;; ++next) {
        const int64_t w = int64_t{next} * kPictureWidth, h = int64_t{next} * kPictureHeight;
        // The loop stops at the first multiple whose area exceeds 85% of the desktop's, or whose
        // window, with room for title bar and borders, would not fit. The result is at least 1
        // even when one picture size does not fit.
        if (w * h * 100 > area * 85 || w + kFrameWidth > desktopWidth || h + kFrameHeight > desktopHeight) break;
        k = next;
    }
    return k;
}

}  // namespace Graphics
