/*
 * Tests the global Input module: key and mouse events are queued with their kind, while the held
 * state of each key is kept separately. The queues stop at 100 events each, but the held state and
 * the mouse position still follow every event. During DispatchKeys, IsHeld reports the state as of
 * each queued event, and the queue is emptied afterwards.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "client/input/Input.h"
#include "platform/platform.h"

namespace {

class InputEvents : public ::testing::Test {
protected:
    // Input state is global, so resetting before and after each test keeps queued events and held
    // keys from leaking between tests.
    void SetUp() override { Input::ResetInput(); }
    void TearDown() override { Input::ResetInput(); }
};

TEST_F(InputEvents, HoldingAKeyGivesOnePressThenRepeatsThenOneRelease) {
    Input::Key('A', true);
    EXPECT_TRUE(Input::IsHeld('A'));
    // A down for a key that is already held is queued as kKeyHeld, not as a second press.
    Input::Key('A', true);
    Input::HeldRepeat('A');
    Input::HeldRepeat('B');  // not held: nothing
    Input::Key('A', false);
    EXPECT_FALSE(Input::IsHeld('A'));
    // The four events are the press, the repeated down, HeldRepeat('A') and the release;
    // HeldRepeat('B') adds nothing.
    ASSERT_EQ(Input::KeyQueue.Count(), 4);
    const uint8_t kinds[] = {Input::kKeyPressed, Input::kKeyHeld, Input::kKeyHeld, Input::kKeyReleased};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Input::KeyQueue[i].Key, 'A');
        EXPECT_EQ(Input::KeyQueue[i].Kind, kinds[i]) << i;
    }
}

TEST_F(InputEvents, SurplusEventsAreDropped) {
    for (int i = 0; i < 150; ++i) Input::Key(i, true);
    for (int i = 0; i < 150; ++i) Input::Mouse(Input::kMouseMove, i, i, 0);
    // Events 0 to 99 fill each queue, and events 100 to 149 are dropped, so index 99 holds key 99
    // and X 99.
    ASSERT_EQ(Input::KeyQueue.Count(), 100);
    ASSERT_EQ(Input::MouseQueue.Count(), 100);
    EXPECT_EQ(Input::KeyQueue[99].Key, 99);
    EXPECT_EQ(Input::MouseQueue[99].X, 99);
    // The held state is still kept for dropped events.
    EXPECT_TRUE(Input::IsHeld(149));
    EXPECT_EQ(Input::MouseX, 149);
}

TEST_F(InputEvents, DispatchSeesTheKeyStateAsOfEachEvent) {
    using K = Platform::TVirtualKey;
    std::vector<std::pair<uint16_t, bool>> seen;  // key, Shift held when it was handled
    const auto record = [&seen](const Input::TKeyEvent& e) {
        if (e.Kind == Input::kKeyPressed && e.Key != K::VK_SHIFT) seen.emplace_back(e.Key, Input::IsHeld(K::VK_SHIFT));
    };
    // Shift+A, then B, typed faster than one pass.
    const std::pair<int, bool> typed[] = {{K::VK_SHIFT, true},  {'A', true}, {'A', false},
                                          {K::VK_SHIFT, false}, {'B', true}, {'B', false}};
    for (auto [key, down] : typed) Input::Key(key, down);
    Input::DispatchKeys(record);
    // Shift's release was queued before B was pressed, so B sees Shift up, while A sees it down.
    EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, bool>>{{'A', true}, {'B', false}}));
    EXPECT_EQ(Input::KeyQueue.Count(), 0);
    // Shift pressed in an earlier pass and still held; outside dispatch IsHeld is the state now.
    seen.clear();
    Input::Key(K::VK_SHIFT, true);
    Input::DispatchKeys([](const Input::TKeyEvent&) {});
    Input::Key('C', true);
    Input::Key(K::VK_SHIFT, false);
    Input::DispatchKeys(record);
    // C is queued before Shift's release, so during dispatch Shift still counts as held for C.
    EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, bool>>{{'C', true}}));
    EXPECT_FALSE(Input::IsHeld(K::VK_SHIFT));
    EXPECT_TRUE(Input::IsHeld('C'));
}

TEST_F(InputEvents, KeyOutsideTheTableIsAnAssertion) {
    // Key 256 is one past the highest table index, 255.
    EXPECT_DEATH(Input::Key(256, true), "Assertion failed: Key>=0 && Key<=255, file input, line");
}

}  // namespace
