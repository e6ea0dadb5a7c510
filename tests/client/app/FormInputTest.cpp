/*
 * Tests how window events reach the input state through the form and the headless host: which keys
 * the form swallows, how pointer positions scale from the client area to the surface, how buttons
 * are numbered and queued, and when a resize reaches the form's Resized hook. Each test posts
 * events, runs ProcessMessages and then reads the Input globals.
 */
#include <gtest/gtest.h>

#include "support/HeadlessApp.h"

namespace {

// Input as the form records it from the window's events.
using InputEvents = HeadlessApp;

TEST_F(InputEvents, FormSwallowsF10AndAltButRecordsThem) {
    // F10 and Alt come back as 0 while X comes back unchanged; all three still count as held and
    // are queued.
    for (uint16_t key : {uint16_t{Platform::VK_F10}, uint16_t{Platform::VK_MENU}, uint16_t{'X'}}) {
        uint16_t k = key;
        Form.FormKeyDown(k);
        EXPECT_EQ(k, key == 'X' ? key : 0);
        EXPECT_TRUE(Input::IsHeld(key));
    }
    EXPECT_EQ(Input::KeyQueue.Count(), 3);
}

TEST_F(InputEvents, MouseCoordinatesScaleFromTheClientArea) {
    // The surface is 640 × 480 in these cases: 400 of 1280 scales to 200, 999 of 1000 to 639, and
    // a minimised 0 × 0 area divides by 1, so 3 becomes 1920.
    struct Case {
        int width, height, x, y, surfaceX, surfaceY;
    } cases[] = {
        // client area   window point   surface point
        {1280, 960, 400, 300, 200, 150},
        {640, 480, 639, 479, 639, 479},
        {320, 240, 100, 100, 200, 200},
        {1000, 700, 999, 699, 639, 479},
        {0, 0, 3, 2, 1920, 960},  // a minimised window counts as 1 × 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Clears the queues so each case sees exactly its own mouse-down.
        Input::ResetInput();
        Host.PostResize(c.width, c.height);
        Host.PostMouseDown(Platform::TMouseButton::Left, c.x, c.y);
        Host.ProcessMessages();
        ASSERT_EQ(Input::MouseQueue.Count(), 1);
        EXPECT_EQ(Input::MouseQueue[0].X, c.surfaceX);
        EXPECT_EQ(Input::MouseQueue[0].Y, c.surfaceY);
        EXPECT_EQ(Input::MouseX, c.surfaceX);
        EXPECT_EQ(Input::MouseY, c.surfaceY);
    }
}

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
    // Left reads as button 1, right and middle both as 2 (kOtherButton), so the middle release
    // frees what the right press held; a move carries 0.
    const std::pair<uint8_t, uint16_t> expected[] = {
        {Input::kMouseDown, 2}, {Input::kMouseMove, 0}, {Input::kMouseDown, 1}, {Input::kMouseUp, 2}};
    ASSERT_EQ(Input::MouseQueue.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Input::MouseQueue[i].Kind, expected[i].first) << i;
        EXPECT_EQ(Input::MouseQueue[i].Button, expected[i].second) << i;
    }
}

TEST_F(InputEvents, ResizeReachesTheSurfaceOnlyAfterTheLoopStarted) {
    std::vector<std::tuple<int, int, bool>> sizes;
    FormHooks.Resized = [&sizes](int w, int h, bool hq) { sizes.emplace_back(w, h, hq); };
    // While the timer is enabled the loop has not started, and a resize is not passed on to the
    // Resized hook.
    Host.SetTimerEnabled(true);  // start-up: the timer has not fired yet
    Host.PostResize(800, 600);
    Host.ProcessMessages();
    EXPECT_TRUE(sizes.empty());
    Host.SetTimerEnabled(false);
    // With kResizeNormal the hook receives false as its third argument.
    ResizingMethod = kResizeNormal;
    Host.PostResize(1280, 960);
    Host.ProcessMessages();
    EXPECT_EQ(sizes, (std::vector<std::tuple<int, int, bool>>{{1280, 960, false}}));
}

}  // namespace
