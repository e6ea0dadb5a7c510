#pragma once
// Where the 640 × 480 picture lands in the window, and the way back for the mouse. Presentation
// and mouse input both go through SourceIndex, so a click always lands on the picture pixel drawn
// under the pointer, at any window size and in full screen.
//
// All sizes are the window's pixels (on a scaled desktop, not its points).

#include <cstdint>

#include "platform/platform.h"

namespace Graphics {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

/// How the picture fills the window's client area.
enum class TFit : uint8_t {
    Stretch,  ///< all of it, each direction scaled on its own (a window, however it was sized)
    Aspect,   ///< the largest 4:3 rectangle, centred, with black bars beside or above it
};

struct TViewport {
    int ClientWidth = kPictureWidth;
    int ClientHeight = kPictureHeight;
    /// The part of the client area the picture covers; the rest is black.
    Platform::TRect Picture{0, 0, kPictureWidth, kPictureHeight};
    bool Smooth = false;

    bool operator==(const TViewport&) const = default;
    bool Empty() const { return Picture.Width <= 0 || Picture.Height <= 0; }
};

/// The viewport for a client area. `smooth` asks for the smoothing scaler; it is not used where the
/// picture is a whole multiple of 640 × 480, which nearest-neighbour scaling shows exactly.
TViewport FitPicture(int clientWidth, int clientHeight, TFit fit, bool smooth);

/// The source pixel a destination pixel shows when `sourceSize` pixels are scaled to `destSize`:
/// the one under the destination pixel's centre. For destSize ≥ sourceSize, mapping a source
/// pixel's centre forward and back through this gives the same pixel.
inline int SourceIndex(int destIndex, int sourceSize, int destSize) {
    return static_cast<int>((2 * int64_t{destIndex} + 1) * sourceSize / (2 * int64_t{destSize}));
}

struct TPicturePoint {
    int X = 0;
    int Y = 0;
    /// False for a window pixel beside the picture (in a bar or outside the window); X and Y are
    /// then those of the nearest picture pixel.
    bool Inside = false;
};

/// A window pixel in picture pixels.
TPicturePoint WindowToPicture(const TViewport& viewport, int x, int y);

/// The whole multiple of 640 × 480 a window opens at on a usable desktop area of this many pixels:
/// the largest that covers at most 85 % of the area and leaves room for the window's frame, at
/// least 1.
int WindowScale(int desktopWidth, int desktopHeight);

}  // namespace Graphics
