// The player's inventory: the grid rules shared with the server, the weight, loading from the
// enter-game message, the slot "equip this item" picks, and every confirmation, refusal and
// notice from the server with its texts, where bad values leave the list as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/features/inventory/InventoryFeature.h"
#include "client/features/inventory/InventoryMessages.h"
#include "client/hud/Hud.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/net/TServerConnection.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/player/Player.h"
#include "client/runtime/Events.h"
#include "client/runtime/Hooks.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/world/AwarenessList.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "content/Content.h"
#include "protocol/inventory_messages.h"
#include "support/UiFixture.h"

using namespace inventory;

using namespace uitest;
using Rules::InventoryGrid;

namespace {

namespace S = Protocol::Server;
// Item ids from the game content. The tests rely on the sizes, weights and categories that their
// own comments state, such as the silver ring weighing 1 tenth and the male shirt being 2 x 3.
constexpr int kGold = 0, kSword = 1, kMaleShirt = 21, kFemaleShirt = 15, kSilverRing = 132, kBow = 99,
              kBoneBracelet = 220, kLeatherBracer = 664, kPotion = 45;

// Positions are 1-based and row-major on a 14 x 4 grid, so position = row * 14 + column + 1, and
// FindFreePlace returns 0 when nothing fits. The free-place search itself runs column by column.
// In the first case column 0 rows 0-2 are taken, and the 1 x 1 lands at Position(0, 3) rather than
// at column 1 of row 0.
TEST(InventoryGridTest, OnePlacementRuleForBothSides) {
    struct Case {
        const char* What;
        std::vector<std::pair<int, std::pair<int, int>>> Taken;  ///< position, (width, height)
        int Width, Height;
        int Expected;
    };
    const Case kCases[] = {
        {"column-major: column 0 rows 0-2 taken", {{1, {1, 3}}}, 1, 1, InventoryGrid::Position(0, 3)},
        {"a 2 x 3 item fits at column 12", {{1, {12, 4}}}, 2, 3, InventoryGrid::Position(12, 0)},
        {"column 13 is too narrow for width 2", {{1, {13, 4}}}, 2, 3, 0},
        {"cell 28 boundary: rows 2-3 of column 0", {{1, {1, 2}}, {2, {13, 4}}}, 1, 2, InventoryGrid::Position(0, 2)},
        {"a full grid", {{1, {14, 4}}}, 1, 1, 0},
        {"size 0", {}, 0, 1, 0},
    };
    for (const Case& c : kCases) {
        InventoryGrid grid;
        // Each case starts from an empty grid and occupies whole rectangles given by their
        // top-left position. In the cell 28 case, columns 1-13 are filled from position 2, so
        // column 0 rows 2-3 are the only 1 x 2 spot left.
        for (const auto& [position, size] : c.Taken) grid.Occupy(position, size.first, size.second);
        EXPECT_EQ(grid.FindFreePlace(c.Width, c.Height), c.Expected) << c.What;
    }
    // Checks Fits directly with the same two column cases as the search, so the direct check and
    // the search agree on where a 2 x 3 fits.
    InventoryGrid empty;
    EXPECT_TRUE(empty.Fits(12, 1, 2, 3));
    EXPECT_FALSE(empty.Fits(13, 1, 2, 3));
}

class InventoryTest : public UiTest {
public:
    // Resets every module the inventory path touches, so globals set in one test do not reach the
    // next.
    void ResetClient() override {
        ResetModules({&RuntimeModule, &InputModule, &GraphicsModule, &NetModule, &InterfaceModule, &PlayerModule,
                      &WorldModule, &HudModule, &InventoryFeature});
    }
    // Order matters: the inventory handlers are registered before any Receive can dispatch to
    // them. The game-screen hook is stubbed to report the screen as shown.
    void SetUp() override {
        UiTest::SetUp();
        RegisterInventory();
        FollowPlayerModel();
        LoopHooks.GameScreenShown = [] { return true; };
        ServerConnection = &Connection;
        // Records each system line with its kind after '#', for example "You dropped 20 Gold #10".
        InventorySystemLine.Subscribe(
            [this](const std::string& text, int kind) { Lines.push_back(text + " #" + std::to_string(kind)); });
        SoundRequested.Subscribe([this](int number) { Sounds.push_back(number); });
        // Starts from an empty paperdoll: every slot holds NONE_ITEM.
        CharacterState = {};
        CharacterState.Equipment.fill(NONE_ITEM);
        // 50 gold at cell 1, the sword upright at column 3.
        Inventory.Load({{kGold, 50, 1}, {kSword, 1, 4}}, 80);
    }
    // Deletes the bar any warning created. It also clears the connection pointer, because
    // Connection is a member and dies with the fixture.
    void TearDown() override {
        delete InformationBar;
        ServerConnection = nullptr;
        UiTest::TearDown();
    }
    template <typename M>
    void Receive(const M& body, const Protocol::WorldWidths* widths = nullptr) {
        auto* stream = new TBitStream();
        if constexpr (requires { body.Write(*stream); })
            body.Write(*stream);
        else
            body.Write(*stream, *widths);
        // Rewinds the stream so the handler reads from the first bit written.
        stream->Seek(0);
        ServerMessage message(Protocol::TypeByte(M::kType), stream);
        DispatchServerMessage(message);
    }
    // An empty string when no bar exists, so "nothing shown" compares as "".
    std::string Bar() const { return InformationBar ? InformationBar->TextLabel->Text : ""; }
    /// The list as "item:amount@position", in list order.
    std::string Held() const {
        std::string held;
        for (const auto& e : Inventory.Entries())
            held +=
                std::to_string(e.ItemType) + ":" + std::to_string(e.Amount) + "@" + std::to_string(e.Position()) + " ";
        return held;
    }

    /// The filled paperdoll slots as "slot=item ".
    static std::string Worn() {
        std::string worn;
        for (size_t slot = 0; slot < CharacterState.Equipment.size(); ++slot)
            if (CharacterState.Equipment[slot] != NONE_ITEM)
                worn += std::to_string(slot) + "=" + std::to_string(CharacterState.Equipment[slot]) + " ";
        return worn;
    }

    TServerConnection Connection;
    std::vector<std::string> Lines;
    std::vector<int> Sounds;
};

// The total weight in tenths is rounded up to a whole number. Ten rings make 10 tenths, which is
// 1, and eleven make 11, which is 2. Five bracelets at 2 tenths make 10, which is 1, and six make
// 12, which is 2.
TEST_F(InventoryTest, WeightIsRoundedUpFromTenths) {
    struct Case {
        int Item;
        uint32_t Amount;
        int Weight;
    };
    // Item weights in tenths: the silver ring 1, the bone bracelet 2; gold weighs nothing.
    const Case kCases[] = {
        {kSilverRing, 1, 1}, {kSilverRing, 10, 1}, {kSilverRing, 11, 2}, {kBoneBracelet, 5, 1}, {kBoneBracelet, 6, 2}};
    for (const Case& c : kCases) {
        // Gold stays at cell 1, and the tested stack sits at position 8 (column 7), clear of it.
        Inventory.Load({{kGold, 1000, 1}, {static_cast<uint16_t>(c.Item), c.Amount, 8}}, 80);
        EXPECT_EQ(Inventory.GetIntWeight(), c.Weight) << c.Item << " x " << c.Amount;
    }
    Inventory.Load({{kGold, 1000, 1}}, 80);
    EXPECT_EQ(Inventory.GetIntWeight(), 0);
    // A stack the server keeps off the grid weighs nothing, as the server counts it.
    Inventory.Load({{kGold, 1000, 1}, {kSilverRing, 11, 0}}, 80);
    EXPECT_EQ(Inventory.GetIntWeight(), 0);
    // One ring (1 tenth) plus the sword (15 tenths) makes 16 tenths, which rounds up to 2.
    Inventory.Load({{kSilverRing, 1, 1}, {kSword, 1, 4}}, 80);
    EXPECT_EQ(Inventory.WeightText(), "2 / 80");  // 1.6
}

TEST_F(InventoryTest, LoadingKeepsTheFirstOfDuplicatesAndLeavesBadPlacesUnplaced) {
    // Expected result: the second gold entry is dropped as a duplicate. The ring at position 0 is
    // not held at all. The potion (position 57 lies past the 56 cells), the overlapping male shirt
    // and the female shirt (from column 12 row 2, three rows would reach row 4) are all held with
    // position 0.
    Inventory.Load({{kGold, 50, 1},
                    {kGold, 7, 20},
                    {kSilverRing, 2, 0},     // position 0: skipped
                    {kPotion, 3, 57},        // past the grid
                    {kSword, 1, 14},         // column 13, rows 0-2: fits
                    {kMaleShirt, 1, 14},     // overlaps the sword
                    {kFemaleShirt, 1, 41}},  // 2 x 3 from row 2 leaves the grid
                   80);
    EXPECT_EQ(Held(), "0:50@1 45:3@0 1:1@14 21:1@0 15:1@0 ");
    // Unplaced stacks are held (counted, weighed) but occupy no cell.
    EXPECT_EQ(Inventory.MaskWord(0), 0b11u | 1u << 13 | 1u << 27);
    EXPECT_EQ(Inventory.MaskWord(1), 1u << 13);
    EXPECT_EQ(Inventory.AmountOf(kPotion), 3);
}

TEST_F(InventoryTest, AddRemoveAndTheColumnMinusOneMend) {
    // The gold fills columns 0-1 of row 0, so the column-major search puts the rings at column 0
    // row 1, which is position 15.
    EXPECT_TRUE(Inventory.Add(kSilverRing, 2));
    EXPECT_EQ(Inventory.Find(kSilverRing)->Position(), InventoryGrid::Position(0, 1));
    EXPECT_TRUE(Inventory.Remove(kGold, 50));
    EXPECT_EQ(Inventory.AmountOf(kGold), 0);
    // Gold's entry survives at amount 0, while any other stack leaves the list when emptied.
    EXPECT_EQ(Inventory.IndexOf(kGold), 0) << "gold keeps its entry at 0";
    EXPECT_TRUE(Inventory.Remove(kSword, 1));
    EXPECT_EQ(Inventory.IndexOf(kSword), -1);
    EXPECT_FALSE(Inventory.Remove(kSilverRing, 3));
    EXPECT_FALSE(Inventory.Remove(kSilverRing, 0)) << "removing nothing is no removal";
    // INT32_MAX is far past the stack cap, so the add is refused and the amount stays 2.
    EXPECT_FALSE(Inventory.Add(kSilverRing, int64_t{INT32_MAX}));
    EXPECT_EQ(Inventory.AmountOf(kSilverRing), 2);
    // A full grid: a new stack is still held, unplaced, and its removal later works.
    std::vector<TCarriedEntry> full;
    // Fills all kCells positions with distinct 1 x 1 items taken from id 100 upward, skipping
    // larger items, so no cell is left for the sword.
    for (int item = 100, cell = 0; cell < InventoryGrid::kCells; ++item) {
        const Tarn_ItemData* d = Content::Item(item);
        if (d->Width != 1 || d->Height != 1) continue;
        full.push_back({item, 1, ++cell});
    }
    Inventory.Load(full, 80);
    EXPECT_TRUE(Inventory.Add(kSword, 1));
    EXPECT_FALSE(Inventory.Find(kSword)->Placed());
    EXPECT_EQ(Inventory.AmountOf(kSword), 1);
    EXPECT_TRUE(Inventory.Remove(kSword, 1));
}

TEST_F(InventoryTest, MovesInsideTheGridOnly) {
    // The sword is at column 3 (position 4). Moving one column right overlaps only its own cells,
    // so the move is accepted and the sword ends at position 5.
    EXPECT_TRUE(Inventory.Move(kSword, 4, 0));   // onto its own cells, shifted
    // Column 1 is the gold's second cell.
    EXPECT_FALSE(Inventory.Move(kSword, 1, 0));  // over the gold
    // A 3-high stack from row 2 would need row 4, which the 4-row grid does not have.
    EXPECT_FALSE(Inventory.Move(kSword, 4, 2));  // off the bottom
    // A move to where the stack already lies returns false, as no change is made.
    EXPECT_FALSE(Inventory.Move(kSword, 4, 0));  // where it is
    EXPECT_EQ(Inventory.Find(kSword)->Position(), 5);
}

// Returns the id of the first item in content order with that category, or -1 if none has it.
int FirstOfCategory(int category) {
    for (const Tarn_ItemData& d : Content::Items())
        if (d.Category == category) return d.Id;
    return -1;
}

// EquipSlotFor picks the slot, and -1 means the item is not worn. Rings fill slot 0, then slot 1.
// Slot 1 is returned again when both are full, and the server's answer decides.
TEST_F(InventoryTest, EquipThisItemPicksTheSlot) {
    struct Case {
        const char* What;
        int Item;
        std::vector<int> Filled;
        int Slot;
    };
    const Case kCases[] = {
        {"first ring", kSilverRing, {}, 0},
        {"second ring when the first is worn", kSilverRing, {0}, 1},
        {"both rings worn: slot 1 again, the server answers", kSilverRing, {0, 1}, 1},
        {"bracelet", kBoneBracelet, {2}, 3},
        {"bracer", kLeatherBracer, {}, 4},
        {"female armour is armour", kFemaleShirt, {}, 13},
        {"male armour", kMaleShirt, {}, 13},
        {"a bow is a weapon", kBow, {}, 8},
        {"a potion is not worn", kPotion, {}, -1},
        {"gold", kGold, {}, -1},
        {"an instrument", FirstOfCategory(kCategoryInstrument), {}, -1},
    };
    for (const Case& c : kCases) {
        std::array<int, Protocol::kPaperdollSlotCount> equipment;
        equipment.fill(NONE_ITEM);
        // Each filled slot holds a silver ring.
        for (int slot : c.Filled) equipment[static_cast<size_t>(slot)] = kSilverRing;
        EXPECT_EQ(EquipSlotFor(c.Item, equipment), c.Slot) << c.What;
    }
    // The sword maps to a slot and queues one equip message. The potion maps to -1 and queues
    // none, so the count is 1.
    EquipThisItem(kSword);
    EquipThisItem(kPotion);
    EXPECT_EQ(Connection.QueuedMessages(), 1);
}

// Each case runs a message sequence against the same start (50 gold at 1, the sword at 4) and
// compares the list, the paperdoll, the bar and the last system line. Drops and junks log kind 10,
// pick-ups kind 11. Given and taken amounts change the list silently.
TEST_F(InventoryTest, ConfirmationsChangeTheListWithTheirTexts) {
    struct Case {
        const char* What;
        void (*Send)(InventoryTest&);
        const char* Held;
        const char* Worn;  ///< the filled paperdoll slots after, "slot=item "
        const char* Bar;
        const char* Line;
    };
    const char* kAsBefore = "0:50@1 1:1@4 ";
    const Case kCases[] = {
        {"19 your drop",
         [](InventoryTest& t) {
             t.Receive(S::DropHappened{0, 20});
         },
         "0:30@1 1:1@4 ", "", "[Information] You dropped 20 Gold", "You dropped 20 Gold #10"},
        {"19 the whole gold keeps it at 0",
         [](InventoryTest& t) {
             t.Receive(S::DropHappened{0, 50});
         },
         "0:0@1 1:1@4 ", "", "[Information] You dropped 50 Gold", "You dropped 50 Gold #10"},
        {"21 your junk",
         [](InventoryTest& t) {
             // The bar says "junked" while the system line says "destroyed" for the same message.
             t.Receive(S::JunkHappened{1, 1});
         },
         "0:50@1 ", "", "[Information] You junked 1 Wooden Sword", "You destroyed 1 Wooden Sword #10"},
        {"20 a pick-up",
         [](InventoryTest& t) {
             // A new stack takes the first free place, column 0 row 1, which is position 15.
             t.Receive(S::PickedUp{132, 3});
         },
         "0:50@1 1:1@4 132:3@15 ", "", "[Information] You picked up 3 Silver Ring", "You picked up 3 Silver Ring #11"},
        {"20 onto the stack",
         [](InventoryTest& t) {
             t.Receive(S::PickedUp{0, 5});
         },
         "0:55@1 1:1@4 ", "", "[Information] You picked up 5 Gold", "You picked up 5 Gold #11"},
        {"41 given, silently",
         [](InventoryTest& t) {
             t.Receive(S::ItemGiven{0, 5});
         },
         "0:55@1 1:1@4 ", "", "", ""},
        {"42 taken, silently",
         [](InventoryTest& t) {
             t.Receive(S::ItemTaken{0, 5});
         },
         "0:45@1 1:1@4 ", "", "", ""},
        // Values that cannot stand leave everything as it was.
        {"19 more than held",
         [](InventoryTest& t) {
             t.Receive(S::DropHappened{0, 51});
         },
         kAsBefore, "", "", ""},
        {"19 amount 0",
         [](InventoryTest& t) {
             t.Receive(S::DropHappened{0, 0});
         },
         kAsBefore, "", "", ""},
        {"19 an item not held",
         [](InventoryTest& t) {
             t.Receive(S::DropHappened{2, 1});
         },
         kAsBefore, "", "", ""},
        {"21 id 715",
         [](InventoryTest& t) {
             t.Receive(S::JunkHappened{715, 1});
         },
         kAsBefore, "", "", ""},
        {"20 id 1023",
         [](InventoryTest& t) {
             t.Receive(S::PickedUp{1023, 1});
         },
         kAsBefore, "", "", ""},
        {"20 amount 0",
         [](InventoryTest& t) {
             t.Receive(S::PickedUp{132, 0});
         },
         kAsBefore, "", "", ""},
        {"41 past the stack cap",
         [](InventoryTest& t) {
             // 50 plus (kMaxStack - 50) reaches the cap of 16777215 exactly. The one more given
             // after it is refused, leaving the stack at the cap.
             t.Receive(S::ItemGiven{0, InventoryGrid::kMaxStack - 50});
             t.Receive(S::ItemGiven{0, 1});
         },
         "0:16777215@1 1:1@4 ", "", "", ""},
        {"42 more than held",
         [](InventoryTest& t) {
             t.Receive(S::ItemTaken{1, 2});
         },
         kAsBefore, "", "", ""},
        {"34 weapon worn",
         [](InventoryTest& t) {
             // Equipping takes the sword off the list and puts it in slot 8.
             t.Receive(S::Equipped{1, 8});
         },
         "0:50@1 ", "8=1 ", "", ""},
        {"34 slot 15",
         [](InventoryTest& t) {
             // Slot 15 is refused and nothing changes.
             t.Receive(S::Equipped{1, 15});
         },
         kAsBefore, "", "", ""},
        {"34 an item not held",
         [](InventoryTest& t) {
             t.Receive(S::Equipped{132, 0});
         },
         kAsBefore, "", "", ""},
        {"35 back to the grid",
         [](InventoryTest& t) {
             // With the flag set, the sword comes back to the grid at the first place its 1 x 3
             // fits, which is position 15.
             t.Receive(S::Equipped{1, 8});
             t.Receive(S::Unequipped{1, 8, true});
         },
         "0:50@1 1:1@15 ", "", "", ""},
        {"35 bit 0 only empties the slot",
         [](InventoryTest& t) {
             // With the flag clear, the slot is emptied and the item does not return to the list.
             t.Receive(S::Equipped{1, 8});
             t.Receive(S::Unequipped{1, 8, false});
         },
         "0:50@1 ", "", "", ""},
        {"35 a slot not holding it",
         [](InventoryTest& t) {
             t.Receive(S::Unequipped{1, 8, true});
         },
         kAsBefore, "", "", ""},
        {"35 onto a stack at its cap keeps the slot",
         [](InventoryTest& t) {
             // The sword is equipped, and then a full-cap sword stack is added at 15. Returning
             // one more would pass the cap, so the slot keeps the sword.
             t.Receive(S::Equipped{1, 8});
             Inventory.Add(kSword, InventoryGrid::kMaxStack);
             t.Receive(S::Unequipped{1, 8, true});
         },
         "0:50@1 1:16777215@15 ", "8=1 ", "", ""},
    };
    for (const Case& c : kCases) {
        Inventory.Load({{kGold, 50, 1}, {kSword, 1, 4}}, 80);
        CharacterState.Equipment.fill(NONE_ITEM);
        // Drops the previous case's bar, so the expected bar text comes from this case alone.
        delete InformationBar;
        Lines.clear();
        c.Send(*this);
        EXPECT_EQ(Held(), c.Held) << c.What;
        EXPECT_EQ(Worn(), c.Worn) << c.What;
        EXPECT_EQ(Bar(), c.Bar) << c.What;
        EXPECT_EQ(Lines.empty() ? "" : Lines.back(), c.Line) << c.What;
    }
}

// Equipping moves the character's look between frames. The bow takes the melee frame 7 to 10, and
// the sword then gives 6.
TEST_F(InventoryTest, EquipAndUnequipFollowTheSlotsAndTheStance) {
    MainChar = new Tarn_PC();
    Inventory.Load({{kGold, 50, 1}, {kSword, 1, 4}, {kBow, 1, 5}}, 80);
    MainChar->Look.Frame = 7;  // a melee stance
    Receive(S::Equipped{kBow, 8});
    EXPECT_EQ(MainChar->Look.Frame, 10);
    EXPECT_EQ(ItemInSlot(8), kBow);
    EXPECT_EQ(MainChar->Look.Worn[Tarn_Look::kWeapon].Item, kBow);
    Receive(S::Unequipped{kBow, 8, true});
    EXPECT_EQ(ItemInSlot(8), NONE_ITEM);
    Receive(S::Equipped{kSword, 8});
    EXPECT_EQ(MainChar->Look.Frame, 6);
    // Slot 15 lies outside the paperdoll, and ItemInSlot answers NONE_ITEM.
    EXPECT_EQ(ItemInSlot(15), NONE_ITEM);
    // MainChar is deleted and reset to null so no later test sees this character.
    delete MainChar;
    MainChar = nullptr;
}

TEST_F(InventoryTest, RefusalsWarnWithTheirTexts) {
    struct Case {
        void (*Send)(InventoryTest&);
        const char* Bar;
    };
    // Unknown reasons are handled differently per message. Drop reason 200 falls back to a generic
    // warning. Equip reason 9 and unequip reason 3 show no bar at all.
    const Case kCases[] = {
        {[](InventoryTest& t) { t.Receive(S::DropRefused{0}); }, "[Warning] Out of drop range"},
        {[](InventoryTest& t) { t.Receive(S::DropRefused{1}); }, "[Warning] You can't drop or trade this item"},
        {[](InventoryTest& t) { t.Receive(S::DropRefused{200}); }, "[Warning] You can't drop this item"},
        {[](InventoryTest& t) { t.Receive(S::EquipRefused{0}); },
         "[Warning] You have already equipped an item of this type"},
        {[](InventoryTest& t) { t.Receive(S::EquipRefused{1}); }, "[Warning] You can't equip this item (wrong gender)"},
        {[](InventoryTest& t) { t.Receive(S::EquipRefused{2}); },
         "[Warning] You can't equip this item (level too low)"},
        {[](InventoryTest& t) { t.Receive(S::EquipRefused{3}); }, "[Warning] You can't equip this item"},
        {[](InventoryTest& t) { t.Receive(S::EquipRefused{4}); }, "[Warning] You can't equip this item (wrong class)"},
        {[](InventoryTest& t) { t.Receive(S::EquipRefused{9}); }, ""},
        {[](InventoryTest& t) { t.Receive(S::UnequipRefused{0}); },
         "[Warning] Not enough space in inventory to unequip this item"},
        {[](InventoryTest& t) { t.Receive(S::UnequipRefused{1}); },
         "[Warning] This item is cursed. You need a cure potion/spell to take it off"},
        {[](InventoryTest& t) { t.Receive(S::UnequipRefused{2}); }, "[Warning] You can't unequip this item"},
        {[](InventoryTest& t) { t.Receive(S::UnequipRefused{3}); }, ""},
    };
    for (const Case& c : kCases) {
        delete InformationBar;
        c.Send(*this);
        EXPECT_EQ(Bar(), c.Bar);
    }
}

TEST_F(InventoryTest, PickUpRefusalsNameOnlyAListedPlayer) {
    auto* pc = new Tarn_PC();
    pc->Name = "Bruno";
    AwarenessList.Append(pc);
    // The list holds Bruno at index 1 and an empty slot at index 2. Owner 0 names nobody.
    AwarenessList.Append(nullptr);
    Protocol::WorldWidths widths;
    // The list length sets the widths that PickUpRefused is written with, so owner values up to
    // the list's size can be encoded.
    widths.ListLength = static_cast<uint32_t>(AwarenessList.Count());
    struct Case {
        uint8_t Reason;
        uint32_t Owner;
        const char* Bar;
    };
    const Case kCases[] = {
        {0, 0, "[Warning] Item is out of reach"},
        {1, 1, "[Warning] This item is protected by Bruno"},
        {1, 0, "[Warning] This item is protected"},
        {1, 2, "[Warning] This item is protected"},  // an empty slot
        {1, 3, "[Warning] This item is protected"},  // beyond the list
        {2, 0, "[Warning] You don't have enough space in your inventory"},
        {3, 0, "[Warning] You have too much weight"},
        {7, 0, "[Warning] You can't pick up this item"},
    };
    for (const Case& c : kCases) {
        delete InformationBar;
        Receive(S::PickUpRefused{c.Reason, c.Owner}, &widths);
        EXPECT_EQ(Bar(), c.Bar) << int(c.Reason) << "/" << c.Owner;
    }
    // Clears the list so the appended character and empty slot do not reach other tests.
    AwarenessList.Clear();
}

TEST_F(InventoryTest, SomeoneDroppedSomething) {
    // Three drops by others are sent. Only the gold and the sword produce lines, the unknown item
    // 900 adds none, and one sound, 77, is requested across all three.
    Receive(S::ItemDropped{0, 12, true, true, true});
    Receive(S::ItemDropped{1, 1, false, false, false});
    Receive(S::ItemDropped{900, 1, true, true, false});
    EXPECT_EQ(Lines, (std::vector<std::string>{"The NPC dropped 12 Gold (your drop) #10",
                                               "The player dropped 1 Wooden Sword #10"}));
    EXPECT_EQ(Sounds, std::vector<int>{77});
}

}  // namespace
