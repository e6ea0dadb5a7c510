// Doors that open and close by themselves, and the awareness list's positions and widths.

#include "support/GameWorldFixture.h"

using namespace worldtest;

namespace {

Tarn_WallPart& AddWall(Tarn_Map& map, int number, int x, int y) {
    auto* wall = new Tarn_WallPart(static_cast<uint16_t>(number));
    wall->Place(&map, x, y);
    return *wall;
}

}  // namespace

TEST_F(GameWorldTest, ADoorOpenedTwiceClosesFourSecondsAfterTheFirstOpening) {
    Tarn_Map& map = MakeMap(5, 5);
    Tarn_WallPart& door = AddWall(map, 331, 2, 2);
    Tarn_WallPart& wall = AddWall(map, 10, 2, 2);
    map.Tile(2, 2)->Walkable = 0;
    Host.SetTick(10000);
    OpenDoorsAt(&map, 2, 2);
    EXPECT_TRUE(door.Open);
    EXPECT_EQ(door.WallPartNumber, 332);
    EXPECT_FALSE(wall.Open);
    EXPECT_TRUE(map.IsWalkable(2, 2));
    EXPECT_EQ(TakeSounds(), std::vector<int>{24});

    Host.SetTick(12000);
    OpenDoorsAt(&map, 2, 2);  // again within 4 s: stays open, keeps the first time
    EXPECT_TRUE(TakeSounds().empty());
    Host.SetTick(14000);
    Update();
    EXPECT_TRUE(door.Open);
    Host.SetTick(14001);
    Update();
    EXPECT_FALSE(door.Open);
    EXPECT_EQ(door.WallPartNumber, 331);
    EXPECT_FALSE(map.IsWalkable(2, 2));
    EXPECT_EQ(TakeSounds(), std::vector<int>{23});
    OpenDoorsAt(&map, 9, 9);  // outside the map: nothing
    OpenDoorsAt(nullptr, 2, 2);
}

TEST_F(GameWorldTest, ADoorOpenedJustBeforeTheTickWrapsStillCloses) {
    Tarn_Map& map = MakeMap(5, 5);
    Tarn_WallPart& door = AddWall(map, 848, 1, 1);
    Host.SetTick(0xFFFFFF00u);
    door.OpenDoor();
    EXPECT_EQ(door.WallPartNumber, 849);
    Host.SetTick(3000);  // wrapped: 3 256 ms later
    Update();
    EXPECT_TRUE(door.Open);
    Host.SetTick(4000);
    Update();
    EXPECT_FALSE(door.Open);
    EXPECT_FALSE(AddWall(map, 349, 1, 1).OpenDoor());  // no open form
}

TEST_F(GameWorldTest, AwarenessListWidthsGrowWithItsLength) {
    MakeMap(8, 8);
    // objects  list index bits  object number bits
    const std::tuple<int, int, int> cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 2}, {3, 2, 3}, {4, 3, 3}, {7, 3, 4}};
    int added = 0;
    for (auto [count, indexBits, numberBits] : cases) {
        while (added < count) AddItem(1, 1, added++, 0);
        EXPECT_EQ(AwarenessList.IndexBits(), indexBits) << count;
        EXPECT_EQ(AwarenessList.NumberBits(), numberBits) << count;
        EXPECT_EQ(CurrentWorldWidths().ListIndexBits(), indexBits);
        EXPECT_EQ(CurrentWorldWidths().ObjectNumberBits(), numberBits);
    }
}

TEST_F(GameWorldTest, LookupsPastTheEndOrAtAnEmptySlotGiveNone) {
    MakeMap(8, 8);
    Tarn_PC& me = MakeMainChar(4, 4);
    Tarn_Item& a = AddItem(1, 1, 0, 0);
    Tarn_NPC& b = AddNPC(5, 1, 1);
    Tarn_Item& c = AddItem(1, 1, 2, 2);
    EXPECT_EQ(AwarenessList.ByNumber(0), &me);
    EXPECT_EQ(AwarenessList.ByNumber(1), &a);
    EXPECT_EQ(AwarenessList.At(2), &c);
    EXPECT_EQ(AwarenessList.At(3), nullptr);
    EXPECT_EQ(AwarenessList.At(-1), nullptr);
    EXPECT_EQ(AwarenessList.ByNumber(4), nullptr);
    EXPECT_FALSE(AwarenessList.Remove(3));

    // The NPC dies away before the server removes it: its slot empties, nothing moves.
    b.Damage(10, -1);
    Updates(8);
    EXPECT_EQ(AwarenessList.Count(), 3);
    EXPECT_EQ(AwarenessList.At(1), nullptr);
    EXPECT_EQ(AwarenessList.ByNumber(2), nullptr);
    EXPECT_EQ(AwarenessList.At(2), &c);
    // The removal then takes the empty slot out.
    EXPECT_TRUE(AwarenessList.Remove(1));
    EXPECT_EQ(AwarenessList.Count(), 2);
    EXPECT_EQ(AwarenessList.At(1), &c);
    // Any other object leaves at once.
    EXPECT_TRUE(AwarenessList.Remove(0));
    EXPECT_EQ(AwarenessList.At(0), &c);
    EXPECT_EQ(CurrentMap->Tile(0, 0)->Objects.Count(), 0);
}

TEST_F(GameWorldTest, SeveralObjectsEndingThemselvesInOneWalk) {
    MakeMap(8, 8);
    MakeMainChar(4, 4);
    std::vector<Tarn_Object*> all;
    for (int i = 0; i < 6; ++i) {
        Tarn_NPC& npc = AddNPC(5, i, 0);
        Tarn_PC& pc = AddPC("Bob", i, 1);
        npc.Damage(1, -1);
        pc.StartEffect(5, false);
        all.push_back(&npc);
        all.push_back(&pc);
    }
    // Remove the characters from view (they start dying); the NPCs were killed.
    for (int i = AwarenessList.Count() - 1; i >= 0; --i)
        if (AwarenessList.At(i) && AwarenessList.At(i)->Type == OT_PC) AwarenessList.Remove(i);
    AddItem(1, 1, 7, 7);  // listed after all of them, updated in the same walk
    Updates(8);
    // Only the item is left besides MainChar, and the NPCs' slots are empty.
    EXPECT_EQ(WorldObjectList->Count(), 2);
    int empty = 0;
    for (int i = 0; i < AwarenessList.Count(); ++i) empty += AwarenessList.At(i) == nullptr;
    EXPECT_EQ(empty, 6);
}
