#pragma once
// The screen surface: the one off-screen frame every sprite draws into, and its presentation on the
// window. Pixels are 24-bit BGR rows, bottom-up, stride width * 3. Presenting scales them straight
// into the window's own 32-bit pixels, at the place and size the viewport gives for the window's
// size now (client/graphics/Viewport.h), with black bars around when the picture does not fill it:
// nearest neighbour, or smoothed (bilinear, 6-bit weights) when the high-quality flag asks for it.
// A window whose renderer scales on the graphics card gets the frame at its own size instead, with
// the same place and the same choice of filter.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/graphics/Viewport.h"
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
    /// How the picture fills the window from now on; high quality asks for the smoothing scaler.
    void SetPresentation(Graphics::TFit fit, bool highQuality);
    void Clear();
    /// The window's style or the display mode changed: the next present redraws the whole window.
    void RefreshDeviceContext();
    /// Shows the frame in the window. Returns false (after counting and reporting) when the
    /// platform had no pixels to draw into.
    bool Present();

    /// Scale uses the row-copying and SIMD paths when set; clear it to get the straight
    /// per-pixel loops of ScaleReference, whose output the fast paths reproduce byte for byte.
    static bool UseFastPaths;
    /// The scalers use AVX2 where the processor has it and this is set.
    static bool UseAvx2;
    /// The smoothing scaler uses AVX-512 (with its byte permutes) where the processor has it and
    /// this is set; otherwise AVX2 as above.
    static bool UseAvx512;

    /// Scales the frame to destWidth x destHeight 32-bit top-down pixels (0x00RRGGBB), rows
    /// `pitch` pixels apart.
    void Scale(uint32_t* out, int pitch, int destWidth, int destHeight, bool smooth) const;
    void ScaleReference(uint32_t* out, int pitch, int destWidth, int destHeight, bool smooth) const;

    uint32_t ErrorCount = 0;
    /// Where the last present put the picture in the window, and its size.
    int32_t DestX = 0;
    int32_t DestY = 0;
    uint8_t Ready = 0;
    int16_t DestWidth = 0;
    int16_t DestHeight = 0;
    uint8_t HighQuality = 0;
    Graphics::TFit Fit = Graphics::TFit::Stretch;
    SurfaceInfo Info;
    Platform::TPlatform* Owner = nullptr;

private:
    void Allocate();
    void ReportFailure();
    /// Present through a window that scales frames itself (Platform::TPlatform::ScalesFrames).
    bool PresentScaled();
    void ScaleNearest(uint32_t* out, int pitch, int destWidth, int destHeight) const;
    void ScaleSmooth(uint32_t* out, int pitch, int destWidth, int destHeight) const;
    void ScaleSmoothReference(uint32_t* out, int pitch, int destWidth, int destHeight) const;
    /// The smoothing scaler's vector step that blends destination rows from two rows scaled across.
    using DownRowsFn = void (*)(const int16_t*, const int16_t*, const int*, int, uint32_t*, ptrdiff_t, int);
    struct SmoothTables;
    /// The smoothing scaler over the vector groups [fromGroup, toGroup) of every row, top to bottom,
    /// or over the columns past the last group when the range is empty.
    void SmoothStrip(SmoothTables& t, uint32_t* out, int pitch, int fromGroup, int toGroup, bool stream,
                     DownRowsFn downRows) const;
    /// Builds the shuffle tables of the AVX2 nearest-neighbour rows for a destination width.
    void PrepareShuffle(int destWidth) const;

    /// What the window shows outside the picture is black already unless this changed.
    Graphics::TViewport Shown;
    bool ShownValid = false;
    mutable int ShuffleWidth = 0;
    mutable int ShuffleSource = 0;
    mutable std::vector<int32_t> ShuffleOffsets;
    mutable std::vector<uint8_t> ShuffleMasks;
    /// The smoothing scaler's taps, tables and rows for the last sizes it scaled between.
    mutable std::shared_ptr<SmoothTables> Smooth;
};

/// Creates the screen surface for the window rectangle (left, top, right, bottom) of the owner
/// and a view over all of it. The surface's destination position is (left, top).
SurfaceView* CreateSurfaceView(int left, int top, int right, int bottom, Platform::TPlatform* owner);

/// The client's screen surface and the view every sprite of the client draws into.
extern ScreenSurface* Screen;
extern SurfaceView* ScreenView;
