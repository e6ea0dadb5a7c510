/*
 * Keeps the off-screen 24-bit frame and puts it in the window. The constructor and Resize go
 * through Allocate, which sizes the buffer from Width and Height and copies them into Info.
 * Present takes one of two paths. When the owner scales frames itself, PresentScaled hands the raw
 * frame and the viewport to the platform. Otherwise Present locks the window's pixels, draws the
 * bars only when something changed, and scales the picture in. Both paths record where the picture
 * landed; failures go to ReportFailure, which replaces the buffer and counts errors.
 */
#include "client/graphics/ScreenSurface.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

ScreenSurface* Screen = nullptr;
SurfaceView* ScreenView = nullptr;
bool ScreenSurface::UseFastPaths = true;
bool ScreenSurface::UseAvx2 = true;
bool ScreenSurface::UseAvx512 = true;

ScreenSurface::ScreenSurface(int16_t width, int16_t height, Platform::TPlatform* owner) : Owner(owner) {
    Width = width;
    Height = height;
    DestWidth = width;
    DestHeight = height;
    Allocate();
    Ready = 1;
}

ScreenSurface::~ScreenSurface() { FreePixelBuffer(Pixels); }

void ScreenSurface::Allocate() {
    FreePixelBuffer(Pixels);
    // Rows are not padded: width 640 gives a stride of 1920 bytes. TopRow is the offset of the
    // last row in memory, the picture's top since rows are bottom-up (height 480 gives 479 * 1920
    // = 919680).
    Stride = Width * 3;
    TopRow = (Height - 1) * Stride;
    // The spare bytes let the scaler read whole 32-bit words at the last pixel.
    Pixels = AllocatePixelBuffer(static_cast<size_t>(Stride) * Height + 64);
    // Zeroing includes the spare bytes, so a frame shown before any drawing is black.
    std::memset(Pixels, 0, static_cast<size_t>(Stride) * Height + 64);
    Info.Width = Width;
    Info.Height = Height;
}

// Owner and DestX/DestY are kept; the old pixels are lost and the new buffer starts black.
void ScreenSurface::Resize(int16_t width, int16_t height) {
    Width = width;
    Height = height;
    Allocate();
}

void ScreenSurface::SetPresentation(Graphics::TFit fit, bool highQuality) {
    Fit = fit;
    HighQuality = highQuality ? 1 : 0;
}

// Only the rows are cleared; the spare bytes past them keep their value.
void ScreenSurface::Clear() { std::memset(Pixels, 0, static_cast<size_t>(Stride) * Height); }

void ScreenSurface::RefreshDeviceContext() { ShownValid = false; }

namespace {

/// Black everywhere in the frame outside `picture`.
void FillBars(const Platform::TFrameBuffer& frame, const Platform::TRect& picture) {
    // Rows above or below the picture, or every row when it has no width, go fully black. Rows it
    // spans lose only the columns left of X and from X + Width on; the picture's own pixels are
    // left to Scale.
    for (int y = 0; y < frame.Height; ++y) {
        uint32_t* row = frame.Pixels + static_cast<ptrdiff_t>(y) * frame.Pitch;
        if (y < picture.Y || y >= picture.Y + picture.Height || picture.Width <= 0) {
            std::fill(row, row + frame.Width, 0u);
            continue;
        }
        std::fill(row, row + picture.X, 0u);
        std::fill(row + picture.X + picture.Width, row + frame.Width, 0u);
    }
}

}  // namespace

bool ScreenSurface::Present() {
    // A minimised window has no pixels and shows nothing: that is no failure.
    if (Owner && (Owner->ClientWidth() <= 0 || Owner->ClientHeight() <= 0)) return true;
    if (Owner && Owner->ScalesFrames()) return PresentScaled();
    Platform::TFrameBuffer frame;
    if (!Owner || !Owner->LockFrame(frame)) {
        ReportFailure();
        return false;
    }
    // The viewport follows the frame the platform gave, which is the window's size now.
    const Graphics::TViewport viewport = Graphics::FitPicture(frame.Width, frame.Height, Fit, HighQuality != 0);
    // Bars are redrawn only for a new platform buffer, after ShownValid was cleared, or when the
    // viewport moved or resized; otherwise they are still on screen and only the picture is
    // rewritten.
    const bool whole = frame.Fresh || !ShownValid || !(viewport == Shown);
    if (whole) FillBars(frame, viewport.Picture);
    const Platform::TRect& picture = viewport.Picture;
    // Out starts at the picture's top-left pixel, with Pitch counted in 32-bit pixels. An empty
    // viewport scales nothing, but Shown and the destination are still updated.
    if (!viewport.Empty())
        Scale(frame.Pixels + static_cast<ptrdiff_t>(picture.Y) * frame.Pitch + picture.X, frame.Pitch, picture.Width,
              picture.Height, viewport.Smooth);
    Shown = viewport;
    ShownValid = true;
    DestX = picture.X;
    DestY = picture.Y;
    DestWidth = static_cast<int16_t>(picture.Width);
    DestHeight = static_cast<int16_t>(picture.Height);
    // The platform is told the changed region: the whole frame when bars were drawn, else only the
    // picture.
    Owner->UnlockFrame(whole ? Platform::TRect{0, 0, frame.Width, frame.Height} : picture);
    return true;
}

bool ScreenSurface::PresentScaled() {
    // The window's renderer scales the frame itself: the viewport decides place and filter.
    const Graphics::TViewport viewport =
        Graphics::FitPicture(Owner->ClientWidth(), Owner->ClientHeight(), Fit, HighQuality != 0);
    // The frame goes out at its own size and bottom-up layout; the platform does the scaling.
    const Platform::TPixelView frame{Pixels, Width, Height, Stride, Platform::TPixelFormat::BGR24BottomUp};
    if (!Owner->PresentScaled(frame, viewport.Picture, viewport.Smooth)) {
        ReportFailure();
        return false;
    }
    ShownValid = false;  // the software path, should it follow, draws the bars again
    DestX = viewport.Picture.X;
    DestY = viewport.Picture.Y;
    DestWidth = static_cast<int16_t>(viewport.Picture.Width);
    DestHeight = static_cast<int16_t>(viewport.Picture.Height);
    return true;
}

void ScreenSurface::ReportFailure() {
    // errno is read first, since freeing and allocating below may change it.
    const int lastError = errno;
    ShownValid = false;
    ++ErrorCount;
    // A fresh buffer of the same size; its contents are whatever the next frame draws.
    FreePixelBuffer(Pixels);
    // The new buffer is not cleared; only the first spare byte is set.
    Pixels = AllocatePixelBuffer(static_cast<size_t>(Stride) * Height + 64);
    Pixels[static_cast<size_t>(Stride) * Height] = 0;
    // The first kSilentFailures failures are only counted. From the 11th on, each one shows a box,
    // e.g. "...Encountered 11 surface reallocation errors."
    if (ErrorCount > kSilentFailures && Owner) {
        Owner->MessageBox("GetLastError",
                          std::string(std::strerror(lastError)) + "\nEncountered " + std::to_string(ErrorCount) +
                              " surface reallocation errors.",
                          Platform::TMessageIcon::Error);
    }
}

// A rectangle (100, 50, 740, 530) gives a 640 x 480 surface at DestX 100, DestY 50. Both objects
// come from new and nothing here frees them.
SurfaceView* CreateSurfaceView(int left, int top, int right, int bottom, Platform::TPlatform* owner) {
    auto* surface = new ScreenSurface(static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top), owner);
    surface->DestX = left;
    surface->DestY = top;
    auto* view = new SurfaceView();
    view->Surface = surface;
    view->Width = surface->Width;
    view->Height = surface->Height;
    return view;
}
