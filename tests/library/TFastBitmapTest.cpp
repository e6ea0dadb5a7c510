/*
 * Checks that TFastBitmap keeps a complete 24-bit BMP file image in Data. SetSize writes a 54-byte
 * header followed by rows padded to a multiple of four bytes, stored bottom-up. The whole byte
 * vector survives a save and reload unchanged.
 */
#include "library/TFastBitmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {
// Reads a little-endian 32-bit value at byte offset at. The top byte is cast before shifting so
// that it never shifts into an int's sign bit.
uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}
}  // namespace

TEST(TFastBitmap, HeaderUsesThePaddedStride) {
    struct Case {
        int16_t w, h;
        int32_t stride;
    };
    // The stride is 3 × width rounded up to a multiple of 4. Width 3 gives 9 → 12, width 5 gives
    // 15 → 16, and width 640 gives exactly 1920.
    const Case kCases[] = {{3, 2, 12}, {4, 1, 12}, {1, 1, 4}, {640, 480, 1920}, {5, 3, 16}};
    for (const auto& c : kCases) {
        TFastBitmap b;
        b.SetSize(c.w, c.h);
        const uint32_t image = static_cast<uint32_t>(c.stride) * c.h;
        EXPECT_EQ(b.RowStride, c.stride);
        ASSERT_EQ(b.Data.size(), 54 + image);
        EXPECT_EQ(b.Data[0], 'B');
        EXPECT_EQ(b.Data[1], 'M');
        // The fields checked are: file size at offset 2, pixel data offset 54 at 10, info header
        // size 40 at 14, width and height at 18 and 22, one plane, 24 bits per pixel, no
        // compression, and the image size at 34.
        EXPECT_EQ(U32(b.Data, 2), 54 + image);
        EXPECT_EQ(U32(b.Data, 10), 54u);
        EXPECT_EQ(U32(b.Data, 14), 40u);
        EXPECT_EQ(U32(b.Data, 18), static_cast<uint32_t>(c.w));
        EXPECT_EQ(U32(b.Data, 22), static_cast<uint32_t>(c.h));
        EXPECT_EQ(b.Data[26] | b.Data[27] << 8, 1);
        EXPECT_EQ(b.Data[28] | b.Data[29] << 8, 24);
        EXPECT_EQ(U32(b.Data, 30), 0u);
        EXPECT_EQ(U32(b.Data, 34), image);
    }
}

TEST(TFastBitmap, PixelsAreBottomUpAndSurviveAFile) {
    TFastBitmap b;
    b.SetSize(3, 2);
    b.SetPixel(2, 0, 0x332211);   // top row = second row in the file
    b.SetPixel(3, 0, 0xFFFFFF);   // ignored
    b.SetPixel(0, -1, 0xFFFFFF);  // ignored
    // Pixel (2, 0) is in the top row, which is the second stored row, starting 54 + 12 bytes in; x
    // = 2 adds 6 more bytes. Blue 0x33 comes first and red 0x11 last, so red is the colour's low
    // byte.
    EXPECT_EQ(b.Data[54 + 12 + 6], 0x33);
    EXPECT_EQ(b.Data[54 + 12 + 8], 0x11);
    const auto path =
        (std::filesystem::temp_directory_path() / ("fastbitmap-" + std::to_string(getpid()) + ".bmp")).string();
    ASSERT_TRUE(b.SaveToFile(path));
    TFastBitmap c;
    ASSERT_TRUE(c.LoadFromFile(path));
    EXPECT_EQ(c.Data, b.Data);
    EXPECT_EQ(c.GetPixel(2, 0), 0x332211u);
    std::filesystem::remove(path);
    // Once the file has been removed, LoadFromFile reports failure with false.
    EXPECT_FALSE(c.LoadFromFile(path));
}
