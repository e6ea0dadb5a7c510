// The item on the pointer: which one destination a release picks, and in the game against the
// scripted server what each release sends, when the amount window asks first, and what ends a
// drag.

#include <string>
#include <vector>

#include "InventoryFixture.h"
#include "client/features/PlayerActions.h"
#include "client/screens/GameScreen.h"
#include "content/ContentTypes.h"
#include "protocol/inventory_messages.h"

using namespace inventorytest;
namespace C = Protocol::Client;
using T = TReleaseTarget;

namespace {

// Adds nothing to InventoryScreenTest: the tests use its game screen, scripted server and helpers
// such as DragFromGrid, Confirm and AmountWindow.
class ItemDragTest : public InventoryScreenTest {};

// DecideRelease is checked on its own, with no screen. Each row pairs a release state with the one
// TRelease expected, written as target, whether the amount window asks, and hotkey slot; {} means
// no destination. The map view ends at x 639 and y 304, so y 305 finds nothing.
TEST(ReleaseTableTest, OnlyTheFirstDestinationThatAppliesTakesTheStack) {
    // A release point inside the map view, and one over the panels below it.
    constexpr int kMapX = 300, kMapY = 200, kPanelY = 400;
    struct Case {
        const char* What;
        TReleaseState State;
        TRelease Expected;
    };
    // Only position, amount and category are set; every other field keeps TReleaseState's default,
    // and rows switch flags on through with.
    auto at = [](int x, int y, int amount, int category) {
        TReleaseState s;
        s.X = x;
        s.Y = y;
        s.Amount = amount;
        s.Category = category;
        return s;
    };
    // Takes the state by value and changes the copy, so map1 and map2 stay the same for every row
    // built on them.
    auto with = [](TReleaseState s, auto change) {
        change(s);
        return s;
    };
    // map2 is a stack of two: rows built on it expect the ask flag and rows on map1 do not, while
    // a hotkey row with 5 still expects no ask.
    const TReleaseState map1 = at(kMapX, kMapY, 1, kCategoryMelee);
    const TReleaseState map2 = at(kMapX, kMapY, 2, kCategoryMelee);
    const Case kCases[] = {
        {"map, nothing open, one", map1, {T::DropOnMap, false}},
        {"map, nothing open, two ask", map2, {T::DropOnMap, true}},
        {"map view's last row", at(639, 304, 1, kCategoryMelee), {T::DropOnMap}},
        {"below the map view", at(kMapX, 305, 1, kCategoryMelee), {}},
        {"drop button", with(at(510, kPanelY, 2, 0), [](auto& s) { s.OverDropButton = true; }), {T::DropAtFeet, true}},
        {"junk button", with(at(552, kPanelY, 1, 0), [](auto& s) { s.OverJunkButton = true; }), {T::Junk, false}},
        {"paperdoll open: no map drop", with(map1, [](auto& s) { s.PaperdollOpen = true; }), {}},
        {"paperdoll open over it: equip",
         with(map1, [](auto& s) { s.PaperdollOpen = s.OverOwnPaperdoll = true; }),
         {T::Equip}},
        {"trade", with(map2, [](auto& s) { s.TradeOpen = true; }), {T::Trade, true}},
        {"trade and chest: the trade only",
         with(map2, [](auto& s) { s.TradeOpen = s.ChestOpen = true; }),
         {T::Trade, true}},
        {"trade beside an NPC window: not offered", with(map1, [](auto& s) { s.TradeOpen = s.NPCOpen = true; }), {}},
        {"locker (an NPC window)", with(map1, [](auto& s) { s.NPCOpen = s.LockerOpen = true; }), {T::Locker}},
        {"locker and chest: the locker only",
         with(map2, [](auto& s) { s.LockerOpen = s.ChestOpen = true; }),
         {T::Locker, true}},
        {"chest", with(map1, [](auto& s) { s.ChestOpen = true; }), {T::Chest}},
        {"hotkey for a weapon",
         with(at(kMapX, 420, 5, kCategoryMelee), [](auto& s) { s.HotkeySlot = 3; }),
         {T::Hotkey, false, 3}},
        {"hotkey for armour",
         with(at(kMapX, 420, 1, kCategoryFemaleArmour), [](auto& s) { s.HotkeySlot = 0; }),
         {T::Hotkey, false, 0}},
        {"no hotkey for materials", with(at(kMapX, 420, 1, kCategoryDrop), [](auto& s) { s.HotkeySlot = 0; }), {}},
        {"no hotkey for instruments",
         with(at(kMapX, 420, 1, kCategoryInstrument), [](auto& s) { s.HotkeySlot = 0; }),
         {}},
        {"empty gold over the map hands nothing", at(kMapX, kMapY, 0, kCategoryGold), {}},
        {"outside everything", at(kMapX, kPanelY, 3, kCategoryMelee), {}},
    };
    // Each row is compared whole, and its What text names a failing row.
    for (const Case& c : kCases) EXPECT_EQ(DecideRelease(c.State), c.Expected) << c.What;
}

// A single sword needs no amount, so the release sends DropItem at once, for the player's centre
// tile, with amount 1.
TEST_F(ItemDragTest, ASingleItemOnTheDropButtonDropsAtTheFeetAtOnce) {
    const auto [x, y] = Middle(GameScreen.DropButton);
    DragFromGrid(kSword, x, y);
    EXPECT_FALSE(ItemDragActive());
    EXPECT_EQ(AmountWindow(), nullptr);
    EXPECT_EQ(AllSent<C::DropItem>(),
              (std::vector<C::DropItem>{{ws::kStreetMapNumber, ws::kCentre, ws::kCentre, kSword, 1}}));
    EXPECT_EQ(Sounds, std::vector<int>{20}) << "the drag's start only: the release lies outside the grid";
}

TEST_F(ItemDragTest, AStackAsksHowManyAndANonNumberSendsOne) {
    const auto [x, y] = Middle(GameScreen.DropButton);
    DragFromGrid(kGold, x, y);
    Tarn_DropWindow* w = AmountWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text1Label->Text, "How many Gold");
    EXPECT_EQ(w->Text2Label->Text, "would you like to drop?");
    EXPECT_EQ(w->PictureLabel, nullptr);
    EXPECT_TRUE(AllSent<C::DropItem>().empty()) << "nothing before the answer";
    Confirm(w, "");
    EXPECT_EQ(AllSent<C::DropItem>(),
              (std::vector<C::DropItem>{{ws::kStreetMapNumber, ws::kCentre, ws::kCentre, kGold, 1}}));

    // Cleared so that the second drag's DropItem is the only one AllSent sees.
    Server.Received.clear();
    DragFromGrid(kGold, x, y);
    Confirm(AmountWindow(), "20");
    EXPECT_EQ(AllSent<C::DropItem>(),
              (std::vector<C::DropItem>{{ws::kStreetMapNumber, ws::kCentre, ws::kCentre, kGold, 20}}));
}

TEST_F(ItemDragTest, JunkingAStackShowsTheBinAndSendsTheChosenAmount) {
    const auto [x, y] = Middle(GameScreen.JunkButton);
    DragFromGrid(kRing, x, y);
    Tarn_DropWindow* w = AmountWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text1Label->Text, "How many Silver Ring");
    EXPECT_EQ(w->Text2Label->Text, "would you like to junk?");
    // The junk window has a picture where the drop window has none.
    EXPECT_NE(w->PictureLabel, nullptr);
    Confirm(w, "2");
    EXPECT_EQ(AllSent<C::JunkItem>(), (std::vector<C::JunkItem>{{kRing, 2}}));
    EXPECT_TRUE(AllSent<C::DropItem>().empty());
}

// Both seams report their window open and record what they are given. A release over the map with
// both open must open one amount window and hand the ring to the trade only, once.
TEST_F(ItemDragTest, ATradeAndAChestOpenTakeOneStackOnce) {
    std::vector<std::string> taken;
    TradeWindowSeam = {[] { return true; },
                       [&](int item, int amount) {
                           taken.push_back("trade " + std::to_string(item) + " x" + std::to_string(amount));
                       }};
    ChestWindowSeam = {[] { return true; },
                       [&](int item, int amount) {
                           taken.push_back("chest " + std::to_string(item) + " x" + std::to_string(amount));
                       }};
    // (300, 200) is over the map view, where, as in the table, the trade takes a release before
    // the chest.
    DragFromGrid(kRing, 300, 200);
    EXPECT_EQ(Open<Tarn_DropWindow>().size(), 1u);
    Tarn_DropWindow* w = AmountWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text2Label->Text, "would you like to trade?");
    Confirm(w, "1");
    EXPECT_EQ(taken, std::vector<std::string>{"trade 132 x1"});
    EXPECT_TRUE(AllSent<C::DropItem>().empty());
}

// The drag starts on the sword's own cell. (288, 208) fits the tile arithmetic of MouseTileTest's
// TilePoint, with the player's tile at (288, 176): dx 1 and dy 0 give 288 - 32 + 32 = 288 and 176
// + 16 + 16 = 208.
TEST_F(ItemDragTest, AReleaseOverTheMapDropsOnTheSelectedTileAndTheMapIgnoresClicksMeanwhile) {
    const TInventoryEntry* e = Inventory.Find(kSword);
    ASSERT_NE(e, nullptr);
    const auto [px, py] = CellPoint(e->Column, e->Row, 1, 1);
    BeginItemDragAt(TItemDragSource::Grid, kSword, 0, px, py);
    // The middle of the tile one step in +x from the player's.
    const int mx = 288, my = 208;
    Mouse(Input::kMouseMove, mx, my);
    RequestRedraw();
    // RunUntil keeps passing until the map selection is that tile, so the release below acts on
    // it.
    ASSERT_TRUE(RunUntil([] { return MapSelX == ws::kCentre + 1 && MapSelY == ws::kCentre; }));
    // A right press on the map while the sword is held acts on nothing.
    Mouse(Input::kMouseDown, mx, my, Input::kOtherButton);
    Mouse(Input::kMouseUp, mx, my, Input::kOtherButton);
    Settle();
    EXPECT_TRUE(Server.Received.empty());
    EXPECT_TRUE(ItemDragActive());
    Mouse(Input::kMouseUp, mx, my);
    Settle();
    EXPECT_EQ(AllSent<C::DropItem>(),
              (std::vector<C::DropItem>{{ws::kStreetMapNumber, ws::kCentre + 1, ws::kCentre, kSword, 1}}));
}

// Only a release on a grid cell unequips. Each case starts a fresh drag from the paperdoll and
// must end it, whether or not anything is sent.
TEST_F(ItemDragTest, APaperdollItemComesOffOverTheGridOnly) {
    CharacterState.Equipment[Protocol::kWeaponSlot] = kSword;
    struct Case {
        const char* What;
        std::pair<int, int> Release;
        bool TakenOff;
    };
    const Case kCases[] = {
        {"elsewhere it just ends", {300, 200}, false},
        {"one column right of the grid", CellPoint(14, 0, 1, 3), false},
        {"the last column, the sword's foot off the grid", CellPoint(13, 3, 1, 3), true},
    };
    for (const Case& c : kCases) {
        // Cleared for each case, so the checks below see only that case's messages.
        Server.Received.clear();
        BeginItemDrag(TItemDragSource::Paperdoll, kSword, Protocol::kWeaponSlot);
        ASSERT_TRUE(ItemDragActive()) << c.What;
        Mouse(Input::kMouseUp, c.Release.first, c.Release.second);
        Settle();
        EXPECT_FALSE(ItemDragActive()) << c.What;
        if (c.TakenOff)
            EXPECT_EQ(AllSent<C::Unequip>(), (std::vector<C::Unequip>{{kSword, Protocol::kWeaponSlot}})) << c.What;
        else
            EXPECT_TRUE(Server.Received.empty()) << c.What << ": nothing is sent";
    }
}

// Seams stand in for the paperdoll and the hotkey bar. The paperdoll takes points from (100, 20)
// up to (399, 299), and slot 2 takes points from (20, 330) up to (63, 373); (200, 200) lies in the
// first and (40, 350) in the second.
TEST_F(ItemDragTest, TheOwnPaperdollEquipsAndAHotkeySlotTakesWhatItCanUse) {
    PaperdollDropAt = [](int x, int y) { return x >= 100 && x < 400 && y >= 20 && y < 300; };
    PaperdollWindowOpen = [] { return true; };
    std::vector<std::string> assigned;
    HotkeySlotAt = [](int x, int y) { return x >= 20 && x < 64 && y >= 330 && y < 374 ? 2 : -1; };
    SetHotkeyItem = [&](int slot, int item, bool send) {
        assigned.push_back(std::to_string(slot) + ":" + std::to_string(item) + (send ? " sent" : ""));
    };
    DragFromGrid(kRing, 200, 200);
    EXPECT_EQ(AllSent<C::Equip>(), (std::vector<C::Equip>{{kRing, 0}}));
    EXPECT_TRUE(AllSent<C::DropItem>().empty());

    // Both releases land on slot 2, yet only one assignment is recorded, with sending on; the gold
    // release adds nothing.
    DragFromGrid(kSword, 40, 350);
    DragFromGrid(kGold, 40, 350);
    EXPECT_EQ(assigned, std::vector<std::string>{"2:1 sent"}) << "gold is no hotkey item";
}

// ItemTaken for the dragged potion removes the stack, which ends its drag. The second drag shows
// PlayerActionHooks.ItemOnPointer reporting a held item until LeaveGame ends it.
TEST_F(ItemDragTest, LeavingTheGameOrLosingTheStackEndsTheDrag) {
    BeginItemDragAt(TItemDragSource::Grid, kPotion, 0, CellPoint(5, 0, 1, 1).first, CellPoint(5, 0, 1, 1).second);
    ASSERT_TRUE(ItemDragActive());
    Server.Send(Server::ItemTaken{kPotion, 1});
    Settle();
    EXPECT_FALSE(ItemDragActive());

    BeginItemDragAt(TItemDragSource::Grid, kSword, 0, CellPoint(3, 0, 1, 1).first, CellPoint(3, 0, 1, 1).second);
    ASSERT_TRUE(ItemDragActive());
    EXPECT_TRUE(PlayerActionHooks.ItemOnPointer());
    LeaveGame();
    EXPECT_FALSE(ItemDragActive());
}

// Leaving clears the modal control along with the window, and even after Settle no DropItem
// follows for the unanswered stack.
TEST_F(ItemDragTest, LeavingTheGameClosesAnAmountWindowUnanswered) {
    const auto [x, y] = Middle(GameScreen.DropButton);
    DragFromGrid(kGold, x, y);
    ASSERT_NE(AmountWindow(), nullptr);
    LeaveGame();
    EXPECT_EQ(AmountWindow(), nullptr);
    EXPECT_EQ(ModalControl, nullptr);
    Settle();
    EXPECT_TRUE(AllSent<C::DropItem>().empty());
}

}  // namespace
