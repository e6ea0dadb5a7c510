// The resource file writer against the documented layout, read back through TBitStream.

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Noise.h"
#include "Png.h"
#include "ResourceWriter.h"
#include "gfxgen_support.h"
#include "png/RgbPng.h"

using namespace gfxgen;

namespace {

Image Gradient(int w, int h) {
    Image img(w, h, 0, kKeyGreen);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, Rgb(x * 8, y * 8, 40));
    return img;
}

Image Noise(int w, int h) {
    Image img(w, h, 0, Rgb(1, 2, 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, Hash(x, y) & 0xFFFFFF);
    return img;
}

}  // namespace

TEST(GfxgenWriter, PicturesSurviveTheRoundTrip) {
    struct Case {
        uint16_t group, index;
        Image image;
        std::string name;
        bool compress;
        bool expectCompressed;
    };
    // group index picture            name      asked  packed
    const std::vector<Case> cases = {
        {1, 26, Gradient(30, 20), "", true, true},        // packs well
        {26, 7, Gradient(5, 3), "ar8b65", false, false},  // raw on request
        {2, 300, Noise(16, 16), "", true, false},         // noise does not shrink: stored raw
        {3, 65535, Gradient(1, 1), "x", true, false},     // tiny: raw
    };
    ResourceWriter w;
    for (const Case& c : cases) w.Add(c.group, c.index, c.image, c.name, c.compress);
    auto read = ReadResourceFile(w.Build());
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const ReadPicture& p = (*read)[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.Group, c.group);
        EXPECT_EQ(p.Index, c.index);
        EXPECT_EQ(p.Name, c.name);
        EXPECT_EQ(p.Width, c.image.Width);
        EXPECT_EQ(p.Height, c.image.Height);
        EXPECT_EQ(p.Key, c.image.Key);
        EXPECT_EQ(p.Compressed, c.expectCompressed);
        EXPECT_EQ(p.Pixels, c.image.ToBgrBottomUp());
    }
}

TEST(GfxgenWriter, PixelsAreBottomUpBlueGreenRed) {
    Image img(2, 2, 0);
    img.Set(0, 0, Rgb(10, 20, 30));  // top-left
    img.Set(1, 1, Rgb(40, 50, 60));  // bottom-right
    std::vector<uint8_t> bytes = img.ToBgrBottomUp();
    // The bottom row comes first: (0,1) (1,1), then (0,0) (1,0).
    std::vector<uint8_t> expected = {0, 0, 0, 60, 50, 40, 30, 20, 10, 0, 0, 0};
    EXPECT_EQ(bytes, expected);

    // Reading the bytes back gives the picture again, also where width and height differ.
    const Image wide = Noise(5, 3);
    const Image back = Image::FromBgrBottomUp(5, 3, wide.ToBgrBottomUp(), wide.Key);
    EXPECT_EQ(back.Key, wide.Key);
    EXPECT_EQ(back.Pixels, wide.Pixels);
}

TEST(GfxgenWriter, HeaderAndThirtyTwoBitFieldsUseTheBitStreamOrder) {
    ResourceWriter w;
    w.Add(1, 2, Noise(10, 10), "", false);  // 300 raw bytes = 0x0000012C
    std::vector<uint8_t> bytes = w.Build();
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TGFX");
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 1);
    size_t payloadStart = bytes[6] | bytes[7] << 8 | bytes[8] << 16;
    EXPECT_EQ(payloadStart + 300, bytes.size());
    // The stored size is the record's last field: bits 24-31, then 0-7, 8-15, 16-23.
    std::vector<uint8_t> tail(bytes.begin() + payloadStart - 4, bytes.begin() + payloadStart);
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x00, 0x2C, 0x01, 0x00}));
}

TEST(GfxgenWriter, EmptyFileHasNoEntries) {
    auto read = ReadResourceFile(ResourceWriter().Build());
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->empty());
}

TEST(GfxgenWriter, RejectsWhatTheLayoutCannotHold) {
    ResourceWriter w;
    w.Add(4, 2, Gradient(2, 2));
    EXPECT_THROW(w.Add(4, 2, Gradient(3, 3)), std::logic_error);
    EXPECT_NO_THROW(w.Add(4, 3, Gradient(2, 2)));
    w.Add(4, 4, Gradient(2, 2), std::string(256, 'n'));
    EXPECT_THROW(w.Build(), std::runtime_error);
}

// The contact sheets go through the one PNG path: what is read back is the picture, pixel for pixel.
TEST(GfxgenWriter, ContactSheetPngReadsBackPixelForPixel) {
    const Image picture = Noise(37, 23);
    const std::string path = ::testing::TempDir() + "gfxgen-sheet.png";
    WritePng(path, picture);
    TRgbImage read;
    ASSERT_TRUE(ReadRgbPng(path, read));
    std::remove(path.c_str());
    ASSERT_EQ(read.Width, 37);
    ASSERT_EQ(read.Height, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            const uint8_t* p = &read.Rgb[(static_cast<size_t>(y) * 37 + x) * 3];
            ASSERT_EQ(Rgb(p[0], p[1], p[2]), picture.Get(x, y)) << x << ", " << y;
        }
    EXPECT_THROW(WritePng("/nonexistent-folder/sheet.png", picture), std::runtime_error);
}
