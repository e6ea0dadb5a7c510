// Which tiles the player's character may step onto: what stands there decides.

#include "client/features/actions/PlayerActions.h"
#include "support/GameWorldFixture.h"

using namespace actions;

using namespace worldtest;

namespace {

// Each case is judged from the main character at (2, 2) stepping onto (3, 2), its neighbour on a 6
// by 6 map.
class StepRulesTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CurrentNPCIDBits = 9;
        MakeMap(6, 6);
        MakeMainChar(2, 2, 1);
    }
};

}  // namespace

TEST_F(StepRulesTest, WhatStandsOnTheTargetDecides) {
    // what stands on (3, 2)                      allowed
    const std::vector<std::tuple<const char*, std::function<void()>, bool>> cases = {
        {"nothing", [] {}, true},
        {"a wall", [] { CurrentMap->Tile(3, 2)->Walkable = 0; }, false},
        {"a player", [this] { AddPC("Mara", 3, 2); }, false},
        {"a live NPC", [this] { AddNPC(20, 3, 2); }, false},
        {"an NPC three updates into dying",
         [this] {
             // Three updates into dying still blocks the tile, while four frees it (next case), so
             // the boundary lies between the third and fourth update.
             AddNPC(20, 3, 2).StartDying();
             Updates(3);
         },
         false},
        {"an NPC four updates into dying",
         [this] {
             AddNPC(20, 3, 2).StartDying();
             Updates(4);
         },
         true},
        {"the butterfly", [this] { AddNPC(189, 3, 2); }, true},
        {"an item", [this] { AddItem(1, 1, 3, 2); }, true},
        {"a wooden barricade", [this] { AddItem(614, 1, 3, 2); }, false},
        {"a stone barricade", [this] { AddItem(615, 1, 3, 2); }, false},
    };
    // Clearing the awareness list and making (3, 2) walkable again before each arrange keeps a
    // wall or creature from an earlier case from deciding the next one.
    for (const auto& [name, arrange, allowed] : cases) {
        AwarenessList.Clear();
        CurrentMap->Tile(3, 2)->Walkable = 1;
        arrange();
        EXPECT_EQ(StepAllowed(3, 2), allowed) << name;
    }
    AwarenessList.Clear();
    // A 6 by 6 map has coordinates 0 to 5, so x = -1 and y = 6 both lie just outside it.
    EXPECT_FALSE(StepAllowed(-1, 2)) << "the map's edge";
    EXPECT_FALSE(StepAllowed(2, 6)) << "the map's edge";
}
