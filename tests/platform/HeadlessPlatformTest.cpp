#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/THeadlessPlatform.h"

namespace {

TEST(HeadlessPlatform, PresentedFramesReadBackTopRowFirst) {
    Platform::THeadlessPlatform host;
    // 2 × 2 bottom-up BGR with a padded stride: bottom row red, green; top row blue, white.
    const uint8_t bgr[] = {0, 0, 255, 0, 255, 0, 0xEE, 0xEE, 255, 0, 0, 255, 255, 255, 0xEE, 0xEE};
    host.Present({bgr, 2, 2, 8, Platform::TPixelFormat::BGR24BottomUp});
    ASSERT_EQ(host.FrameWidth, 2);
    EXPECT_EQ(host.FramePixel(0, 0), 0x0000FFu);
    EXPECT_EQ(host.FramePixel(1, 0), 0xFFFFFFu);
    EXPECT_EQ(host.FramePixel(0, 1), 0xFF0000u);
    EXPECT_EQ(host.FramePixel(1, 1), 0x00FF00u);

    const uint32_t xrgb[] = {0xFF102030u, 0x00405060u};
    host.Present({xrgb, 1, 2, 4, Platform::TPixelFormat::XRGB32TopDown});
    EXPECT_EQ(host.FramePixel(0, 0), 0x102030u);
    EXPECT_EQ(host.FramePixel(0, 1), 0x405060u);
    EXPECT_EQ(host.Presents, 2u);
}

TEST(HeadlessPlatform, SleepAdvancesTheClockAcrossTheWrap) {
    Platform::THeadlessPlatform host;
    host.SetTick(0xFFFFFFF0u);
    host.Sleep(0x20);
    EXPECT_EQ(host.GetTickCount(), 0x10u);
}

}  // namespace
