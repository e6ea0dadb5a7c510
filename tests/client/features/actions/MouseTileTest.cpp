// The tile under the mouse on passes that draw nothing: with the window in the background no
// frame is drawn at all, yet the tile follows the pointer, so a click right after a move acts on
// the tile the player points at.

#include "client/features/actions/PlayerActions.h"
#include "protocol/action_messages.h"
#include "support/InGameFixture.h"

using namespace ingametest;

namespace {

constexpr int kX = ws::kCentre, kY = ws::kCentre;

class MouseTileTest : public InGameTest {
protected:
    // The click on the tile is the player's action.
    std::vector<const TClientModule*> Features() const override { return {&actions::ActionsFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
        if (HasFatalFailure()) return;
        // Gold on two tiles: a click there asks to pick it up, naming the tile.
        Receive(ws::ItemAt(0, 5, 1, 1), ws::ItemAt(0, 7, 2, -1));
        RedrawWhenInactive = 0;
        Host.SetActive(false);
        Server.Received.clear();
    }

    /// The middle of a tile's picture on screen, from the player's tile at (288, 176).
    static std::pair<int, int> TilePoint(int x, int y) {
        const int dx = x - kX, dy = y - kY;
        return {288 + 32 * (dy - dx) + 32, 176 + 16 * (dx + dy) + 16};
    }
};

}  // namespace

TEST_F(MouseTileTest, AClickAfterAMoveTakesTheTileUnderThePointerThoughNothingIsDrawn) {
    const uint32_t presents = Host.Presents;
    // From one gold to the other and back: each move is followed by one pass, then the click.
    const std::pair<int, int> tiles[] = {{kX + 1, kY + 1}, {kX + 2, kY - 1}, {kX + 1, kY + 1}};
    std::vector<Client::PickUp> expected;
    for (const auto& [x, y] : tiles) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const auto [mx, my] = TilePoint(x, y);
        Input::Mouse(Input::kMouseMove, mx, my, Input::kNoButton);
        Pass();
        EXPECT_EQ(MapSelX, x);
        EXPECT_EQ(MapSelY, y);
        Input::Mouse(Input::kMouseDown, mx, my, Input::kLeftButton);
        Input::Mouse(Input::kMouseUp, mx, my, Input::kLeftButton);
        Pass();
        expected.push_back({ws::kStreetMapNumber, static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    }
    Settle();
    EXPECT_EQ(AllSent<Client::PickUp>(), expected);
    EXPECT_EQ(Host.Presents, presents);  // not one frame was drawn
}
