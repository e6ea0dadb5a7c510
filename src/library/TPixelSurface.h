#pragma once
// Pixel rectangles shared by the whole drawing engine. A pixel is 3 bytes, blue, green, red; rows
// are stored bottom-up with a stride of exactly width * 3, so the row displayed at y = 0 is the
// last one in memory and starts at TopRow = (height - 1) * stride.
//
// A colour value is a 32-bit integer with red in bits 0-7, green in 8-15 and blue in 16-23.

#include <cstddef>
#include <cstdint>

constexpr uint32_t kColourBlack = 0;
constexpr uint32_t kColourRed = 255;
constexpr uint32_t kColourPureGreen = 65280;
constexpr uint32_t kColourWhite = 16777215;

/// Pixel buffers are 64-byte aligned: memcpy between buffers whose alignments differ by a few bytes
/// is several times slower, and whole-frame copies are the hottest path of presentation.
uint8_t* AllocatePixelBuffer(size_t bytes);
void FreePixelBuffer(uint8_t* pixels);

inline void StoreColour(uint8_t* p, uint32_t colour) {
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
}
inline uint32_t LoadColour(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

/// A pixel rectangle that sprites draw into; the screen surface is one.
struct TPixelSurface {
    uint8_t* Pixels = nullptr;
    int16_t Width = 0;
    int16_t Height = 0;
    int32_t Stride = 0;
    int32_t TopRow = 0;

    uint8_t* PixelAt(int x, int y) const { return Pixels + TopRow - y * Stride + x * 3; }
};

/// A rectangle of a surface that sprites address: sprite position (0, 0) is surface pixel (X, Y).
struct SurfaceView {
    TPixelSurface* Surface = nullptr;
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Width = 0;
    int16_t Height = 0;
};
