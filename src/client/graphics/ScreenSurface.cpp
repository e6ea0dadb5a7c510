#include "client/graphics/ScreenSurface.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

ScreenSurface* Screen = nullptr;
SurfaceView* ScreenView = nullptr;

namespace {

/// 0x00RRGGBB from the 3 bytes blue, green, red. Reads one byte past the pixel, which every pixel
/// buffer of the surface has to spare.
inline uint32_t Xrgb(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v & 0xFFFFFF;
}

}  // namespace

ScreenSurface::ScreenSurface(int16_t width, int16_t height, Platform::TPlatform* owner)
    : Owner(owner) {
    Width = width;
    Height = height;
    DestWidth = width;
    DestHeight = height;
    Allocate();
    PresentTarget = [this](const Platform::TPixelView& view) {
        if (!Owner) return false;
        Owner->Present(view);
        return true;
    };
    Ready = 1;
}

ScreenSurface::~ScreenSurface() {
    FreePixelBuffer(Pixels);
    FreePixelBuffer(reinterpret_cast<uint8_t*>(Scaled));
}

void ScreenSurface::Allocate() {
    FreePixelBuffer(Pixels);
    Stride = Width * 3;
    TopRow = (Height - 1) * Stride;
    // The spare bytes let the scaler read whole 32-bit words at the last pixel.
    Pixels = AllocatePixelBuffer(static_cast<size_t>(Stride) * Height + 64);
    std::memset(Pixels, 0, static_cast<size_t>(Stride) * Height + 64);
    Info.Width = Width;
    Info.Height = Height;
}

void ScreenSurface::Resize(int16_t width, int16_t height) {
    Width = width;
    Height = height;
    Allocate();
}

void ScreenSurface::SetPresentation(int16_t destWidth, int16_t destHeight, bool highQuality) {
    DestWidth = destWidth;
    DestHeight = destHeight;
    HighQuality = highQuality ? 1 : 0;
}

void ScreenSurface::Clear() { std::memset(Pixels, 0, static_cast<size_t>(Stride) * Height); }

void ScreenSurface::RefreshDeviceContext() {
    // Our platform keeps no per-window drawing state between presents; only the scaled buffer,
    // sized for the old window, is dropped.
    FreePixelBuffer(reinterpret_cast<uint8_t*>(Scaled));
    Scaled = nullptr;
    ScaledPixels = 0;
}

bool ScreenSurface::Present() {
    bool ok;
    if (DestWidth == Width && DestHeight == Height) {
        ok = PresentTarget({Pixels, Width, Height, Stride, Platform::TPixelFormat::BGR24BottomUp});
    } else if (DestWidth <= 0 || DestHeight <= 0) {
        ok = true;  // a minimised window shows nothing
    } else {
        const size_t need = static_cast<size_t>(DestWidth) * DestHeight;
        if (need != ScaledPixels) {
            FreePixelBuffer(reinterpret_cast<uint8_t*>(Scaled));
            Scaled = reinterpret_cast<uint32_t*>(AllocatePixelBuffer(need * 4));
            ScaledPixels = need;
        }
        Scale(Scaled, DestWidth, DestHeight, HighQuality != 0);
        ok = PresentTarget(
            {Scaled, DestWidth, DestHeight, DestWidth * 4, Platform::TPixelFormat::XRGB32TopDown});
    }
    if (!ok) ReportFailure();
    return ok;
}

void ScreenSurface::ReportFailure() {
    const int lastError = errno;
    ++ErrorCount;
    // A fresh buffer of the same size; its contents are whatever the next frame draws.
    FreePixelBuffer(Pixels);
    Pixels = AllocatePixelBuffer(static_cast<size_t>(Stride) * Height + 64);
    Pixels[static_cast<size_t>(Stride) * Height] = 0;
    if (ErrorCount > kSilentFailures && Owner) {
        Owner->MessageBox("GetLastError",
                          std::string(std::strerror(lastError)) + "\nEncountered " +
                              std::to_string(ErrorCount) + " surface reallocation errors.",
                          Platform::TMessageIcon::Error);
    }
}

void ScreenSurface::Scale(uint32_t* out, int destWidth, int destHeight, bool smooth) const {
    const int w = Width, h = Height;
    if (!smooth) {
        std::vector<uint32_t> columns(static_cast<size_t>(destWidth));
        for (int x = 0; x < destWidth; ++x)
            columns[x] = static_cast<uint32_t>(static_cast<uint64_t>(x) * w / destWidth) * 3;
        int previous = -1;
        for (int y = 0; y < destHeight; ++y) {
            uint32_t* row = out + static_cast<size_t>(y) * destWidth;
            const int sy = static_cast<int>(static_cast<int64_t>(y) * h / destHeight);
            if (sy == previous) {
                std::memcpy(row, row - destWidth, static_cast<size_t>(destWidth) * 4);
                continue;
            }
            previous = sy;
            const uint8_t* src = PixelAt(0, sy);
            for (int x = 0; x < destWidth; ++x) row[x] = Xrgb(src + columns[x]);
        }
        return;
    }
    // Bilinear, 8-bit weights, sampling at pixel centres.
    struct Tap {
        uint32_t Offset0, Offset1, Weight;
    };
    std::vector<Tap> columns(static_cast<size_t>(destWidth));
    for (int x = 0; x < destWidth; ++x) {
        const int64_t pos = std::max<int64_t>(((2 * x + 1) * int64_t{w} * 256) / (2 * destWidth) - 128, 0);
        const int x0 = std::min<int>(static_cast<int>(pos >> 8), w - 1);
        const int x1 = std::min(x0 + 1, w - 1);
        columns[x] = {static_cast<uint32_t>(x0 * 3), static_cast<uint32_t>(x1 * 3),
                      static_cast<uint32_t>(pos & 255)};
    }
    for (int y = 0; y < destHeight; ++y) {
        const int64_t pos = std::max<int64_t>(((2 * y + 1) * int64_t{h} * 256) / (2 * destHeight) - 128, 0);
        const int y0 = std::min<int>(static_cast<int>(pos >> 8), h - 1);
        const int y1 = std::min(y0 + 1, h - 1);
        const uint32_t wy = static_cast<uint32_t>(pos & 255);
        const uint8_t* r0 = PixelAt(0, y0);
        const uint8_t* r1 = PixelAt(0, y1);
        uint32_t* row = out + static_cast<size_t>(y) * destWidth;
        for (int x = 0; x < destWidth; ++x) {
            const Tap& t = columns[x];
            uint32_t v = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t top = r0[t.Offset0 + c] * (256 - t.Weight) + r0[t.Offset1 + c] * t.Weight;
                const uint32_t bottom = r1[t.Offset0 + c] * (256 - t.Weight) + r1[t.Offset1 + c] * t.Weight;
                v |= ((top * (256 - wy) + bottom * wy + 32768) >> 16) << (8 * c);
            }
            row[x] = v;
        }
    }
}

SurfaceView* CreateSurfaceView(int left, int top, int right, int bottom,
                               Platform::TPlatform* owner) {
    auto* surface = new ScreenSurface(static_cast<int16_t>(right - left),
                                      static_cast<int16_t>(bottom - top), owner);
    surface->DestX = left;
    surface->DestY = top;
    auto* view = new SurfaceView();
    view->Surface = surface;
    view->Width = surface->Width;
    view->Height = surface->Height;
    return view;
}
