// The locker in the game against the scripted server: 70 opens it (not over another NPC window),
// its results grow, append or delete entries in the server's order and retitle it, refusals warn,
// results that cannot stand are ignored, a click takes an entry by its index, and a stack released
// over the view is stored, never dropped on the ground.

#include <algorithm>
#include <string>
#include <vector>

#include "../inventory/InventoryFixture.h"
#include "client/features/lockers/Lockers.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "support/GoldenImage.h"

using namespace inventorytest;
namespace C = Protocol::Client;

namespace {

using Protocol::ItemEntry;

// The capacity is sent with each opening, and the title counts entries against it, as in [2/40].
constexpr uint8_t kCapacity = 40;

// Both build results with code 0, which these tests treat as success. Stored carries the item and
// the amount added, and Taken carries the index of the entry removed. The refusal test sends codes
// 1 to 8 in the first field.
Server::LockerResult Stored(uint16_t item, uint32_t amount) { return {0, true, item, amount, 0}; }
Server::LockerResult Taken(uint8_t index) { return {0, false, 0, 0, index}; }

class LockersTest : public InventoryScreenTest {
protected:
    std::vector<const TClientModule*> Features() const override {
        return {&inventory::InventoryFeature, &lockers::LockersFeature};
    }
    // OpenWith sends the opening message and waits until the window exists. It uses EXPECT because
    // gtest's ASSERT cannot sit in a function returning a value, and on a timeout it hands back
    // null for the caller's ASSERT_TRUE.
    Tarn_NPC_InteractionWindow* OpenWith(std::vector<ItemEntry> entries) {
        Server.Send(Server::LockerOpened{kCapacity, std::move(entries)});
        EXPECT_TRUE(RunUntil([] { return lockers::LockerWindow() != nullptr; }));
        return lockers::LockerWindow();
    }
    // Settle after the send lets the client apply the result before the test reads the window.
    void Result(const Server::LockerResult& m) {
        Server.Send(m);
        Settle();
    }
    // Walks the window's points from FirstNode along Next and joins each point's two lines with "
    // / ", e.g. "Silver Ring / x 1".
    static std::vector<std::string> Lines(const Tarn_NPC_InteractionWindow* w) {
        std::vector<std::string> lines;
        for (auto* n = w->Points->FirstNode(); n; n = n->Next) {
            auto* p = static_cast<Tarn_SymbolMenuPoint*>(n->Item);
            lines.push_back(p->Line1->Text + " / " + p->Line2->Text);
        }
        return lines;
    }
    // Without an information bar this yields "", so a check for no warning holds whether or not
    // the bar exists.
    static std::string Bar() { return InformationBar ? InformationBar->TextLabel->Text : std::string(); }
};

}  // namespace

TEST_F(LockersTest, OpeningShowsTheEntriesUnderTheCountedTitle) {
    Tarn_NPC_InteractionWindow* w = OpenWith({{kPotion, 3}, {kRing, 1}});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TitleLabel->Text, "Annabel's Locker [2/40]");
    EXPECT_EQ(Lines(w), (std::vector<std::string>{"Small Heal Potion / x 3", "Silver Ring / x 1"}));
    EXPECT_EQ(Bar(), "[Information] You opened your locker. Drag and drop a item to store or click it to retrieve.");
    // Sound 4 plays once on opening. The second opening below neither replaces nor clears the
    // window, which keeps its two entries.
    EXPECT_EQ(std::count(Sounds.begin(), Sounds.end(), 4), 1);
    // A second 70 while it is open changes nothing.
    Server.Send(Server::LockerOpened{kCapacity, {}});
    Settle();
    EXPECT_EQ(lockers::LockerWindow(), w);
    EXPECT_EQ(w->Points->Count(), 2);
    Server.Send(Server::LostConnection{});
    Settle();
    EXPECT_EQ(lockers::LockerWindow(), nullptr);
}

TEST_F(LockersTest, ResultsGrowAppendOrDeleteInTheServersOrder) {
    // each result after the one before                entries afterwards                           title
    struct Case {
        Server::LockerResult Message;
        std::vector<std::string> Lines;
        const char* Title;
    };
    // The cases run in order on one window opened with three entries. Storing an item already held
    // adds to its entry (ring 1 + 2 = 3) and keeps the count, a new item goes to the end, and a
    // take removes the whole entry at its index. Overflow, traced: the potion holds 5, so 5 +
    // 2147483643 = 2147483648 passes 2^31 - 1 and is ignored, while 5 + 2147483642 = 2147483647 is
    // kept.
    const Case cases[] = {
        {Stored(kRing, 2), {"Small Heal Potion / x 3", "Silver Ring / x 3", "Wooden Sword / x 1"}, "[3/40]"},
        {Stored(kGold, 7),
         {"Small Heal Potion / x 3", "Silver Ring / x 3", "Wooden Sword / x 1", "Gold / x 7"},
         "[4/40]"},
        {Taken(1), {"Small Heal Potion / x 3", "Wooden Sword / x 1", "Gold / x 7"}, "[3/40]"},  // the whole entry
        {Taken(0), {"Wooden Sword / x 1", "Gold / x 7"}, "[2/40]"},
        {Stored(kPotion, 5), {"Wooden Sword / x 1", "Gold / x 7", "Small Heal Potion / x 5"}, "[3/40]"},
        // Beyond the list, or past 2^31 - 1 in one entry: ignored whole.
        {Taken(3), {"Wooden Sword / x 1", "Gold / x 7", "Small Heal Potion / x 5"}, "[3/40]"},
        {Stored(kPotion, 2147483643), {"Wooden Sword / x 1", "Gold / x 7", "Small Heal Potion / x 5"}, "[3/40]"},
        {Stored(kPotion, 2147483642),
         {"Wooden Sword / x 1", "Gold / x 7", "Small Heal Potion / x 2147483647"},
         "[3/40]"},
    };
    Tarn_NPC_InteractionWindow* w = OpenWith({{kPotion, 3}, {kRing, 1}, {kSword, 1}});
    ASSERT_TRUE(w);
    for (const Case& c : cases) {
        const auto sounds = std::count(Sounds.begin(), Sounds.end(), 4);
        Result(c.Message);
        EXPECT_EQ(Lines(w), c.Lines) << c.Title;
        EXPECT_EQ(w->TitleLabel->Text, std::string("Annabel's Locker ") + c.Title);
        // Only the two ignored cases leave the list as it was: the oversized amount, and index 3,
        // one past the last of three entries. Every other result plays sound 4 once more.
        const bool changed = c.Message.Stored ? c.Message.Amount != 2147483643 : c.Message.Index != 3;
        EXPECT_EQ(std::count(Sounds.begin(), Sounds.end(), 4), sounds + (changed ? 1 : 0)) << c.Title;
    }
}

TEST_F(LockersTest, RefusalsWarnAndNothingArrivesWithoutTheWindow) {
    const char* warnings[] = {
        "[Warning] Not enough inventory space to retrieve item from locker",
        "[Warning] You have too much weight to retrieve the item from your locker",
        "[Warning] You can't retrieve this item from your locker",
        "[Warning] You can't store gold in your locker",
        "[Warning] You can't store this item in your locker",
        "[Warning] Locker is full",
        "[Warning] You can't store any more of this item in your locker",
    };
    // No window: neither a result nor a warning acts.
    Result(Stored(kRing, 1));
    // Before the window opens, a store result and refusal code 3 both pass without touching the
    // bar.
    Result({3, false, 0, 0, 0});
    EXPECT_EQ(Bar(), "");
    Tarn_NPC_InteractionWindow* w = OpenWith({{kRing, 1}});
    ASSERT_TRUE(w);
    // Codes 1 to 7 each show their warning, and code 8 shows nothing. The bar is cleared before
    // each send so a stale warning cannot pass for code 8's empty text.
    for (uint8_t result = 1; result <= 8; ++result) {
        InformationBar->TextLabel->Text.clear();
        Result({result, false, 0, 0, 0});
        EXPECT_EQ(Bar(), result <= 7 ? warnings[result - 1] : "") << int{result};
    }
    // No refusal changed the list.
    EXPECT_EQ(Lines(w), std::vector<std::string>{"Silver Ring / x 1"});
}

TEST_F(LockersTest, AClickTakesTheEntryByItsIndexInTheList) {
    std::vector<ItemEntry> entries;
    // Eight entries with item ids 40 to 47, one of each, so the scroll bar can be moved to 2.
    for (uint16_t item = 40; item < 48; ++item) entries.push_back({item, 1});
    Tarn_NPC_InteractionWindow* w = OpenWith(entries);
    ASSERT_TRUE(w);
    w->ScrollBar->SetPosition(2);
    Settle();
    // The second row shown is the fourth entry.
    ClickOn(w->Points->Items(3));
    Settle();
    // The take names the entry's index in the whole list, 3, not its row on screen; the store
    // fields stay 0.
    EXPECT_EQ(AllSent<C::Locker>(), (std::vector<C::Locker>{{false, 0, 0, 3}}));
    // A take keeps the rows where they were.
    Result(Taken(3));
    // Applying Taken(3) removes the entry but leaves the scroll position at 2.
    EXPECT_EQ(w->ScrollBar->Position, 2);
}

TEST_F(LockersTest, AStackReleasedOverTheViewIsStoredNeverDropped) {
    ASSERT_TRUE(OpenWith({}));
    // An open locker keeps the map, so a release over the view goes to the locker. The sword, a
    // single item, is stored at once, while the ring stack asks with the verb store.
    EXPECT_TRUE(GameWindowBlocksMapDrop());
    DragFromGrid(kSword, 300, 200);  // one: at once
    DragFromGrid(kRing, 60, 60);     // two: how many
    Tarn_DropWindow* w = AmountWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text1Label->Text, "How many Silver Ring");
    EXPECT_EQ(w->Text2Label->Text, "would you like to store?");
    Confirm(w, "2");
    // Each Locker message holds stored, item, amount and index, and stores send index 0.
    EXPECT_EQ(AllSent<C::Locker>(), (std::vector<C::Locker>{{true, kSword, 1, 0}, {true, kRing, 2, 0}}));
    EXPECT_TRUE(AllSent<C::DropItem>().empty()) << "nothing lands on the map";
    // Below the view the release is no store.
    DragFromGrid(kPotion, 300, 400);
    // A release at y 400 lies below the view and adds no third Locker message.
    EXPECT_EQ(AllSent<C::Locker>().size(), 2u);
}

TEST_F(LockersTest, TheLockerAsAPlayerSeesIt) {
    Tarn_NPC_InteractionWindow* w =
        OpenWith({{kGold, 1234}, {kPotion, 3}, {kRing, 1}, {kSword, 1}, {kShirt, 1}, {57, 12}});
    ASSERT_TRUE(w);
    // The pointer is put on a fixed spot before the redraw so the image does not depend on where
    // it was. The crop takes the frame with 4 pixels on each side.
    Mouse(Input::kMouseMove, 600, 20);
    Settle();
    Redraw();
    const Tarn_Control* frame = w->Frame;
    EXPECT_TRUE(
        golden::MatchesGolden(golden::Crop(golden::ScreenImage(), static_cast<int>(frame->X()) - 4,
                                           static_cast<int>(frame->Y()) - 4, frame->Width() + 8, frame->Height() + 8),
                              "locker", "lockers"));
}
