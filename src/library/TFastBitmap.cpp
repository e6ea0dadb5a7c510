/*
 * Keeps a complete 24-bit BMP file in one byte vector, with the 54-byte header first and the
 * padded bottom-up rows after it, so saving is a single write of Data. SetSize writes the header
 * and zeroes the pixels, and it must run before any pixel access. LoadFromFile checks a file,
 * sizes the image through SetSize and copies the rows across. The pixel accessors turn a top-down
 * y into an offset in the bottom-up rows.
 */
#include "library/TFastBitmap.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "library/TPixelSurface.h"

namespace {

// Stores little-endian, the byte order of BMP header fields; Get32 reads them back the same way.
void Put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
uint32_t Get32(const uint8_t* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void TFastBitmap::SetSize(int16_t width, int16_t height) {
    Width = width < 0 ? 0 : width;
    Height = height < 0 ? 0 : height;
    // Rows are padded to whole 4-byte words: width 5 gives 15 bytes, rounded to (15 + 3) / 4 * 4 =
    // 16.
    RowStride = (Width * 3 + 3) / 4 * 4;
    const uint32_t imageSize = static_cast<uint32_t>(RowStride) * Height;
    // assign zeroes everything, so header fields that are never written stay 0 and all pixels
    // start black.
    Data.assign(kHeaderSize + imageSize, 0);
    uint8_t* h = Data.data();
    h[0] = 'B';
    h[1] = 'M';
    // Offsets follow the BMP layout: 2 file size, 10 pixel data offset, 14 info header size, 18
    // and 22 width and height (a positive height means bottom-up rows), 26 planes, 28 bits per
    // pixel, 34 image size.
    Put32(h + 2, kHeaderSize + imageSize);
    Put32(h + 10, kHeaderSize);
    Put32(h + 14, 40);
    Put32(h + 18, static_cast<uint32_t>(Width));
    Put32(h + 22, static_cast<uint32_t>(Height));
    h[26] = 1;
    h[28] = 24;
    Put32(h + 34, imageSize);
    Ready = true;
}

void TFastBitmap::SetPixel(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    StoreColour(Scratch, colour);
    // y counts from the top but is stored bottom-up: with Height 4, y = 0 is memory row 3.
    std::memcpy(Data.data() + kHeaderSize + (Height - 1 - y) * RowStride + 3 * x, Scratch, 3);
}

uint32_t TFastBitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    // Outside the image the result is 0, the same value as black.
    return LoadColour(Data.data() + kHeaderSize + (Height - 1 - y) * RowStride + 3 * x);
}

void TFastBitmap::Fill(uint32_t colour) {
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) SetPixel(x, y, colour);
}

void TFastBitmap::CopyFrom(const TFastBitmap& other) {
    Width = other.Width;
    Height = other.Height;
    RowStride = other.RowStride;
    Ready = other.Ready;
    Data = other.Data;
}

void TFastBitmap::SetPixelsFrom(const uint8_t* pixels) {
    // The source rows are unpadded, so only Width * 3 bytes go into each padded row and the
    // padding keeps its zeroes; pixels must hold Width * 3 * Height bytes.
    const int stride = Width * 3;
    for (int row = 0; row < Height; ++row)
        std::memcpy(Data.data() + kHeaderSize + row * RowStride, pixels + row * stride,
                    static_cast<size_t>(stride));
}

bool TFastBitmap::LoadFromFile(const std::string& fileName) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(fileName.c_str(), "rb"));
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // A file shorter than the header, or without the 'BM' signature, is refused.
    if (bytes.size() < kHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t offset = Get32(&bytes[10]);
    const int32_t width = static_cast<int32_t>(Get32(&bytes[18]));
    const int32_t height = static_cast<int32_t>(Get32(&bytes[22]));
    const unsigned bits = bytes[28] | bytes[29] << 8;
    const uint32_t compression = Get32(&bytes[30]);
    // Only uncompressed 24-bit images are accepted, and the size limits keep both dimensions
    // inside the int16_t that SetSize takes.
    if (bits != 24 || compression != 0 || width <= 0 || width > 32767 || height == 0 ||
        height > 32767 || height < -32767)
        return false;
    const int h = height < 0 ? -height : height;
    const uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
    // Every row must lie inside the file: with offset 54, width 5 and 2 rows, at least 54 + 2 * 16
    // = 86 bytes are needed.
    if (offset < 14 || offset + stride * h > bytes.size()) return false;
    // The image is resized only after every check has passed, so a refused file leaves it as it
    // was.
    SetSize(static_cast<int16_t>(width), static_cast<int16_t>(h));
    for (int row = 0; row < h; ++row) {
        // A negative height means top-down rows in the file.
        const int fileRow = height < 0 ? h - 1 - row : row;
        // The file's row padding is dropped; the padding in the image stays zero from SetSize.
        std::memcpy(Data.data() + kHeaderSize + row * RowStride, &bytes[offset + fileRow * stride],
                    static_cast<size_t>(width) * 3);
    }
    return true;
}

bool TFastBitmap::SaveToFile(const std::string& fileName) const {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(fileName.c_str(), "wb"));
    if (!f) return false;
    // Writes the header and rows exactly as they are held; true only when every byte was written.
    return std::fwrite(Data.data(), 1, Data.size(), f.get()) == Data.size();
}
