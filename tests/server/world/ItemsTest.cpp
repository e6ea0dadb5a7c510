// Items between the ground and the inventory: every refusal reason, loot protection, the free
// place the client would choose, and the store committing before the answer.

#include "WorldFixture.h"

#include "content/Content.h"
#include "rules/InventoryGrid.h"
#include "support/TestStore.h"

namespace WorldTest {
namespace {

using Rules::InventoryGrid;

// Drops, pick-ups and the ground on each store engine: the same answers and rows.
class ItemsTest : public TEngineStore, public WorldFixture {
protected:
    ItemsTest() : TEngineStore(DatabasePath) {}
    ~ItemsTest() override { DatabasePath = ":memory:"; }

public:
    int64_t StoredAmount(const TPlayer& p, int item) {
        TStatement s(Db, "SELECT amount FROM inventory WHERE character_id = ? AND item = ?");
        s.Bind(1, p.Character.Id).Bind(2, item);
        return s.Step() ? s.Int(0) : -1;
    }
    int64_t Held(const TPlayer& p, int item) {
        for (const auto& e : p.Character.Inventory)
            if (e.Item == item) return e.Amount;
        return -1;
    }
    /// Drops a stack of gold (the new character's 50) in front of the player, returning the
    /// refusal reason or -1.
    int Drop(TPlayer& p, int x, int y, uint16_t item, uint32_t amount, uint16_t map = 5) {
        SinkOf(p).Clear();
        Ground().DropItem(*World, p, map, static_cast<uint16_t>(x), static_cast<uint16_t>(y), item,
                          amount);
        if (const Event* refused = SinkOf(p).Last("22")) return static_cast<int>(refused->A);
        return SinkOf(p).Last("19") ? -1 : -2;
    }
    int PickUp(TPlayer& p, int x, int y, uint16_t map = 5) {
        SinkOf(p).Clear();
        Ground().PickUp(*World, p, map, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        if (const Event* refused = SinkOf(p).Last("23")) return static_cast<int>(refused->A);
        return SinkOf(p).Last("20") ? -1 : -2;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, ItemsTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(ItemsTest, ADropIsCommittedThenAnsweredAndSeen) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 5, 5);
    EXPECT_EQ(Drop(a, 4, 3, 0, 20), -1);
    EXPECT_EQ(SinkOf(a).Last("19")->B, 20);
    EXPECT_EQ(Held(a, 0), 30);
    EXPECT_EQ(StoredAmount(a, 0), 30);
    EXPECT_TRUE(SinkOf(b).Lists("item:0"));
    EXPECT_EQ(SinkOf(b).Last("14item")->B, 20);
    // All of it: gold keeps its entry at 0; the sword's entry goes.
    EXPECT_EQ(Drop(a, 4, 3, 0, 30), -1);
    EXPECT_EQ(Held(a, 0), 0);
    EXPECT_EQ(StoredAmount(a, 0), 0);
    EXPECT_EQ(Drop(a, 4, 3, 1, 1), -1);
    EXPECT_EQ(Held(a, 1), -1);
    EXPECT_EQ(StoredAmount(a, 1), -1);
    ExpectViewsAgree();
}

TEST_P(ItemsTest, DropRefusals) {
    struct Case {
        const char* What;
        int X, Y;
        uint16_t Item;
        uint32_t Amount;
        uint16_t Map;
        int Reason;
    };
    // Alice stands at (3, 3) with 50 gold and a sword; the wall is at (6, 5).
    const Case kCases[] = {
        {"four tiles away", 7, 3, 0, 1, 5, 0},   {"another map's number", 4, 3, 0, 1, 6, 0},
        {"outside the map", 900, 3, 0, 1, 5, 0}, {"onto a wall", 6, 5, 0, 1, 5, 0},
        {"amount 0", 4, 3, 0, 0, 5, 2},          {"more than held", 4, 3, 0, 51, 5, 2},
        {"an item not held", 4, 3, 2, 1, 5, 2},
    };
    TPlayer& a = Join("Alice", 3, 3);
    for (const Case& c : kCases)
        EXPECT_EQ(Drop(a, c.X, c.Y, c.Item, c.Amount, c.Map), c.Reason) << c.What;
    EXPECT_EQ(Held(a, 0), 50);
    // Category 0 items cannot be dropped.
    a.Character.Inventory.push_back({86, 1, 10});
    EXPECT_EQ(Drop(a, 4, 3, 86, 1), 1);
    // A tile holds eight items.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Drop(a, 4, 3, 0, 1), -1);
    EXPECT_EQ(Drop(a, 4, 3, 0, 1), 2);
    EXPECT_EQ(Drop(a, 3, 4, 0, 1), -1);
}

TEST_P(ItemsTest, PickUpTakesTheItemPlacedLast) {
    TPlayer& a = Join("Alice", 3, 3);
    TPlayer& b = Join("Bruno", 5, 5);
    Drop(a, 4, 3, 0, 10);
    Drop(a, 4, 3, 1, 1);
    EXPECT_EQ(PickUp(a, 4, 3), -1);
    EXPECT_EQ(SinkOf(a).Last("20")->A, 1);
    EXPECT_EQ(Held(a, 1), 1);
    EXPECT_EQ(StoredAmount(a, 1), 1);
    EXPECT_EQ(SinkOf(b).Last("15")->Name, "item:1");
    EXPECT_EQ(PickUp(a, 4, 3), -1);
    EXPECT_EQ(Held(a, 0), 50);
    EXPECT_EQ(PickUp(a, 4, 3), 0);  // nothing left: taken a moment ago
    ExpectViewsAgree();
}

TEST_P(ItemsTest, PickUpRefusals) {
    TPlayer& a = Join("Alice", 3, 3);
    Drop(a, 5, 3, 0, 5);
    EXPECT_EQ(PickUp(a, 5, 3), 0);      // two tiles away
    EXPECT_EQ(PickUp(a, 4, 3, 6), 0);   // another map
    EXPECT_EQ(PickUp(a, 900, 900), 0);  // outside
    Skip(500);
    Step(a, 1);
    // Too heavy: a maximum weight below what is carried.
    a.Character.MaxWeight = 1;
    EXPECT_EQ(PickUp(a, 5, 3), 3);
    a.Character.MaxWeight = 1000;
    // A stack past 2^24 - 1.
    for (auto& e : a.Character.Inventory)
        if (e.Item == 0) e.Amount = InventoryGrid::kMaxStack - 2;
    EXPECT_EQ(PickUp(a, 5, 3), 4);
}

TEST_P(ItemsTest, NoSpaceFollowsTheClientsFreePlaceSearch) {
    TPlayer& a = Join("Alice", 3, 3);
    Drop(a, 4, 3, 1, 1);  // the sword (1 x 3) goes to the ground; gold (2 x 1) stays at cell 1
    // Every other cell holds a small (1 x 1) item but a hole of two cells in column 0.
    auto& inventory = a.Character.Inventory;
    uint16_t item = 2;
    auto nextSmall = [&] {
        for (++item; !(Content::Item(item)->Width == 1 && Content::Item(item)->Height == 1);)
            ++item;
        return item;
    };
    for (int column = 0; column < InventoryGrid::kColumns; ++column)
        for (int row = 0; row < InventoryGrid::kRows; ++row) {
            if ((row == 0 && column < 2) || (column == 0 && row >= 2)) continue;
            inventory.push_back(
                {nextSmall(), 1, static_cast<uint8_t>(InventoryGrid::Position(column, row))});
        }
    a.Character.MaxWeight = 60000;
    EXPECT_EQ(PickUp(a, 4, 3), 2);
    // Free the cell above the hole: the sword fits in column 0 from row 1, as the client's
    // column-major search finds it.
    std::erase_if(inventory,
                  [](const auto& e) { return e.Position == InventoryGrid::Position(0, 1); });
    EXPECT_EQ(PickUp(a, 4, 3), -1);
    EXPECT_EQ(inventory.back().Item, 1);
    EXPECT_EQ(inventory.back().Position, InventoryGrid::Position(0, 1));
}

TEST_P(ItemsTest, LootIsProtectedForItsKillerForThirtySeconds) {
    TPlayer& a = Join("Alice", 9, 4);
    TPlayer& b = Join("Bruno", 10, 5);
    a.Direction = 1;
    const TCreature& chicken = CreatureAt(10, 4);
    while (chicken.OnMap) {
        Combat().Attack(*World, a);
        Skip(500);
    }
    int reason = PickUp(b, 10, 4);
    EXPECT_EQ(reason, 1);
    const Event* refused = SinkOf(b).Last("23");
    EXPECT_EQ(refused->Name, "pc:Alice");
    Advance(30000);
    EXPECT_EQ(PickUp(b, 10, 4), -1);
}

TEST_P(ItemsTest, GroundItemsVanishAfterTheirTime) {
    TPlayer& a = Join("Alice", 3, 3);
    Drop(a, 4, 3, 0, 5);
    Advance(179000);
    EXPECT_TRUE(SinkOf(a).Lists("item:0"));
    Advance(1000);
    EXPECT_FALSE(SinkOf(a).Lists("item:0"));
    EXPECT_EQ(World->MapWorld(5)->ItemCount(), 0);
}

// One player's share of a map's ground is bounded, so nobody can fill it with single coins and
// leave no room for loot or anyone else's drop.
TEST_P(ItemsTest, OnePlayersItemsOnAMapAreCappedAndOthersMayStillDrop) {
    TPlayer& a = Join("Alice", 15, 14);
    TPlayer& b = Join("Bruno", 15, 16);
    Db.Exec(("UPDATE inventory SET amount = 100 WHERE item = 0 AND character_id = " +
             std::to_string(a.Character.Id))
                .c_str());
    for (auto& e : a.Character.Inventory)
        if (e.Item == 0) e.Amount = 100;
    int dropped = 0;
    for (int i = 0; i < TMapWorld::kItemsPerDropper; ++i) {
        Skip(60);  // within the item budget
        dropped += Drop(a, 14 + i % 3, 13 + i / 3 % 3, 0, 1) == -1;
    }
    ASSERT_EQ(dropped, TMapWorld::kItemsPerDropper);
    Skip(60);
    EXPECT_EQ(Drop(a, 15, 15, 0, 1), 2);
    EXPECT_EQ(Drop(b, 15, 17, 0, 1), -1);
    // Picking one up makes room for one more.
    Skip(60);
    EXPECT_EQ(PickUp(a, 14, 13), -1);
    Skip(60);
    EXPECT_EQ(Drop(a, 15, 15, 0, 1), -1);
    ExpectViewsAgree();
}

}  // namespace
}  // namespace WorldTest
