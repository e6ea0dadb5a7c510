#pragma once
// The screen surface: the one off-screen frame every sprite draws into, and its presentation on the
// window. Pixels are 24-bit BGR rows, bottom-up, stride width * 3, exactly what the platform shows
// without conversion at the surface's own size. At any other destination size our own scaler makes
// 32-bit pixels of the destination size: nearest neighbour, or smoothed (bilinear) when the
// high-quality flag is set.

#include <cstdint>
#include <functional>
#include <string>

#include "library/TPixelSurface.h"
#include "platform/platform.h"

/// What the platform is told about the buffer's layout (a Windows BITMAPINFOHEADER's fields).
struct SurfaceInfo {
    uint32_t HeaderSize = 40;
    int32_t Width = 0;
    int32_t Height = 0;  ///< positive: rows bottom-up
    uint16_t Planes = 1;
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    uint32_t ImageSize = 0;
    int32_t XPelsPerMeter = 3779;
    int32_t YPelsPerMeter = 3779;
    uint32_t ColoursUsed = 0;
    uint32_t ColoursImportant = 0;
};

class ScreenSurface : public TPixelSurface {
public:
    /// Failures up to this count are silent; every later one shows the message box.
    static constexpr uint32_t kSilentFailures = 10;

    ScreenSurface(int16_t width, int16_t height, Platform::TPlatform* owner);
    ~ScreenSurface();
    ScreenSurface(const ScreenSurface&) = delete;
    ScreenSurface& operator=(const ScreenSurface&) = delete;

    /// Re-creates the pixels at the new size, keeping owner and destination position.
    void Resize(int16_t width, int16_t height);
    void SetPresentation(int16_t destWidth, int16_t destHeight, bool highQuality);
    void Clear();
    /// The window's style or the display mode changed: drop what was derived from the window.
    void RefreshDeviceContext();
    /// Shows the frame: unstretched at the surface's own size, otherwise scaled. Returns false
    /// (after counting and reporting) when the platform refused it.
    bool Present();

    /// Scale uses the row-copying and SIMD paths when set; clear it to get the straight
    /// per-pixel loops of ScaleReference, whose output the fast paths reproduce byte for byte.
    static bool UseFastPaths;

    /// Scales the frame to destWidth x destHeight 32-bit top-down pixels (0x00RRGGBB).
    void Scale(uint32_t* out, int destWidth, int destHeight, bool smooth) const;
    void ScaleReference(uint32_t* out, int destWidth, int destHeight, bool smooth) const;

    /// The presentation seam: hands the final pixels to the platform. Tests replace it.
    std::function<bool(const Platform::TPixelView&)> PresentTarget;

    uint32_t ErrorCount = 0;
    int32_t DestX = 0;
    int32_t DestY = 0;
    uint8_t Ready = 0;
    int16_t DestWidth = 0;
    int16_t DestHeight = 0;
    uint8_t HighQuality = 0;
    SurfaceInfo Info;
    Platform::TPlatform* Owner = nullptr;

private:
    void Allocate();
    void ReportFailure();
    void ScaleSmooth(uint32_t* out, int destWidth, int destHeight) const;

    uint32_t* Scaled = nullptr;
    size_t ScaledPixels = 0;
};

/// Creates the screen surface for the window rectangle (left, top, right, bottom) of the owner
/// and a view over all of it. The surface's destination position is (left, top).
SurfaceView* CreateSurfaceView(int left, int top, int right, int bottom,
                               Platform::TPlatform* owner);

/// The client's screen surface and the view every sprite of the client draws into.
extern ScreenSurface* Screen;
extern SurfaceView* ScreenView;
