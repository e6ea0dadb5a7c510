/*
 * Tests TSprite drawing onto a TestSurface view. The cases cover placement with truncated
 * coordinates, clipping at every edge, key-colour transparency, the Opaque and Translucency modes,
 * and the result codes from Draw. Pixels are either set directly or borrowed from a TSpriteBitmap
 * that the sprite locks while drawing. A randomised test compares the fast paths with the
 * per-pixel loops, chosen by the static TSprite::UseFastPaths. Every test that changes that flag
 * sets it back to true.
 */
#include "library/TSprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "library/TSpriteBitmap.h"
#include "support/TestSurface.h"

namespace {

// Bottom-up pixels of a w x h picture whose pixel (x, y) is colour(x, y).
template <typename F>
std::vector<uint8_t> MakePixels(int w, int h, F colour) {
    // Row y goes to stored row h − 1 − y, so the top row comes last in memory, matching the sprite
    // bitmaps.
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) StoreColour(&p[((h - 1 - y) * w + x) * 3], colour(x, y));
    return p;
}

constexpr uint32_t kKey = kColourPureGreen;

// 4 x 3 picture, distinct colours, with the key at (1, 1) and (3, 0).
uint32_t SmallPicture(int x, int y) {
    if ((x == 1 && y == 1) || (x == 3 && y == 0)) return kKey;
    // Every non-key colour encodes its position, so a misplaced pixel shows up. For example, (2,
    // 1) gives 0x200000 + 0x30 + 0x100 = 0x200130.
    return 0x100000u * (y + 1) + 0x10u * (x + 1) + 0x0100u;
}

}  // namespace

TEST(TSprite, DrawClipsAtEveryEdgeAndSkipsKeyPixels) {
    struct Case {
        double x, y;
    };
    // Positions on an 8 x 6 view: inside, across each edge and corner, fully outside each side.
    const Case kCases[] = {{2, 1},  {-2, 1}, {6, 2},  {3, -2}, {2, 4},     {-3, -2}, {6, 5},
                           {-4, 0}, {8, 0},  {0, -3}, {0, 6},  {-10, -10}, {7, 5},   {-3, 3}};
    auto pixels = MakePixels(4, 3, SmallPicture);
    for (const auto& c : kCases) {
        TestSurface s(8, 6);
        s.Fill(0x123456);
        TSprite sprite(&s.View);
        sprite.SetPixels(pixels.data(), 4, 3, kKey, 0, 0, false);
        // Positions entirely off the view still report kDrawn.
        EXPECT_EQ(sprite.Draw(c.x, c.y), TSprite::kDrawn);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Draw truncates positions to int, so the picture's origin is
                // static_cast<int>(c.x). A surface pixel takes the picture's colour only inside
                // the picture and where the picture is not the key; everywhere else it keeps the
                // fill.
                const int px = x - static_cast<int>(c.x), py = y - static_cast<int>(c.y);
                uint32_t expected = 0x123456;
                if (px >= 0 && px < 4 && py >= 0 && py < 3 && SmallPicture(px, py) != kKey)
                    expected = SmallPicture(px, py);
                ASSERT_EQ(s.At(x, y), expected) << "at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(TSprite, OpaqueCopiesKeyPixelsAndTruncatesTowardZero) {
    auto pixels = MakePixels(4, 3, SmallPicture);
    TestSurface s(8, 6);
    TSprite sprite(&s.View);
    sprite.SetPixels(pixels.data(), 4, 3, kKey, 0, 0, false);
    sprite.Opaque = 1;
    // -0.5 truncates to 0, not -1; -1.5 truncates to -1.
    sprite.Draw(-0.5, -1.5);
    // With origin (0, −1), surface row 0 shows picture row 1. The key at picture (1, 1) is written
    // because Opaque is set.
    EXPECT_EQ(s.At(0, 0), SmallPicture(0, 1));
    EXPECT_EQ(s.At(1, 0), kKey);
    EXPECT_EQ(s.At(3, 1), SmallPicture(3, 2));
    // Column 4 lies past the 4-wide picture, so it keeps the never-filled surface's 0.
    EXPECT_EQ(s.At(4, 0), 0u);
    // The sprite keeps the unrounded position it was drawn at.
    EXPECT_EQ(sprite.X, -0.5);
}

TEST(TSprite, BlendUsesShiftAndLeavesKeyPixels) {
    auto pixels = MakePixels(2, 1, [](int x, int) { return x == 0 ? 0xC8643Cu : kKey; });
    struct Case {
        uint8_t t;
        uint32_t below;
        uint32_t expected;  // at (0, 0); (1, 0) is key and keeps `below`
    };
    // t     below      expected
    const Case kCases[] = {
        {128, 0x000000, (0xC8 * 127 >> 8) << 16 | (0x64 * 127 >> 8) << 8 | (0x3C * 127 >> 8)},
        {255, 0x000000, 0x000000},
        {1, 0xFFFFFF, ((0xC8 * 254 + 255) >> 8) << 16 | ((0x64 * 254 + 255) >> 8) << 8 | ((0x3C * 254 + 255) >> 8)},
        {200, 0x0A141E,
         ((0xC8 * 55 + 0x0A * 200) >> 8) << 16 | ((0x64 * 55 + 0x14 * 200) >> 8) << 8 |
             ((0x3C * 55 + 0x1E * 200) >> 8)},
    };
    // Each blend case runs through both the per-pixel loop and the fast path, and both must give
    // identical bytes.
    for (bool fast : {false, true}) {
        TSprite::UseFastPaths = fast;
        for (const auto& c : kCases) {
            TestSurface s(2, 1);
            s.Fill(c.below);
            TSprite sprite(&s.View);
            sprite.SetPixels(pixels.data(), 2, 1, kKey, 0, 0, false);
            sprite.Translucency = c.t;
            EXPECT_EQ(sprite.Draw(0, 0), TSprite::kDrawn);
            EXPECT_EQ(s.At(0, 0), c.expected) << int(c.t);
            // Key pixels are skipped even when blending, so the below colour stays.
            EXPECT_EQ(s.At(1, 0), c.below) << int(c.t);
        }
    }
    TSprite::UseFastPaths = true;
}

TEST(TSprite, DrawResultCodes) {
    auto pixels = MakePixels(1, 1, [](int, int) { return 0xFFFFFFu; });
    TestSurface s(2, 2);
    TSprite detached;
    detached.SetPixels(pixels.data(), 1, 1, kKey, 0, 0, true);
    // Without a view, Draw returns kNoView even though pixels are set.
    EXPECT_EQ(detached.Draw(0, 0), TSprite::kNoView);
    TSprite empty(&s.View);
    EXPECT_EQ(empty.Draw(0, 0), TSprite::kNoPixels);
    TSprite hidden(&s.View);
    hidden.SetPixels(pixels.data(), 1, 1, kKey, 0, 0, false);
    hidden.Shown = 0;
    EXPECT_EQ(hidden.Draw(1, 1), TSprite::kNotShown);
    // A hidden sprite writes nothing, so the surface keeps its initial 0. Translucency does not
    // change the result code.
    EXPECT_EQ(s.At(1, 1), 0u);
    hidden.Translucency = 10;
    EXPECT_EQ(hidden.Draw(1, 1), TSprite::kNotShown);
}

TEST(TSprite, PixelAccessMirrorCopyRectAndToBitmap) {
    TSprite a;
    a.Allocate(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) a.SetPixel(x, y, 0x010203u * (x + 1) + 0x100000u * y);
    // Colour values keep red in the low byte; memory holds blue, green, red, bottom row first.
    a.SetPixel(0, 0, 0x11, 0x22, 0x33);
    EXPECT_EQ(a.GetPixel(0, 0), 0x332211u);
    EXPECT_EQ(a.Bitmap[a.TopRow + 0], 0x33);
    EXPECT_EQ(a.Bitmap[a.TopRow + 2], 0x11);

    a.MirrorHorizontally();
    // Mirroring reverses each row: (0, 0) moves to (2, 0), and row 1 now starts with what was at
    // (2, 1).
    EXPECT_EQ(a.GetPixel(2, 0), 0x332211u);
    EXPECT_EQ(a.GetPixel(0, 1), 0x010203u * 3 + 0x100000u);
    EXPECT_EQ(a.GetPixel(1, 1), 0x010203u * 2 + 0x100000u);

    TSprite b;
    b.Allocate(4, 4);
    b.SetKeyColour(kKey);
    b.FillWithKeyColour();
    b.CopyRect(a, 1, 2, 3, 4, 1, 0);  // b(1..2, 2..3) = a(1..2, 0..1)
    // Pixels outside the copied rectangle keep the key fill.
    EXPECT_EQ(b.GetPixel(0, 2), kKey);
    EXPECT_EQ(b.GetPixel(1, 2), a.GetPixel(1, 0));
    EXPECT_EQ(b.GetPixel(2, 3), a.GetPixel(2, 1));
    EXPECT_EQ(b.GetPixel(3, 3), kKey);

    TSpriteBitmap* shared = a.ToBitmap();
    // ToBitmap shares a's buffer instead of copying it. It is marked loaded and not FreeOnDestroy,
    // so deleting the bitmap leaves the sprite's pixels intact.
    EXPECT_EQ(shared->Pixels, a.Bitmap);
    EXPECT_TRUE(shared->Loaded);
    EXPECT_FALSE(shared->FreeOnDestroy);
    delete shared;  // must leave a's buffer alone
    EXPECT_EQ(a.GetPixel(2, 0), 0x332211u);
}

TEST(TSprite, BorrowedBitmapIsLockedOnlyDuringDraw) {
    auto pixels = MakePixels(2, 2, [](int x, int y) { return 0x202020u * (x + 2 * y + 1); });
    struct Data {
        std::vector<uint8_t>* pixels;
        int calls = 0;
    } data{&pixels};
    auto generate = [](TSpriteBitmap* b, void* d) {
        auto* data = static_cast<Data*>(d);
        ++data->calls;
        b->AllocatePixels();
        std::memcpy(b->Pixels, data->pixels->data(), b->UnpackedSize);
    };
    std::unique_ptr<TSpriteBitmap> bitmap(TSpriteBitmap::MakeGenerated(2, 2, kKey, generate, &data));
    TestSurface s(4, 4);
    TSprite sprite(&s.View);
    // Attaching the bitmap does not load it; the first Draw does.
    sprite.SetBitmap(bitmap.get(), false);
    EXPECT_FALSE(bitmap->Loaded);
    EXPECT_EQ(sprite.Draw(1, 1), TSprite::kDrawn);
    // The bitmap is still loaded after Draw, and borrowing it did not register the sprite.
    EXPECT_TRUE(bitmap->Loaded);
    EXPECT_FALSE(sprite.Registered);
    // Surface (2, 2) is picture (1, 1) at offset (1, 1): 0x202020 × (1 + 2 + 1).
    EXPECT_EQ(s.At(2, 2), 0x202020u * 4);
    bitmap->Unload();
    s.Fill(0);
    EXPECT_EQ(sprite.Draw(1, 1), TSprite::kDrawn);
    // After Unload, drawing again calls the generator a second time.
    EXPECT_EQ(data.calls, 2);
    EXPECT_EQ(s.At(1, 1), 0x202020u);
    // Writing a pixel makes the sprite's own copy; the shared picture is unchanged.
    sprite.SetPixel(0, 0, 0xABCDEF);
    // Writing a pixel moves the sprite onto a private copy, so Private is set and the bitmap's
    // stored (0, 0), 6 bytes in, keeps its value.
    EXPECT_TRUE(sprite.Private);
    bitmap->Lock();
    EXPECT_EQ(LoadColour(bitmap->Pixels + 6), 0x202020u);  // (0, 0): top row, last in memory
    bitmap->Unlock();
}

TEST(TSpriteDeathTest, NewBitmapOnRegisteredSpriteAsserts) {
    auto pixels = MakePixels(1, 1, [](int, int) { return 1u; });
    TSpriteBitmap bitmap;
    bitmap.Width = bitmap.Height = 1;
    bitmap.UnpackedSize = 3;
    bitmap.Generator = [](TSpriteBitmap* b, void*) {
        b->AllocatePixels();
        std::memset(b->Pixels, 7, 3);
    };
    // Once a sprite is registered, giving it another bitmap trips the !Registered assertion in
    // SetBitmap, and the process dies with that message.
    EXPECT_DEATH(
        {
            TSprite sprite;
            sprite.SetBitmap(&bitmap, false);
            sprite.Register();
            sprite.SetBitmap(&bitmap, false);
        },
        "Assertion failed: !Registered, file TSprite, line");
}

// The fast paths (opaque runs, 16-byte copies, SSE2 blend) against the per-pixel loops.
TEST(TSprite, FastPathsMatchReferenceOnRandomScenes) {
    // The fixed seed makes every picture and scene reproducible, so a failing scene number can be
    // rerun.
    std::mt19937 rng(1234);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    struct Pic {
        std::vector<uint8_t> pixels;
        std::unique_ptr<TSpriteBitmap> bitmap;
    };
    std::vector<Pic> pics(24);
    for (auto& p : pics) {
        const int w = rnd(1, 90), h = rnd(1, 60);
        // A quarter of the pictures use black (0) as the key instead of pure green.
        const uint32_t key = rnd(0, 3) == 0 ? 0u : kKey;
        const int keyShare = rnd(0, 100);
        // Blobby pictures put the key in a regular patch pattern, which gives long runs. The
        // others scatter the key at a random share between 0% and 100%.
        const bool blobby = rnd(0, 1);
        p.pixels = MakePixels(w, h, [&](int x, int y) -> uint32_t {
            if (blobby ? ((x / 7 + y / 5) % 3 == 0) : rnd(0, 99) < keyShare) return key;
            // Near-key colours differ from the key in one byte only.
            if (rnd(0, 9) == 0) return key ^ (0x01u << (8 * rnd(0, 2)));
            return static_cast<uint32_t>(rng()) & 0xFFFFFF;
        });
        p.bitmap.reset(TSpriteBitmap::MakeGenerated(
            static_cast<int16_t>(w), static_cast<int16_t>(h), key,
            [](TSpriteBitmap* b, void* d) {
                b->AllocatePixels();
                std::memcpy(b->Pixels, static_cast<std::vector<uint8_t>*>(d)->data(), b->UnpackedSize);
            },
            &p.pixels));
    }
    for (int scene = 0; scene < 40; ++scene) {
        TestSurface ref(160, 120), fast(160, 120);
        // Both surfaces start from the same random bytes, so any difference comes from drawing
        // alone.
        for (size_t i = 0; i < ref.Bytes.size(); ++i) ref.Bytes[i] = fast.Bytes[i] = rng() & 255;
        struct Op {
            int pic;
            double x, y;
            uint8_t t, opaque;
            bool overrideKey;
        };
        std::vector<Op> ops;
        // Positions range from −10 to 170 and −7 to 130 on a 160 × 120 view, so many draws are
        // clipped. About a third are translucent, a fifth opaque, and a tenth override the key
        // with black.
        for (int i = 0; i < 60; ++i)
            ops.push_back({rnd(0, 23), rnd(-1000, 17000) / 100.0, rnd(-700, 13000) / 100.0,
                           static_cast<uint8_t>(rnd(0, 2) ? 0 : rnd(0, 255)), static_cast<uint8_t>(rnd(0, 4) == 0),
                           rnd(0, 9) == 0});
        // The ops are generated before either replay, so both surfaces get the same sequence; only
        // UseFastPaths differs.
        for (auto* target : {&ref, &fast}) {
            TSprite::UseFastPaths = target == &fast;
            TSprite sprite(&target->View);
            for (const Op& op : ops) {
                sprite.SetBitmap(pics[op.pic].bitmap.get(), false);
                if (op.overrideKey) sprite.SetKeyColour(0x000000);
                sprite.Translucency = op.t;
                sprite.Opaque = op.opaque;
                sprite.Draw(op.x, op.y);
            }
        }
        TSprite::UseFastPaths = true;
        ASSERT_EQ(ref.Bytes, fast.Bytes) << "scene " << scene;
    }
}
