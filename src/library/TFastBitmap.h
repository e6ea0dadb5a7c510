#pragma once
// TFastBitmap: a 24-bit BMP file image held in memory (screenshots, picture export). Rows are
// bottom-up and padded to a multiple of 4 bytes, as the BMP format wants.

#include <cstdint>
#include <string>
#include <vector>

class TFastBitmap {
public:
    static constexpr int kHeaderSize = 54;

    /// Sizes the image and writes the 54-byte header; pixels start black.
    void SetSize(int16_t width, int16_t height);
    /// Ignored outside 0 <= x < width, 0 <= y < height.
    void SetPixel(int x, int y, uint32_t colour);
    uint32_t GetPixel(int x, int y) const;
    void Fill(uint32_t colour);
    void CopyFrom(const TFastBitmap& other);
    /// Copies a bottom-up, width * 3 stride pixel rectangle of the same size into the image.
    void SetPixelsFrom(const uint8_t* pixels);
    /// Reads an uncompressed 24-bit BMP; false (image unchanged) for anything else.
    bool LoadFromFile(const std::string& fileName);
    bool SaveToFile(const std::string& fileName) const;

    int16_t Width = 0;
    int16_t Height = 0;
    int32_t RowStride = 0;
    bool Ready = false;
    /// The complete BMP file image.
    std::vector<uint8_t> Data;

private:
    uint8_t Scratch[3] = {0, 0, 0};
};
