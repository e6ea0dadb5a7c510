// The item on the pointer: which one destination a release picks, and in the game against the
// scripted server what each release sends, when the amount window asks first, and what ends a
// drag.

#include <string>
#include <vector>

#include "InventoryFixture.h"
#include "client/features/actions/PlayerActions.h"
#include "client/features/paperdoll/Paperdoll.h"
#include "client/hud/GameScreen.h"
#include "client/hud/GameWindows.h"
#include "content/ContentTypes.h"
#include "protocol/inventory_messages.h"

using namespace actions;
using namespace paperdoll;

using namespace inventorytest;
namespace C = Protocol::Client;
using T = TReleaseTarget;

namespace {

// The release finds the paperdoll and the player's actions through the registry of game windows,
// as in the whole client.
class ItemDragTest : public InventoryScreenTest {
protected:
    // Each test of this fixture runs with exactly these three modules. A release can reach the
    // inventory grid, the paperdoll and the player's actions, but no window of another module
    // unless a test joins one itself.
    std::vector<const TClientModule*> Features() const override {
        return {&inventory::InventoryFeature, &paperdoll::PaperdollFeature, &actions::ActionsFeature};
    }
};

// DecideRelease is checked on its own, without the fixture: each case pairs a state with the
// TRelease it must yield. As the cases show, the expected value holds the destination, whether the
// amount window asks first, and, for T::Window, the index into Targets of the window that takes
// the stack. An empty {} means the release goes nowhere.
TEST(ReleaseTableTest, OnlyTheFirstDestinationThatAppliesTakesTheStack) {
    // A release point inside the map view, and one over the panels below it.
    constexpr int kMapX = 300, kMapY = 200, kPanelY = 400;
    struct Case {
        const char* What;
        TReleaseState State;
        TRelease Expected;
    };
    // at sets only the point and the amount, and every other field keeps its default. So nothing
    // is open, no button lies under the point, and the map is not kept.
    auto at = [](int x, int y, int amount) {
        TReleaseState s;
        s.X = x;
        s.Y = y;
        s.Amount = amount;
        return s;
    };
    // with takes the state by value and changes only the copy, so map1 and map2 stay as they are
    // for every later case.
    auto with = [](TReleaseState s, auto change) {
        change(s);
        return s;
    };
    // Drop targets as the open windows answer for the point: taking it or not, asking an amount.
    const TTargetAnswer takes{true, false}, asks{true, true}, passes{false, true};
    // Over the map the amount decides the asking: one item drops at once, two raise the amount
    // window. In TTargetAnswer the first field is whether the window takes the point and the
    // second whether it asks, so passes would ask but never takes.
    const TReleaseState map1 = at(kMapX, kMapY, 1);
    const TReleaseState map2 = at(kMapX, kMapY, 2);
    // The map view's edge, traced: (639, 304) still drops on the map while y 305 at x 300 does
    // not, so 304 is its last row and x 639 lies inside. A window that asks does not ask for a
    // single item. For an amount of 0 an asking window is passed over, and the next window that
    // does not ask takes the stack at index 1.
    const Case kCases[] = {
        {"map, nothing open, one", map1, {T::DropOnMap, false}},
        {"map, nothing open, two ask", map2, {T::DropOnMap, true}},
        {"map view's last row", at(639, 304, 1), {T::DropOnMap}},
        {"below the map view", at(kMapX, 305, 1), {}},
        {"drop button", with(at(510, kPanelY, 2), [](auto& s) { s.OverDropButton = true; }), {T::DropAtFeet, true}},
        {"junk button", with(at(552, kPanelY, 1), [](auto& s) { s.OverJunkButton = true; }), {T::Junk, false}},
        {"drop button before any window",
         with(at(510, kPanelY, 1),
              [&](auto& s) {
                  s.OverDropButton = true;
                  s.Targets = {takes};
              }),
         {T::DropAtFeet}},
        {"a window keeps the map: no map drop", with(map1, [](auto& s) { s.MapBlocked = true; }), {}},
        {"a window keeps the map and takes it",
         with(map1,
              [&](auto& s) {
                  s.MapBlocked = true;
                  s.Targets = {takes};
              }),
         {T::Window, false, 0}},
        {"the map before a window that does not keep it",
         with(map2, [&](auto& s) { s.Targets = {asks}; }),
         {T::DropOnMap, true}},
        {"two windows take it: the first only",
         with(map2,
              [&](auto& s) {
                  s.MapBlocked = true;
                  s.Targets = {asks, takes};
              }),
         {T::Window, true, 0}},
        {"the first passes: the second",
         with(map2,
              [&](auto& s) {
                  s.MapBlocked = true;
                  s.Targets = {passes, takes};
              }),
         {T::Window, false, 1}},
        {"one of a stack asks nothing",
         with(map1,
              [&](auto& s) {
                  s.MapBlocked = true;
                  s.Targets = {asks};
              }),
         {T::Window, false, 0}},
        {"empty gold over the map hands nothing", at(kMapX, kMapY, 0), {}},
        {"empty gold: a window asking an amount skipped, the next that does not takes it",
         with(at(kMapX, kMapY, 0),
              [&](auto& s) {
                  s.Targets = {asks, takes};
              }),
         {T::Window, false, 1}},
        {"outside everything", at(kMapX, kPanelY, 3), {}},
    };
    // All cases share this one line, so the streamed c.What is what names a failing case.
    for (const Case& c : kCases) EXPECT_EQ(DecideRelease(c.State), c.Expected) << c.What;
}

TEST_F(ItemDragTest, ASingleItemOnTheDropButtonDropsAtTheFeetAtOnce) {
    const auto [x, y] = Middle(GameScreen.DropButton);
    DragFromGrid(kSword, x, y);
    EXPECT_FALSE(ItemDragActive());
    EXPECT_EQ(AmountWindow(), nullptr);
    // The drop at the feet names the street map and the player's own tile, ws::kCentre on both
    // axes, with amount 1 and no amount window for a single item.
    EXPECT_EQ(AllSent<C::DropItem>(),
              (std::vector<C::DropItem>{{ws::kStreetMapNumber, ws::kCentre, ws::kCentre, kSword, 1}}));
    EXPECT_EQ(Sounds, std::vector<int>{20}) << "the drag's start only: the release lies outside the grid";
}

TEST_F(ItemDragTest, AStackAsksHowManyAndANonNumberSendsOne) {
    const auto [x, y] = Middle(GameScreen.DropButton);
    DragFromGrid(kGold, x, y);
    Tarn_DropWindow* w = AmountWindow();
    ASSERT_NE(w, nullptr);
    // The window's two lines carry the item's name and the destination's verb, here drop; the drop
    // window shows no picture, unlike the junk one below.
    EXPECT_EQ(w->Text1Label->Text, "How many Gold");
    EXPECT_EQ(w->Text2Label->Text, "would you like to drop?");
    EXPECT_EQ(w->PictureLabel, nullptr);
    EXPECT_TRUE(AllSent<C::DropItem>().empty()) << "nothing before the answer";
    // An empty answer is no number and still sends one item; nothing is sent on the release
    // itself, only after Confirm.
    Confirm(w, "");
    EXPECT_EQ(AllSent<C::DropItem>(),
              (std::vector<C::DropItem>{{ws::kStreetMapNumber, ws::kCentre, ws::kCentre, kGold, 1}}));

    // Received is cleared so the second AllSent sees only the second drop's message.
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
    // Junking shows a picture in the amount window where dropping shows none, and the answer goes
    // out as JunkItem alone.
    EXPECT_NE(w->PictureLabel, nullptr);
    Confirm(w, "2");
    EXPECT_EQ(AllSent<C::JunkItem>(), (std::vector<C::JunkItem>{{kRing, 2}}));
    EXPECT_TRUE(AllSent<C::DropItem>().empty());
}

TEST_F(ItemDragTest, ATradeAndAChestOpenTakeOneStackOnce) {
    // Stand-ins of a trade and a chest window: both take a stack released over the map view.
    std::vector<std::string> taken;
    // join registers a window kind that keeps the map and takes any point up to x 639 and y 304,
    // the map view's edge from the table test. It gives no accept filter, asks an amount and names
    // its verb. Its take appends "name item xamount" to taken, which outlives every call.
    auto join = [&taken](const char* name, const char* verb) {
        TGameWindowKind kind;
        kind.BlocksMapDrop = true;
        kind.Drop = TDropTarget{
            [](int x, int y) { return x <= 639 && y <= 304; }, nullptr,
            [&taken, name](int item, int amount) {
                taken.push_back(std::string(name) + " " + std::to_string(item) + " x" + std::to_string(amount));
            },
            true, verb};
        // The windows are joined trade first, then chest; the release gives the stack to the first
        // window that takes it.
        JoinGameWindows(new Tarn_BlankLabel(), std::move(kind));
    };
    join("trade", "trade");
    join("chest", "store");
    DragFromGrid(kRing, 300, 200);
    // Only one amount window opens, and its verb is trade's, so the chest never sees the ring. No
    // DropItem goes out because both windows keep the map.
    EXPECT_EQ(Open<Tarn_DropWindow>().size(), 1u);
    Tarn_DropWindow* w = AmountWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text2Label->Text, "would you like to trade?");
    Confirm(w, "1");
    EXPECT_EQ(taken, std::vector<std::string>{"trade 132 x1"});
    EXPECT_TRUE(AllSent<C::DropItem>().empty());
}

TEST_F(ItemDragTest, AReleaseOverTheMapDropsOnTheSelectedTileAndTheMapIgnoresClicksMeanwhile) {
    const TInventoryEntry* e = Inventory.Find(kSword);
    ASSERT_NE(e, nullptr);
    const auto [px, py] = CellPoint(e->Column, e->Row, 1, 1);
    BeginItemDragAt(TItemDragSource::Grid, kSword, 0, px, py);
    // The middle of the tile one step in +x from the player's.
    const int mx = 288, my = 208;
    // After the move a redraw is requested, and RunUntil polls until MapSelX and MapSelY reach the
    // tile, so the release below is checked against a settled selection.
    Mouse(Input::kMouseMove, mx, my);
    RequestRedraw();
    ASSERT_TRUE(RunUntil([] { return MapSelX == ws::kCentre + 1 && MapSelY == ws::kCentre; }));
    // A right press on the map while the sword is held acts on nothing.
    Mouse(Input::kMouseDown, mx, my, Input::kOtherButton);
    Mouse(Input::kMouseUp, mx, my, Input::kOtherButton);
    Settle();
    // The other button sent nothing and left the drag active; only the left release that follows
    // sends DropItem, to x kCentre + 1.
    EXPECT_TRUE(Server.Received.empty());
    EXPECT_TRUE(ItemDragActive());
    Mouse(Input::kMouseUp, mx, my);
    Settle();
    EXPECT_EQ(AllSent<C::DropItem>(),
              (std::vector<C::DropItem>{{ws::kStreetMapNumber, ws::kCentre + 1, ws::kCentre, kSword, 1}}));
}

// A paperdoll drag ends on any release, but only a release over the inventory grid sends Unequip
// with the item and the slot it came from; anywhere else it ends without a message.
TEST_F(ItemDragTest, APaperdollItemComesOffOverTheGridOnly) {
    CharacterState.Equipment[Protocol::kWeaponSlot] = kSword;
    struct Case {
        const char* What;
        std::pair<int, int> Release;
        bool TakenOff;
    };
    // By the case names column 13 is the grid's last and 14 lies right of it. The third case still
    // unequips even though the sword would reach past the grid's foot.
    const Case kCases[] = {
        {"elsewhere it just ends", {300, 200}, false},
        {"one column right of the grid", CellPoint(14, 0, 1, 3), false},
        {"the last column, the sword's foot off the grid", CellPoint(13, 3, 1, 3), true},
    };
    for (const Case& c : kCases) {
        // Received is cleared per case so each check sees only that case's release.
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

TEST_F(ItemDragTest, TheOwnPaperdollEquipsAndAWindowTakesOnlyWhatItAccepts) {
    OpenOwnPaperdollWindow();
    ASSERT_NE(PaperdollWindow, nullptr);
    const auto [px, py] = Middle(PaperdollWindow);
    // A stand-in of a hotkey bar below the view: it takes the sword, not gold.
    std::vector<std::string> assigned;
    TGameWindowKind kind;
    // The hit area runs x 20 to 63 and y 330 to 373, so (40, 350) lies inside. The filter refuses
    // kGold, the kind neither keeps the map nor asks an amount, and the take records the item
    // alone.
    kind.Drop = TDropTarget{[](int x, int y) { return x >= 20 && x < 64 && y >= 330 && y < 374; },
                            [](int item) { return item != kGold; },
                            [&assigned](int item, int) { assigned.push_back(std::to_string(item)); }};
    JoinGameWindows(new Tarn_BlankLabel(), std::move(kind));

    DragFromGrid(kRing, px, py);
    // A release in the middle of the own paperdoll sends Equip with 0 in its second field, and the
    // open paperdoll keeps the stack off the map.
    EXPECT_EQ(AllSent<C::Equip>(), (std::vector<C::Equip>{{kRing, 0}}));
    EXPECT_TRUE(AllSent<C::DropItem>().empty()) << "the paperdoll keeps the stack off the map";

    // The sword is taken and recorded as "1". Gold over the same point is refused by the filter
    // and never reaches the take.
    DragFromGrid(kSword, 40, 350);
    DragFromGrid(kGold, 40, 350);
    EXPECT_EQ(assigned, std::vector<std::string>{"1"}) << "gold is not taken";
}

TEST_F(ItemDragTest, LeavingTheGameOrLosingTheStackEndsTheDrag) {
    BeginItemDragAt(TItemDragSource::Grid, kPotion, 0, CellPoint(5, 0, 1, 1).first, CellPoint(5, 0, 1, 1).second);
    ASSERT_TRUE(ItemDragActive());
    // The server taking the dragged potion ends the drag without any release.
    Server.Send(Server::ItemTaken{kPotion, 1});
    Settle();
    EXPECT_FALSE(ItemDragActive());

    BeginItemDragAt(TItemDragSource::Grid, kSword, 0, CellPoint(3, 0, 1, 1).first, CellPoint(3, 0, 1, 1).second);
    ASSERT_TRUE(ItemDragActive());
    EXPECT_TRUE(ItemOnPointer());
    // ItemOnPointer is true while the drag runs; leaving the game ends the drag on its own.
    LeaveGame();
    EXPECT_FALSE(ItemDragActive());
}

TEST_F(ItemDragTest, LeavingTheGameClosesAnAmountWindowUnanswered) {
    const auto [x, y] = Middle(GameScreen.DropButton);
    DragFromGrid(kGold, x, y);
    ASSERT_NE(AmountWindow(), nullptr);
    LeaveGame();
    EXPECT_EQ(AmountWindow(), nullptr);
    // Leaving closes the amount window and clears ModalControl. The Settle after it shows that no
    // late DropItem comes from the unanswered window.
    EXPECT_EQ(ModalControl, nullptr);
    Settle();
    EXPECT_TRUE(AllSent<C::DropItem>().empty());
}

}  // namespace
