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

struct TWallCase {
    uint32_t Tick;     ///< the settable clock when the wall clock is set
    uint32_t Slept;    ///< milliseconds slept afterwards
    int64_t Expected;  ///< seconds past the start
};

TEST(HeadlessPlatform, ASetWallClockRunsWithTheSettableClockInWholeSeconds) {
    //                            tick          slept   seconds on
    const TWallCase kCases[] = {
        {1000, 0, 0}, {1000, 999, 0}, {1000, 1000, 1}, {0xFFFFFC18u, 2500, 2},  // across the tick count's wrap
    };
    for (const TWallCase& c : kCases) {
        SCOPED_TRACE(c.Tick);
        Platform::THeadlessPlatform host;
        const int64_t before = host.WallTime();
        EXPECT_GT(before, 1600000000) << "unset, the system's clock";
        host.SetTick(c.Tick);
        host.SetWallClock(1700000000);
        host.Sleep(c.Slept);
        EXPECT_EQ(host.WallTime(), 1700000000 + c.Expected);
    }
}

TEST(HeadlessPlatform, SleepAdvancesTheClockAcrossTheWrap) {
    Platform::THeadlessPlatform host;
    host.SetTick(0xFFFFFFF0u);
    host.Sleep(0x20);
    EXPECT_EQ(host.GetTickCount(), 0x10u);
}

}  // namespace
