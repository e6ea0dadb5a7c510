#include "client/graphics/Viewport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Graphics::FitPicture;
using Graphics::TFit;
using Graphics::TViewport;
using Graphics::WindowToPicture;
using Platform::TRect;

std::string Name(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The desktops players have, in full screen and in the window the game opens there.
struct DesktopCase {
    int width, height;
    TRect fullScreen;  // the picture in full screen
    int windowScale;   // the window's whole multiple of 640 x 480
};
// clang-format off
const DesktopCase kDesktops[] = {
    // desktop     picture in full screen      window
    {640, 480,     {0, 0, 640, 480},           1},
    {800, 600,     {0, 0, 800, 600},           1},
    {1024, 768,    {0, 0, 1024, 768},          1},
    {1280, 1024,   {0, 32, 1280, 960},         1},
    {1366, 768,    {171, 0, 1024, 768},        1},
    {1920, 1080,   {240, 0, 1440, 1080},       2},
    {2560, 1440,   {320, 0, 1920, 1440},       2},
    {3840, 2160,   {480, 0, 2880, 2160},       4},
    {1080, 1920,   {0, 555, 1080, 810},        1},  // a portrait screen: bars above and below
};
// clang-format on

TEST(Viewport, FullScreenKeeps4To3CentredAndTheWindowIsAWholeMultiple) {
    for (const DesktopCase& c : kDesktops) {
        SCOPED_TRACE(Name(c.width, c.height));
        for (bool smooth : {false, true}) {
            const TViewport full = FitPicture(c.width, c.height, TFit::Aspect, smooth);
            EXPECT_EQ(full.Picture, c.fullScreen);
            EXPECT_EQ(full.ClientWidth, c.width);
            // Smoothing only where the picture is not a whole multiple.
            EXPECT_EQ(full.Smooth, smooth && c.fullScreen.Width % 640 != 0);
        }
        const int k = Graphics::WindowScale(c.width, c.height);
        EXPECT_EQ(k, c.windowScale);
        // The window the game opens is presented exactly, crisp even with high quality asked for.
        const TViewport window = FitPicture(k * 640, k * 480, TFit::Stretch, true);
        EXPECT_EQ(window.Picture, (TRect{0, 0, k * 640, k * 480}));
        EXPECT_FALSE(window.Smooth);
    }
}

TEST(Viewport, WindowScaleLeavesRoomOnTheDesktop) {
    // usable desktop (a panel taken off)   scale
    const struct {
        int width, height, scale;
    } kCases[] = {
        {1920, 1040, 2}, {1920, 1053, 2}, {1600, 1200, 2}, {1440, 900, 1}, {2560, 1600, 3},
        {3840, 2100, 4}, {5120, 2880, 5}, {600, 400, 1},   {0, 0, 1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Graphics::WindowScale(c.width, c.height), c.scale) << Name(c.width, c.height);
}

TEST(Viewport, FreelySizedWindowsStretchAndSmoothOnlyWhenAsked) {
    // client        smooth asked  smooth used
    const struct {
        int width, height;
        bool asked, used;
    } kCases[] = {
        {1280, 960, true, false}, {1280, 960, false, false}, {800, 600, true, true}, {800, 600, false, false},
        {1281, 960, true, true},  {640, 480, true, false},   {320, 240, true, true}, {1920, 960, true, true},
    };
    for (const auto& c : kCases) {
        const TViewport v = FitPicture(c.width, c.height, TFit::Stretch, c.asked);
        EXPECT_EQ(v.Picture, (TRect{0, 0, c.width, c.height})) << Name(c.width, c.height);
        EXPECT_EQ(v.Smooth, c.used) << Name(c.width, c.height) << (c.asked ? " asked" : "");
    }
    EXPECT_TRUE(FitPicture(0, 0, TFit::Stretch, false).Empty());
    EXPECT_TRUE(FitPicture(0, 0, TFit::Aspect, false).Empty());
}

TEST(Viewport, MousePointsInThePictureOnItsEdgesAndInTheBars) {
    const TViewport full1080 = FitPicture(1920, 1080, TFit::Aspect, true);
    const TViewport full768 = FitPicture(1024, 768, TFit::Aspect, false);
    const TViewport tall = FitPicture(1280, 1024, TFit::Aspect, false);
    const TViewport window2x = FitPicture(1280, 960, TFit::Stretch, false);
    const struct {
        const TViewport* viewport;
        int x, y;    // window pixel
        int px, py;  // picture pixel (clamped to the edge when outside)
        bool inside;
    } kCases[] = {
        {&full1080, 240, 0, 0, 0, true},          // the picture's first pixel
        {&full1080, 1679, 1079, 639, 479, true},  // its last
        {&full1080, 960, 540, 320, 240, true},    // the middle
        {&full1080, 239, 500, 0, 222, false},     // one pixel into the left bar
        {&full1080, 1680, 500, 639, 222, false},  // one pixel into the right bar
        {&full1080, 0, 0, 0, 0, false},           // the screen's corner
        {&full1080, 1919, 1079, 639, 479, false},
        {&full1080, -5, 2000, 0, 479, false},  // a drag that left the screen
        {&full768, 0, 0, 0, 0, true},
        {&full768, 1023, 767, 639, 479, true},
        {&full768, 512, 384, 320, 240, true},
        {&tall, 100, 31, 50, 0, false},  // the bar above
        {&tall, 100, 32, 50, 0, true},
        {&tall, 100, 991, 50, 479, true},
        {&tall, 100, 992, 50, 479, false},      // the bar below
        {&window2x, 400, 300, 200, 150, true},  // a click at (400, 300) in a 1280 x 960 window
        {&window2x, 1279, 959, 639, 479, true},
        {&window2x, 1280, 960, 639, 479, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(Name(c.viewport->ClientWidth, c.viewport->ClientHeight) + " at " + Name(c.x, c.y));
        const Graphics::TPicturePoint p = WindowToPicture(*c.viewport, c.x, c.y);
        EXPECT_EQ(p.X, c.px);
        EXPECT_EQ(p.Y, c.py);
        EXPECT_EQ(p.Inside, c.inside);
    }
    EXPECT_FALSE(WindowToPicture(FitPicture(0, 0, TFit::Stretch, false), 3, 2).Inside);
}

// Drawing and the mouse agree: the window pixel under a picture pixel's centre maps back to it.
TEST(Viewport, EveryPicturePixelCentreRoundTrips) {
    for (const DesktopCase& c : kDesktops) {
        for (TFit fit : {TFit::Aspect, TFit::Stretch}) {
            const TViewport v = FitPicture(c.width, c.height, fit, false);
            const TRect& r = v.Picture;
            int failures = 0;
            for (int py = 0; py < 480; ++py)
                for (int px = 0; px < 640; ++px) {
                    const int x = r.X + static_cast<int>((2 * int64_t{px} + 1) * r.Width / 1280);
                    const int y = r.Y + static_cast<int>((2 * int64_t{py} + 1) * r.Height / 960);
                    const Graphics::TPicturePoint p = WindowToPicture(v, x, y);
                    // The presentation shows picture pixel SourceIndex(x) at window pixel x.
                    const int shownX = Graphics::SourceIndex(x - r.X, 640, r.Width);
                    if (!p.Inside || p.X != px || p.Y != py || shownX != px) ++failures;
                }
            EXPECT_EQ(failures, 0) << Name(c.width, c.height) << (fit == TFit::Aspect ? " full screen" : " stretched");
        }
    }
}

}  // namespace
