#include "client/graphics/ScreenSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/headless/THeadlessPlatform.h"

namespace {

// A 640 x 480 frame with a recognisable pattern: a 2 x 2 checker of red and blue in the top-left
// corner, a white pixel at the bottom-right, black elsewhere.
struct Frame {
    Frame() : View(CreateSurfaceView(0, 0, 640, 480, &Host)) {
        Surface = static_cast<ScreenSurface*>(View->Surface);
        StoreColour(Surface->PixelAt(0, 0), 0x0000FF);
        StoreColour(Surface->PixelAt(1, 0), 0xFF0000);
        StoreColour(Surface->PixelAt(0, 1), 0xFF0000);
        StoreColour(Surface->PixelAt(1, 1), 0x0000FF);
        StoreColour(Surface->PixelAt(639, 479), 0xFFFFFF);
    }
    ~Frame() {
        delete Surface;
        delete View;
    }
    Platform::THeadlessPlatform Host;
    SurfaceView* View;
    ScreenSurface* Surface;
};

}  // namespace

TEST(ScreenSurface, ViewAndSurfaceLayout) {
    Platform::THeadlessPlatform host;
    SurfaceView* view = CreateSurfaceView(10, 20, 650, 500, &host);
    auto* s = static_cast<ScreenSurface*>(view->Surface);
    EXPECT_EQ(view->X, 0);
    EXPECT_EQ(view->Width, 640);
    EXPECT_EQ(view->Height, 480);
    EXPECT_EQ(s->DestX, 10);
    EXPECT_EQ(s->DestY, 20);
    EXPECT_EQ(s->Stride, 1920);
    EXPECT_EQ(s->TopRow, 479 * 1920);
    EXPECT_EQ(s->DestWidth, 640);
    EXPECT_EQ(s->Info.HeaderSize, 40u);
    EXPECT_EQ(s->Info.Height, 480);
    EXPECT_EQ(s->Info.BitCount, 24);
    EXPECT_EQ(s->Info.XPelsPerMeter, 3779);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s->Pixels) % 64, 0u);
    s->Resize(320, 200);
    EXPECT_EQ(s->TopRow, 199 * 960);
    EXPECT_EQ(s->DestX, 10);
    delete s;
    delete view;
}

TEST(ScreenSurface, PresentsUnstretchedOrScaled) {
    struct Case {
        int w, h;
        bool smooth;
    };
    const Case kCases[] = {{640, 480, false}, {640, 480, true}, {1280, 960, false}, {1280, 960, true},
                           {800, 600, false}, {320, 240, false}};
    for (const auto& c : kCases) {
        Frame f;
        f.Surface->SetPresentation(static_cast<int16_t>(c.w), static_cast<int16_t>(c.h), c.smooth);
        ASSERT_TRUE(f.Surface->Present());
        ASSERT_EQ(f.Host.FrameWidth, c.w);
        ASSERT_EQ(f.Host.FrameHeight, c.h);
        const auto& h = f.Host;
        if (c.w == 640) {
            EXPECT_EQ(h.FramePixel(0, 0), 0xFF0000u);  // the platform's 0x00RRGGBB: red
            EXPECT_EQ(h.FramePixel(1, 0), 0x0000FFu);
            EXPECT_EQ(h.FramePixel(639, 479), 0xFFFFFFu);
        } else if (c.w == 1280 && !c.smooth) {
            // Every source pixel becomes a 2 x 2 block.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(h.FramePixel(x, y), ((x / 2 + y / 2) % 2) ? 0x0000FFu : 0xFF0000u);
            EXPECT_EQ(h.FramePixel(1279, 959), 0xFFFFFFu);
            EXPECT_EQ(h.FramePixel(1277, 959), 0u);
        } else if (c.w == 1280) {
            // Smoothing mixes the checker's colours at the block borders but keeps flat areas.
            EXPECT_EQ(h.FramePixel(0, 0), 0xFF0000u);
            const uint32_t mixed = h.FramePixel(1, 1);
            EXPECT_NE(mixed, 0xFF0000u);
            EXPECT_NE(mixed, 0x0000FFu);
            EXPECT_GT(mixed >> 16, 0u);
            EXPECT_GT(mixed & 255, 0u);
            EXPECT_EQ(h.FramePixel(600, 400), 0u);
        } else if (c.w == 320) {
            EXPECT_EQ(h.FramePixel(0, 0), 0xFF0000u);
            EXPECT_EQ(h.FramePixel(319, 239), 0u);
        }
    }
}

TEST(ScreenSurface, EleventhFailureShowsTheBoxAndEveryLaterOne) {
    Frame f;
    int presents = 0;
    f.Surface->PresentTarget = [&](const Platform::TPixelView&) {
        ++presents;
        return false;
    };
    for (int i = 1; i <= 12; ++i) {
        EXPECT_FALSE(f.Surface->Present());
        EXPECT_NE(f.Surface->Pixels, nullptr);
        EXPECT_EQ(f.Surface->ErrorCount, static_cast<uint32_t>(i));
        EXPECT_EQ(f.Host.Boxes.size(), static_cast<size_t>(i > 10 ? i - 10 : 0)) << i;
    }
    ASSERT_EQ(f.Host.Boxes.size(), 2u);
    EXPECT_EQ(f.Host.Boxes[0].Caption, "GetLastError");
    EXPECT_EQ(f.Host.Boxes[0].Icon, Platform::TMessageIcon::Error);
    const std::string& text = f.Host.Boxes[0].Text;
    EXPECT_NE(text.find("\nEncountered 11 surface reallocation errors."), std::string::npos) << text;
    EXPECT_NE(f.Host.Boxes[1].Text.find("Encountered 12 surface"), std::string::npos);
    EXPECT_EQ(presents, 12);
    // A working present after failures draws again; the count is never reset.
    f.Surface->PresentTarget = [](const Platform::TPixelView&) { return true; };
    EXPECT_TRUE(f.Surface->Present());
    EXPECT_EQ(f.Surface->ErrorCount, 12u);
}

// The scalers' fast paths (doubled rows, row copies, SIMD bilinear) against the per-pixel loops,
// on random frames of sizes that exercise the leftover columns and both scaling directions.
TEST(ScreenSurface, FastScalersMatchReference) {
    std::mt19937 rng(99);
    struct Case {
        int w, h, destW, destH;
    };
    const Case kCases[] = {{640, 480, 1280, 960}, {7, 5, 14, 10},   {9, 3, 18, 7},  {13, 11, 40, 23},
                           {640, 480, 800, 600},  {640, 480, 320, 240}, {33, 17, 1, 1}, {1, 1, 5, 3},
                           {21, 9, 21, 9},        {10, 10, 21, 19}};
    for (const Case& c : kCases) {
        Platform::THeadlessPlatform host;
        ScreenSurface surface(static_cast<int16_t>(c.w), static_cast<int16_t>(c.h), &host);
        for (int i = 0; i < c.w * c.h * 3; ++i) surface.Pixels[i] = static_cast<uint8_t>(rng());
        // Flat stretches keep the extremes of the weights in play.
        if (c.w > 4) std::memset(surface.Pixels, 255, 12);
        const size_t n = static_cast<size_t>(c.destW) * c.destH;
        for (bool smooth : {false, true}) {
            std::vector<uint32_t> ref(n + 1, 0xDEADBEEF), fast(n + 1, 0xDEADBEEF);
            ScreenSurface::UseFastPaths = false;
            surface.Scale(ref.data(), c.destW, c.destH, smooth);
            ScreenSurface::UseFastPaths = true;
            surface.Scale(fast.data(), c.destW, c.destH, smooth);
            EXPECT_EQ(ref, fast) << c.w << "x" << c.h << " -> " << c.destW << "x" << c.destH
                                 << (smooth ? " smooth" : " nearest");
            // Nothing past the destination is touched, and the top byte stays clear.
            EXPECT_EQ(fast[n], 0xDEADBEEFu);
            EXPECT_EQ(std::count_if(fast.begin(), fast.end() - 1, [](uint32_t p) { return p >> 24; }), 0);
        }
    }
}
