/*
 * Checks how the form turns window events into input state. Keys go through FormKeyDown, while
 * mouse presses, moves and releases are posted to the headless host and delivered by
 * ProcessMessages. Mouse points are mapped from the window's client area onto the 640x480 picture,
 * taking the pixel under the point's centre. In full screen the picture keeps its shape between
 * bars, and presses on the bars are dropped. Results are read from Input's key and mouse queues,
 * its held keys and buttons and its last mouse position, and resizes are watched through the
 * form's PresentationChanged hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/HeadlessApp.h"

namespace {

// Input as the form records it from the window's events.
using InputEvents = HeadlessApp;

// F10 and Alt come back from FormKeyDown as 0, which swallows them, while X comes back unchanged;
// all three are still recorded as held and queued.
TEST_F(InputEvents, FormSwallowsF10AndAltButRecordsThem) {
    for (uint16_t key : {uint16_t{Platform::VK_F10}, uint16_t{Platform::VK_MENU}, uint16_t{'X'}}) {
        uint16_t k = key;
        Form.FormKeyDown(k);
        EXPECT_EQ(k, key == 'X' ? key : 0);
        EXPECT_TRUE(Input::IsHeld(key));
    }
    EXPECT_EQ(Input::KeyQueue.Count(), 3);
}

TEST_F(InputEvents, MouseCoordinatesFollowThePictureOnTheWindow) {
    // Each row is a client size, a press in window coordinates, and where that press must land on
    // the picture, if it lands at all.
    struct Case {
        bool fullScreen;
        int width, height, x, y;
        bool delivered;
        int surfaceX, surfaceY;
    } cases[] = {
        // full screen  client     window point  delivered  surface point
        {false, 1280, 960, 400, 300, true, 200, 150},
        {false, 640, 480, 639, 479, true, 639, 479},
        {false, 320, 240, 100, 100, true, 201, 201},  // the pixel under the point's centre
        {false, 1000, 700, 999, 699, true, 639, 479},
        {false, 0, 0, 3, 2, false, 0, 0},  // a minimised window has no picture to click
        {true, 1920, 1080, 240, 0, true, 0, 0},
        {true, 1920, 1080, 960, 540, true, 320, 240},
        {true, 1920, 1080, 100, 540, false, 0, 0},  // in the bar
        {true, 1024, 768, 110, 299, true, 69, 187},
    };
    // Windowed 320x240 doubles each pixel, so x 100 has its centre at 100.5 and lands on 201. In
    // full screen, 1920x1080 fits a 1440x1080 picture with 240-pixel bars, so x 960 gives
    // (960-240+0.5)*640/1440 = 320.2, pixel 320, while x 100 falls in the left bar. 1024x768 needs
    // no bars: (110.5)*640/1024 = 69.06 and (299.5)*480/768 = 187.2.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fullScreen ? " full screen" : ""));
        // Input state is cleared so each row starts with empty queues.
        Input::ResetInput();
        FullScreenActive = c.fullScreen;
        // The resize is posted ahead of the press, so the press is mapped with the new size.
        Host.PostResize(c.width, c.height);
        Host.PostMouseDown(Platform::TMouseButton::Left, c.x, c.y);
        Host.ProcessMessages();
        ASSERT_EQ(Input::MouseQueue.Count(), c.delivered ? 1 : 0);
        if (!c.delivered) continue;
        EXPECT_EQ(Input::MouseQueue[0].X, c.surfaceX);
        EXPECT_EQ(Input::MouseQueue[0].Y, c.surfaceY);
        EXPECT_EQ(Input::MouseX, c.surfaceX);
        EXPECT_EQ(Input::MouseY, c.surfaceY);
    }
}

// In full screen at 1920x1080 the picture spans x 240..1679. The left press at 100 is dropped, and
// so is its release, even though the release lands over the picture. Points past the picture clamp
// to its last pixel: the move to 1800,1200 becomes 639,479, and the right release at 1900 still
// arrives, at x 639, because its press was on the picture.
TEST_F(InputEvents, PressesInTheBarsAreIgnoredWithTheirReleasesAndMovesClampToTheEdge) {
    FullScreenActive = true;
    Host.PostResize(1920, 1080);
    Host.PostMouseDown(Platform::TMouseButton::Left, 100, 500);    // in the left bar
    Host.PostMouseMove(1800, 1200);                                // past the picture's corner
    Host.PostMouseUp(Platform::TMouseButton::Left, 1000, 500);     // released over the picture
    Host.PostMouseDown(Platform::TMouseButton::Right, 1000, 500);  // pressed over the picture
    Host.PostMouseUp(Platform::TMouseButton::Right, 1900, 500);    // released in the right bar
    Host.ProcessMessages();
    // Three events remain: the move, the right press and the right release; the left button
    // produced nothing.
    ASSERT_EQ(Input::MouseQueue.Count(), 3);
    EXPECT_EQ(Input::MouseQueue[0].Kind, Input::kMouseMove);
    EXPECT_EQ(Input::MouseQueue[0].X, 639);
    EXPECT_EQ(Input::MouseQueue[0].Y, 479);
    EXPECT_EQ(Input::MouseQueue[1].Kind, Input::kMouseDown);
    EXPECT_EQ(Input::MouseQueue[2].Kind, Input::kMouseUp);
    EXPECT_EQ(Input::MouseQueue[2].X, 639);
    // Neither button is left held, since the dropped press never counted.
    EXPECT_FALSE(Input::IsButtonHeld(Input::kLeftButton));
    EXPECT_FALSE(Input::IsButtonHeld(Input::kOtherButton));
}

// Right and middle share one button. Right's press sets kOtherButton as Button 2, and Middle's
// release clears it and is queued as Button 2. Left is Button 1, and moves carry 0.
TEST_F(InputEvents, MouseButtonsAndKinds) {
    Host.PostMouseDown(Platform::TMouseButton::Right, 10, 10);
    Host.PostMouseMove(20, 20);
    Host.PostMouseDown(Platform::TMouseButton::Left, 30, 30);
    Host.ProcessMessages();
    EXPECT_TRUE(Input::IsButtonHeld(Input::kLeftButton));
    EXPECT_TRUE(Input::IsButtonHeld(Input::kOtherButton));
    Host.PostMouseUp(Platform::TMouseButton::Middle, 40, 40);
    Host.ProcessMessages();
    EXPECT_FALSE(Input::IsButtonHeld(Input::kOtherButton));
    EXPECT_TRUE(Input::IsButtonHeld(Input::kLeftButton));
    const std::pair<uint8_t, uint16_t> expected[] = {
        {Input::kMouseDown, 2}, {Input::kMouseMove, 0}, {Input::kMouseDown, 1}, {Input::kMouseUp, 2}};
    ASSERT_EQ(Input::MouseQueue.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Input::MouseQueue[i].Kind, expected[i].first) << i;
        EXPECT_EQ(Input::MouseQueue[i].Button, expected[i].second) << i;
    }
}

// While the timer is still enabled the loop has not started, so a resize reaches nothing. Once the
// timer is off, a resize with kResizeNormal tells the surface to stretch the picture, without high
// quality.
TEST_F(InputEvents, ResizeReachesTheSurfaceOnlyAfterTheLoopStarted) {
    std::vector<std::pair<Graphics::TFit, bool>> told;
    FormHooks.PresentationChanged = [&told](Graphics::TFit fit, bool hq, bool) { told.emplace_back(fit, hq); };
    Host.SetTimerEnabled(true);  // start-up: the timer has not fired yet
    Host.PostResize(800, 600);
    Host.ProcessMessages();
    EXPECT_TRUE(told.empty());
    Host.SetTimerEnabled(false);
    ResizingMethod = kResizeNormal;
    Host.PostResize(1280, 960);
    Host.ProcessMessages();
    EXPECT_EQ(told, (std::vector<std::pair<Graphics::TFit, bool>>{{Graphics::TFit::Stretch, false}}));
}

}  // namespace
