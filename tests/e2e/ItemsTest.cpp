// Items between the real server and the whole client: the requests the inventory panel's drags
// send (a move in the grid, a drop at the player's feet, the pick-up), each change confirmed
// before the client's list follows, the server's rows and log afterwards, and the next evening's
// entry showing the same layout.

#include <string>
#include <vector>

#include "E2eFixture.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/ItemDrag.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Label.h"
#include "client/world/World.h"
#include "protocol/action_messages.h"
#include "protocol/catalogue.h"
#include "protocol/inventory_messages.h"

namespace E2e {
namespace {

using Protocol::ServerType;
using Protocol::TypeByte;

class ItemsPlayThrough : public E2eFixture {};

/// The inventory as "item:amount@cell" in list order.
std::string HeldItems() {
    std::string held;
    for (const auto& e : Inventory.Entries())
        held += std::to_string(e.ItemType) + ":" + std::to_string(e.Amount) + "@" + std::to_string(e.Position()) + " ";
    return held;
}

/// A new character's gold and sword: the sword moved two columns right, 20 gold dropped at the
/// player's feet and picked up again, each step waiting for the server's answer.
TSteps CarryItems(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    using namespace Protocol::Client;
    TSteps steps;
    NewAccount(p, steps, TAccount{});
    CreateCharacter(p, steps, "dora");
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the inventory loaded", [] { return Inventory.AmountOf(0) == 50; },
                     [&report] {
                         report["inventory_entered"] = HeldItems();
                         if (Inventory.Move(1, 5, 0)) SendToServer(MoveInventoryItem{1, 6});
                         const auto& c = CharacterState;
                         SendToServer(DropItem{static_cast<uint16_t>(c.MapNumber), static_cast<uint16_t>(c.X),
                                               static_cast<uint16_t>(c.Y), 0, 20});
                     }});
    steps.push_back({"the drop confirmed (19) and the gold seen on the ground (14)",
                     [] { return Inventory.AmountOf(0) == 30 && Seen(TypeByte(ServerType::ObjectEntersView)) > 0; },
                     [] {
                         const auto& c = CharacterState;
                         SendToServer(PickUp{static_cast<uint16_t>(c.MapNumber), static_cast<uint16_t>(c.X),
                                             static_cast<uint16_t>(c.Y)});
                     }});
    steps.push_back({"the pick-up confirmed (20)", [] { return Inventory.AmountOf(0) == 50; },
                     [&report] { report["inventory_played"] = HeldItems(); }});
    return steps;
}

/// The middle of a stack's picture in the inventory panel.
std::pair<int, int> StackMiddle(int item) {
    const TInventoryEntry* e = Inventory.Find(item);
    if (!e) return {0, 0};
    return {kPanelX + 13 + 26 * e->Column + 13 * e->Width, kPanelY + 9 + 26 * e->Row + 13 * e->Height};
}

/// The middle of the player's own tile on the map view.
constexpr int kOwnTileX = 320, kOwnTileY = 192;
constexpr int kSword = 1;

/// The sword dragged out of the grid onto the player's tile, picked up with a click, and worn
/// after a double click on its new cell, all with the mouse.
TSteps DragTheSword(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    TSteps steps;
    NewAccount(p, steps, TAccount{});
    CreateCharacter(p, steps, "dora");
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the inventory loaded", [] { return Inventory.AmountOf(kSword) == 1; },
                     [&p] { p.ClickAt(62 + 18, 330 + 9); }});  // the menu's inventory button
    steps.push_back({"the inventory panel shown", [] { return Shown(GameScreen.InventoryPanel); },
                     [&p] {
                         const auto [x, y] = StackMiddle(kSword);
                         p.PressAt(x, y);
                         p.PointAt(kOwnTileX, kOwnTileY);
                     }});
    steps.push_back({"the sword on the pointer over the player's tile",
                     [] { return ItemDragActive() && MapSelX == CharacterState.X && MapSelY == CharacterState.Y; },
                     [&p] { p.ReleaseAt(kOwnTileX, kOwnTileY); }});
    steps.push_back({"the drop confirmed (19) and the sword seen on the ground (14)",
                     [] {
                         return Inventory.AmountOf(kSword) == 0 && Seen(TypeByte(ServerType::DropHappened)) == 1 &&
                                Seen(TypeByte(ServerType::ObjectEntersView)) > 0;
                     },
                     [&p] { p.ClickAt(kOwnTileX, kOwnTileY); }});
    steps.push_back({"the pick-up confirmed (20)", [] { return Inventory.AmountOf(kSword) == 1; },
                     [&p, &report] {
                         report["inventory_picked_up"] = HeldItems();
                         const auto [x, y] = StackMiddle(kSword);
                         p.ClickAt(x, y);
                         p.ClickAt(x, y);
                     }});
    steps.push_back({"worn (34)",
                     [] {
                         return Seen(TypeByte(ServerType::Equipped)) == 1 &&
                                CharacterState.Equipment[Protocol::kWeaponSlot] == kSword;
                     },
                     [&report] {
                         report["inventory_played"] = HeldItems();
                         report["weapon"] = std::to_string(CharacterState.Equipment[Protocol::kWeaponSlot]);
                     }});
    return steps;
}

TSteps ComeBack(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    TSteps steps;
    LogIn(p, steps, TAccount{});
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the inventory loaded", [] { return Inventory.AmountOf(0) == 50; },
                     [&report] {
                         report["inventory_entered"] = HeldItems();
                         report["weapon"] = std::to_string(CharacterState.Equipment[Protocol::kWeaponSlot]);
                     }});
    return steps;
}

TEST_P(ItemsPlayThrough, DropAndPickUpAreCommittedAndTheLayoutOutlivesTheEvening) {
    const TReport first = PlayClient(CarryItems);
    ASSERT_TRUE(Completed(first));
    EXPECT_EQ(first.at("inventory_entered"), "0:50@1 1:1@4 ");
    EXPECT_EQ(first.at("inventory_played"), "0:50@1 1:1@6 ");
    EXPECT_EQ(Query("SELECT item, amount, position FROM inventory ORDER BY item"),
              (std::vector<std::string>{"0|50|1", "1|1|6"}));
    EXPECT_EQ(Query("SELECT reason, item, amount FROM item_log WHERE reason IN ('drop', 'pick up') ORDER BY id"),
              (std::vector<std::string>{"drop|0|20", "pick up|0|20"}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ground_items"), std::vector<std::string>{"0"});

    const TReport second = PlayClient(ComeBack);
    ASSERT_TRUE(Completed(second));
    EXPECT_EQ(second.at("inventory_entered"), first.at("inventory_played"));
}

TEST_P(ItemsPlayThrough, TheSwordDraggedToTheGroundPickedUpAndWornWithTheMouse) {
    const TReport first = PlayClient(DragTheSword);
    ASSERT_TRUE(Completed(first));
    // Picked up, the sword takes the first place that fits: under the gold.
    EXPECT_EQ(first.at("inventory_picked_up"), "0:50@1 1:1@15 ");
    EXPECT_EQ(first.at("inventory_played"), "0:50@1 ");
    EXPECT_EQ(first.at("weapon"), "1");
    EXPECT_EQ(Query("SELECT slot, item FROM equipment"), std::vector<std::string>{"8|1"});
    EXPECT_EQ(Query("SELECT reason, item, amount FROM item_log WHERE item = 1 AND reason IN ('drop', 'pick up', "
                    "'equip') ORDER BY id"),
              (std::vector<std::string>{"drop|1|1", "pick up|1|1", "equip|1|1"}));

    const TReport second = PlayClient(ComeBack);
    ASSERT_TRUE(Completed(second));
    EXPECT_EQ(second.at("inventory_entered"), first.at("inventory_played"));
    EXPECT_EQ(second.at("weapon"), "1");
}

E2E_ON_BOTH_ENGINES(ItemsPlayThrough);

}  // namespace
}  // namespace E2e
