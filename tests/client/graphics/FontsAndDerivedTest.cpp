#include <gtest/gtest.h>

#include <cstring>

#include "client/graphics/DerivedPictures.h"
#include "client/graphics/Fonts.h"
#include "client/graphics/SpriteRegistry.h"
#include "library/TSprite.h"
#include "support/GfxTestFile.h"
#include "support/TestSurface.h"

namespace {

uint32_t PixelOf(TSpriteBitmap* b, int x, int y) {
    b->Lock();
    return LoadColour(b->Pixels + (b->Height - 1 - y) * b->Width * 3 + x * 3);
}

// Font 0 where every glyph is a 2-pixel-high bar: ink (black) in column 0, key colour elsewhere;
// glyph c is c % 4 + 2 pixels wide. Other fonts are 1 x 1.
struct FontFixture {
    FontFixture() {
        std::vector<GfxEntry> entries;
        uint16_t index = 1;
        for (int f = 0; f < FontTable::kFontCount; ++f) {
            for (int c = 32; c < 256; ++c) {
                const int w = f == 0 ? c % 4 + 2 : 1, h = f == 0 ? 2 : 1;
                GfxEntry e = Entry(26, index++, FontTable::kFontNames[f] + std::to_string(c), 0,
                                   static_cast<int16_t>(w), static_cast<int16_t>(h));
                e.Pixels = PicturePixels(w, h, [](int x, int) { return x == 0 ? 0u : kColourPureGreen; });
                entries.push_back(e);
            }
        }
        Registry.Adopt(std::make_unique<GfxFile>(), [&] {
            auto f = std::make_unique<GfxFile>();
            f->OpenStream(StreamOf(WriteGfx(entries)));
            return f;
        }());
        Fonts.Build(Registry.Group(26));
    }
    SpriteRegistry Registry;
    FontTable Fonts;
};

}  // namespace

TEST(Fonts, WidthHeightAndIndependentGlyphs) {
    FontFixture f;
    EXPECT_EQ(f.Fonts.TextWidth(0, "AB"), (65 % 4 + 2) + (66 % 4 + 2));
    EXPECT_EQ(f.Fonts.TextWidth(0, ""), 0);
    EXPECT_EQ(f.Fonts.TextWidth(0, "\t"), 0);  // codes below 32 are empty glyphs
    EXPECT_EQ(f.Fonts.TextWidth(0, "\xE9"), 0xE9 % 4 + 2);
    EXPECT_EQ(f.Fonts.TextHeight(0, "AB"), 2);
    EXPECT_EQ(f.Fonts.TextHeight(5, "AB"), 1);
    EXPECT_EQ(f.Fonts.TextHeight(0, ""), 0);
    EXPECT_EQ(f.Fonts.TextWidth(14, "AB"), 0);
    // A glyph is a copy, not the registry record: unloading the record leaves the glyph alone.
    TSpriteBitmap* record = SpriteRegistry::FindByName(f.Registry.Group(26), "ar8b65");
    TSpriteBitmap* glyph = f.Fonts.Glyph(0, 'A');
    ASSERT_NE(record, glyph);
    glyph->Lock();
    record->Lock();
    record->Unload();
    EXPECT_TRUE(glyph->Loaded);
    EXPECT_EQ(PixelOf(glyph, 0, 0), 0u);
}

TEST(Fonts, DrawTextRecoloursInkAndAdvances) {
    FontFixture f;
    struct Case {
        uint32_t colour;
        uint8_t translucency;
        bool bold;
        uint32_t ink;  // expected at the glyphs' ink columns over a white surface
    };
    // colour  translucency  bold  ink
    const Case kCases[] = {
        {0, 0, false, 0x000000},   {255, 0, false, 0x0000FF}, {kColourWhite, 0, false, 0xFFFFFF},
        {0, 128, false, 0x7F7F7F},  // (0 * 127 + 255 * 128) >> 8
        {255, 0, true, 0x0000FF},
    };
    for (const auto& c : kCases) {
        TestSurface s(20, 4);
        std::memset(s.Bytes.data(), 255, s.Bytes.size());
        if (c.bold)
            f.Fonts.DrawBoldText(&s.View, 3, 1, 0, "AB", c.colour, c.translucency);
        else
            f.Fonts.DrawText(&s.View, 3, 1, 0, "AB", c.colour, c.translucency);
        const int second = 3 + 65 % 4 + 2;  // 'B' starts after the width of 'A'
        for (int x = 0; x < 20; ++x) {
            const bool ink = x == 3 || x == second || (c.bold && (x == 4 || x == second + 1));
            EXPECT_EQ(s.At(x, 1), ink ? c.ink : 0xFFFFFFu) << x;
            EXPECT_EQ(s.At(x, 2), ink ? c.ink : 0xFFFFFFu) << x;
            EXPECT_EQ(s.At(x, 0), 0xFFFFFFu) << x;
        }
    }
    // The glyphs themselves stay black.
    EXPECT_EQ(PixelOf(f.Fonts.Glyph(0, 'A'), 0, 0), 0u);
}

TEST(Fonts, MissingGlyphFailsTheBuild) {
    SpriteRegistry r;
    auto file = std::make_unique<GfxFile>();
    file->OpenStream(StreamOf(WriteGfx({Entry(26, 1, "ar8b32")})));
    r.Adopt(std::move(file), std::make_unique<GfxFile>());
    FontTable fonts;
    try {
        fonts.Build(r.Group(26));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "missing glyph ar8b33");
    }
}

namespace {

// A picture from bytes held by the test, through the generator interface.
std::unique_ptr<TSpriteBitmap> Picture(int w, int h, uint32_t key, const std::function<uint32_t(int, int)>& colour) {
    auto* pixels = new std::vector<uint8_t>(PicturePixels(w, h, colour));
    return std::unique_ptr<TSpriteBitmap>(TSpriteBitmap::MakeGenerated(
        static_cast<int16_t>(w), static_cast<int16_t>(h), key,
        [](TSpriteBitmap* b, void* d) {
            b->AllocatePixels();
            std::memcpy(b->Pixels, static_cast<std::vector<uint8_t>*>(d)->data(), b->UnpackedSize);
        },
        pixels, [](void* d) { delete static_cast<std::vector<uint8_t>*>(d); }));
}

}  // namespace

TEST(DerivedPictures, FitNeverEnlargesAndAveragesWithoutKeyPixels) {
    struct Case {
        int w, h, maxW, maxH, expectW, expectH;
    };
    // source     box        result
    const Case kCases[] = {
        {100, 50, 40, 40, 40, 20},  {100, 50, 200, 200, 100, 50}, {50, 100, 40, 40, 20, 40},
        {100, 50, 100, 10, 20, 10}, {30, 30, 30, 30, 30, 30},     {7, 3, 2, 100, 2, 0},
    };
    for (const auto& c : kCases) {
        auto src = Picture(c.w, c.h, kColourPureGreen, [](int x, int y) { return static_cast<uint32_t>(x + y); });
        std::unique_ptr<TSpriteBitmap> fit(Fit(src.get(), c.maxW, c.maxH));
        if (c.expectH == 0) {
            EXPECT_EQ(fit, nullptr);
            continue;
        }
        ASSERT_NE(fit, nullptr);
        EXPECT_EQ(fit->Width, c.expectW) << c.w << "x" << c.h << " into " << c.maxW << "x" << c.maxH;
        EXPECT_EQ(fit->Height, c.expectH);
        EXPECT_EQ(fit->KeyColour, kColourPureGreen);
    }
    // 4 x 2 into 2 x 1: each destination pixel averages a 2 x 2 block, key pixels left out.
    const uint32_t K = kColourPureGreen;
    const uint32_t pixels[2][4] = {{0x000010, 0x000020, K, K}, {0x100030, K, K, K}};
    auto src = Picture(4, 2, K, [&](int x, int y) { return pixels[y][x]; });
    std::unique_ptr<TSpriteBitmap> fit(Fit(src.get(), 2, 100));
    ASSERT_EQ(fit->Width, 2);
    ASSERT_EQ(fit->Height, 1);
    EXPECT_EQ(PixelOf(fit.get(), 0, 0), 0x050020u);  // (0x10+0x20+0x30)/3 red, 0x10/3 blue
    EXPECT_EQ(PixelOf(fit.get(), 1, 0), K);          // nothing but key: stays transparent
    EXPECT_EQ(Fit(nullptr, 10, 10), nullptr);
}

TEST(DerivedPictures, CropMirrorAndRebuildAfterUnload) {
    auto src = Picture(5, 4, 0x123456, [](int x, int y) { return static_cast<uint32_t>(0x10 * y + x); });
    std::unique_ptr<TSpriteBitmap> crop(Crop(src.get(), 1, 2, 4, 4));
    ASSERT_EQ(crop->Width, 3);
    ASSERT_EQ(crop->Height, 2);
    EXPECT_EQ(crop->KeyColour, 0x123456u);
    EXPECT_EQ(PixelOf(crop.get(), 0, 0), 0x21u);
    EXPECT_EQ(PixelOf(crop.get(), 2, 1), 0x33u);
    crop->Unload();
    src->Unload();
    EXPECT_EQ(PixelOf(crop.get(), 1, 1), 0x32u);  // rebuilt from the reloaded source

    // A rectangle reaching past the source (a smaller picture in the file) is transparent there.
    std::unique_ptr<TSpriteBitmap> over(Crop(src.get(), 3, 3, 7, 5));
    EXPECT_EQ(PixelOf(over.get(), 1, 0), 0x34u);
    EXPECT_EQ(PixelOf(over.get(), 2, 0), 0x123456u);
    EXPECT_EQ(PixelOf(over.get(), 0, 1), 0x123456u);

    std::unique_ptr<TSpriteBitmap> mirror(Mirror(src.get()));
    EXPECT_EQ(PixelOf(mirror.get(), 0, 3), 0x34u);
    EXPECT_EQ(PixelOf(mirror.get(), 4, 0), 0x00u);
    EXPECT_EQ(Mirror(nullptr), nullptr);

    TSprite sprite;
    CropAndAssign(sprite, src.get(), 0, 0, 2, 2);
    EXPECT_TRUE(sprite.Private);
    EXPECT_EQ(sprite.Width, 2);
    EXPECT_EQ(sprite.GetPixel(1, 1), 0x11u);
}

TEST(DerivedPicturesDeathTest, EmptyCropRectangleAsserts) {
    auto src = Picture(5, 4, 0, [](int, int) { return 1u; });
    EXPECT_DEATH(Crop(src.get(), 3, 0, 3, 2), "Assertion failed: Rect.X<Rect.R && Rect.Y<Rect.B, file graphics");
}

TEST(DerivedPictures, NoSourceCutsNothingWhateverTheRectangle) {
    // A picture whose file failed to load reads as 0 wide; rectangles derived from it are empty.
    EXPECT_EQ(Crop(nullptr, 0, 58, 0, 87), nullptr);
}
