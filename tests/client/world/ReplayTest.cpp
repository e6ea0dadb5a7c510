// The busy street's recorded draws, replayed by SDL's blitter, give the frame the engine drew:
// exactly where pictures are copied, within 2 per channel where they are blended.

#include "support/BusyWorld.h"
#include "support/GameWorldFixture.h"
#include "support/SdlReplay.h"

using namespace worldtest;

TEST_F(GameWorldTest, TheRecordedFrameReplayedBySdlIsTheEnginesFrame) {
    worldscene::BuildBusyStreet();
    TWorldProjection view;
    ASSERT_TRUE(CurrentProjection(view));
    Input::MouseX =
        view.ScreenX(worldscene::kCentre + worldscene::kLabelledDx, worldscene::kCentre + worldscene::kLabelledDy) + 32;
    Input::MouseY =
        view.ScreenY(worldscene::kCentre + worldscene::kLabelledDx, worldscene::kCentre + worldscene::kLabelledDy) + 16;
    std::vector<TDrawRecord> draws;
    Screen->Clear();
    UpdateMouseTile();
    WorldDrawRecord = &draws;
    DrawWorldView();
    WorldDrawRecord = nullptr;
    ASSERT_NE(MapSelX, -1);
    EXPECT_GT(draws.size(), 500u);  // ground, ~200 objects and their attachments
    size_t translucent = 0;
    for (const TDrawRecord& d : draws) translucent += d.Translucency != 0;
    EXPECT_GT(translucent, 20u);

    sdlreplay::TReplay replay(draws);
    replay.Draw();
    int worst = 0, differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t a = ScreenPixel(x, y), b = replay.Pixel(x, y);
            if (a == b) continue;
            ++differing;
            for (int shift : {0, 8, 16})
                worst =
                    std::max(worst, std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)));
        }
    EXPECT_LE(worst, 2) << differing << " pixels differ";
}
