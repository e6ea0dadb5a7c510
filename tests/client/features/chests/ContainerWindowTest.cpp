// Chests in the game against the scripted server: the container window that 71 opens or refills
// (one at a time), 76 for the open container only, 77 closing only its own, the refusals of 78,
// taking with a right press on a row showing an entry, storing by releasing a stack over the view,
// and the one 48 that every way of closing sends.

#include "../inventory/InventoryFixture.h"
#include "client/features/chests/Chests.h"
#include "client/hud/GameScreen.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_Window.h"
#include "support/GoldenImage.h"

using namespace chests;
using namespace inventorytest;
namespace C = Protocol::Client;

namespace {

using Protocol::ItemEntry;

// Each helper sends one server message and then settles, so the window's state is read only after
// the feature has handled it.
class ContainerWindowTest : public InventoryScreenTest {
protected:
    std::vector<const TClientModule*> Features() const override {
        return {&inventory::InventoryFeature, &chests::ChestsFeature};
    }

    void Contents(uint16_t id, std::vector<ItemEntry> entries) {
        Server.Send(Server::ChestContents{id, std::move(entries)});
        Settle();
    }
    void Changed(uint16_t id, std::vector<ItemEntry> entries) {
        Server.Send(Server::ChestContentsChanged{id, std::move(entries)});
        Settle();
    }
    void ClosedByServer(uint16_t id) {
        Server.Send(Server::ChestClosed{id});
        Settle();
    }
    /// A right press and release at (+dx, +dy) of the window's frame.
    void RightPress(int dx, int dy) {
        const int x = static_cast<int>(Tarn_ChestWindow->Frame->X()) + dx;
        const int y = static_cast<int>(Tarn_ChestWindow->Frame->Y()) + dy;
        Mouse(Input::kMouseDown, x, y, Input::kOtherButton);
        Mouse(Input::kMouseUp, x, y, Input::kOtherButton);
        Settle();
    }
    // Only visible rows count, so rows past the last entry do not appear in the list.
    static std::vector<int> Shown() {
        std::vector<int> items;
        for (const Tarn_TradeItem* row : Tarn_ChestWindow->Rows)
            if (row->Visible) items.push_back(row->ItemType);
        return items;
    }
    // Empty when no information bar exists, so "no warning" and "empty warning" compare alike.
    static std::string Bar() { return InformationBar ? InformationBar->TextLabel->Text : ""; }

    /// Six entries: the window shows the first five.
    static std::vector<ItemEntry> Six() {
        return {{kGold, 1234567}, {kSword, 1}, {kPotion, 3}, {kRing, 2}, {kShirt, 1}, {2, 1}};
    }
};

}  // namespace

TEST_F(ContainerWindowTest, ContentsOpenTheWindowAndTheNextContentsRefillItUnderTheNewId) {
    Contents(7, Six());
    ASSERT_NE(Tarn_ChestWindow, nullptr);
    // Opening plays exactly one sound, number 4.
    EXPECT_EQ(Sounds, std::vector<int>{4});
    EXPECT_EQ(Tarn_ChestWindow->ContainerID, 7);
    EXPECT_EQ(Shown(), (std::vector<int>{kGold, kSword, kPotion, kRing, kShirt}));
    // Amounts are grouped by threes with dots: 1234567 is shown as "x 1.234.567".
    EXPECT_EQ(Tarn_ChestWindow->Rows[0]->AmountLabel->Text, "x 1.234.567");
    // Rows begin 20 px below the frame's top and sit 38 px apart, so row 2 is 20 + 76 = 96 px
    // down.
    EXPECT_EQ(Tarn_ChestWindow->Rows[2]->Y() - Tarn_ChestWindow->Frame->Y(), 20 + 2 * 38);
    Tarn_ContainerWindow* first = Tarn_ChestWindow;

    Contents(9, {{kRing, 4}});
    // Contents for another id reuse the same window object and switch its ContainerID, and no
    // close is sent for the replaced container 7.
    EXPECT_EQ(Tarn_ChestWindow, first) << "replaced in place";
    EXPECT_EQ(Open<Tarn_ContainerWindow>().size(), 1u);
    EXPECT_EQ(OpenGameWindowCount(), 1);
    EXPECT_EQ(Tarn_ChestWindow->ContainerID, 9);
    EXPECT_EQ(Shown(), std::vector<int>{kRing});
    EXPECT_EQ(Tarn_ChestWindow->Rows[0]->AmountLabel->Text, "x 4");
    EXPECT_TRUE(AllSent<C::ChestClosed>().empty());
}

TEST_F(ContainerWindowTest, ChangesRefillOnlyTheOpenContainer) {
    // A change for a container with no open window opens nothing; a change for 8 while 7 is open
    // leaves 7's rows alone.
    Changed(7, Six());
    EXPECT_EQ(Tarn_ChestWindow, nullptr) << "76 opens nothing";
    Contents(7, {{kRing, 4}});
    Changed(8, Six());
    EXPECT_EQ(Shown(), std::vector<int>{kRing}) << "another container's change is ignored";
    Changed(7, Six());
    EXPECT_EQ(Shown(), (std::vector<int>{kGold, kSword, kPotion, kRing, kShirt}));
    // An empty change hides every row but leaves the window open.
    Changed(7, {});
    EXPECT_TRUE(Shown().empty());
    EXPECT_NE(Tarn_ChestWindow, nullptr) << "an emptied chest stays open";
}

TEST_F(ContainerWindowTest, EveryWayOfClosingSendsTheContainerOnce) {
    enum class TClose { Button, ServerClosed, LostConnection, LeftGame };
    const std::pair<TClose, const char*> kCases[] = {
        {TClose::Button, "Close button"},
        {TClose::ServerClosed, "77 for it"},
        {TClose::LostConnection, "connection lost"},
        {TClose::LeftGame, "leaving the game"},
    };
    for (auto [how, name] : kCases) {
        SCOPED_TRACE(name);
        Contents(7, Six());
        ASSERT_NE(Tarn_ChestWindow, nullptr);
        // A close for container 8 while 7 is open must leave the window in place before the real
        // way of closing is tried.
        ClosedByServer(8);
        ASSERT_NE(Tarn_ChestWindow, nullptr) << "77 for another container leaves it open";
        // Clearing here means only messages caused by the close itself are counted, and each case
        // expects exactly one close for 7.
        Server.Received.clear();
        switch (how) {
            case TClose::Button: ClickOn(Tarn_ChestWindow->CloseButton); break;
            case TClose::ServerClosed: ClosedByServer(7); break;
            case TClose::LostConnection: Server.Send(Server::LostConnection{}); break;
            case TClose::LeftGame: CloseGameWindows(); break;
        }
        Settle();
        EXPECT_EQ(Tarn_ChestWindow, nullptr);
        EXPECT_EQ(OpenGameWindowCount(), 0);
        EXPECT_EQ(AllSent<C::ChestClosed>(), std::vector<C::ChestClosed>{{7}});
    }
}

TEST_F(ContainerWindowTest, ARightPressTakesTheRowUnderItOnlyWhereARowShowsAnEntry) {
    Contents(7, {{kGold, 10}, {kSword, 1}, {kPotion, 3}});
    // dx   dy               sends a take of row
    const std::tuple<int, int, int> kCases[] = {
        {30, 20 + 5, 0},
        {240, 20 + 38 + 37, 1},
        {100, 20 + 2 * 38 + 5, 2},
        {100, 20 + 3 * 38 + 5, -1},  // an empty row
        {100, 20 + 4 * 38 + 5, -1},  // the last, empty row
        {100, 10, -1},               // above the rows
        {10, 25, -1},                // left of them
        {250, 25, -1},               // right of them
    };
    for (auto [dx, dy, row] : kCases) {
        SCOPED_TRACE(testing::Message() << dx << "," << dy);
        Server.Received.clear();
        RightPress(dx, dy);
        if (row < 0)
            EXPECT_TRUE(AllSent<C::Chest>().empty());
        else
            EXPECT_EQ(AllSent<C::Chest>(), (std::vector<C::Chest>{{false, 7, 0, 0, static_cast<uint8_t>(row)}}));
    }
    Server.Received.clear();
    const int x = static_cast<int>(Tarn_ChestWindow->Frame->X()) + 30,
              y = static_cast<int>(Tarn_ChestWindow->Frame->Y()) + 25;
    // Without a button argument the press is a left one.
    Mouse(Input::kMouseDown, x, y);
    Mouse(Input::kMouseUp, x, y);
    Settle();
    EXPECT_TRUE(AllSent<C::Chest>().empty()) << "a left press takes nothing";
}

TEST_F(ContainerWindowTest, RefusalsWarnWhileTheWindowIsOpen) {
    // reason  text
    const std::pair<uint32_t, const char*> kCases[] = {
        {1, "[Warning] Not enough inventory space to retrieve item from chest"},
        {2, "[Warning] You have too much weight to retrieve the item from the chest"},
        {3, "[Warning] You can't retrieve this item from the chest"},
        {4, "[Warning] You can't store this item in the chest"},
        {5, "[Warning] Chest is full"},
        {6, "[Warning] You can't store any more of this item in the chest"},
    };
    // A refusal arriving before any window is open shows nothing.
    Server.Send(Server::ChestRefusal{5});
    Settle();
    EXPECT_EQ(Bar(), "") << "no window: ignored";
    Contents(7, {});
    for (auto [reason, text] : kCases) {
        Server.Send(Server::ChestRefusal{reason});
        Settle();
        EXPECT_EQ(Bar(), text) << reason;
    }
    // Reasons outside 1 to 6 stay silent; ShowInformation("", 1) blanks the bar first, so a
    // warning left over from the last case cannot pass for a new one.
    for (uint32_t silent : {0u, 7u, 15u}) {
        ShowInformation("", 1);
        Server.Send(Server::ChestRefusal{silent});
        Settle();
        EXPECT_EQ(Bar(), "") << silent;
    }
}

TEST_F(ContainerWindowTest, AStackReleasedOverTheViewIsStoredAndTheWindowHoldsWalking) {
    Contents(7, {});
    // An open chest window keeps input from being free, which holds the character from walking.
    EXPECT_FALSE(InputIsFree());
    // Releasing the gold over the view at (300, 200) asks how many to store; confirming "20" sends
    // a store of 20.
    DragFromGrid(kGold, 300, 200);
    Tarn_DropWindow* w = AmountWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text1Label->Text, "How many Gold");
    EXPECT_EQ(w->Text2Label->Text, "would you like to store?");
    Confirm(w, "20");
    DragFromGrid(kSword, 300, 200);
    // Stores carry true first, the container, the item, the amount and row 0. The single sword is
    // sent with amount 1 without any amount being confirmed.
    EXPECT_EQ(AllSent<C::Chest>(), (std::vector<C::Chest>{{true, 7, kGold, 20, 0}, {true, 7, kSword, 1, 0}}));
    EXPECT_TRUE(AllSent<C::DropItem>().empty()) << "nothing lands on the map";
}

TEST_F(ContainerWindowTest, TheWindowAsAPlayerSeesIt) {
    Contents(7, {{kGold, 1234567}, {kSword, 1}, {kPotion, 3}});
    Redraw();
    // The 640 by 309 crop from the top left holds the window over the world.
    EXPECT_TRUE(
        golden::MatchesGolden(golden::Crop(golden::ScreenImage(), 0, 0, 640, 309), "container-window", "world"));
}
