// The rules both programs apply: the experience curve, the inventory grid's placement and the
// carried weight.

#include "content/Experience.h"
#include "rules/CharacterStats.h"
#include "rules/InventoryGrid.h"

#include <gtest/gtest.h>

namespace {

using Rules::InventoryGrid;

TEST(ExperienceCurve, RequirementsAndLevels) {
    // level   experience needed
    const std::pair<int, uint32_t> kRequirements[] = {
        {0, 0}, {1, 133}, {2, 864}, {10, 66708}, {-3, 0},
    };
    for (auto [level, experience] : kRequirements) EXPECT_EQ(Content::ExperienceForLevel(level), experience) << level;
    EXPECT_EQ(Content::ExperienceForLevel(Content::kMaxLevel + 5), Content::ExperienceForLevel(Content::kMaxLevel));
    EXPECT_LT(Content::ExperienceForLevel(Content::kMaxLevel), Content::kMaxExperience);

    // experience   level
    const std::pair<uint32_t, int> kLevels[] = {
        {0, 0},   {132, 0},   {133, 1},    {863, 1},
        {864, 2}, {66707, 9}, {66708, 10}, {Content::kMaxExperience, Content::kMaxLevel},
    };
    for (auto [experience, level] : kLevels) EXPECT_EQ(Content::LevelForExperience(experience), level) << experience;
}

TEST(InventoryGridRule, FreePlaceSearchIsColumnMajor) {
    InventoryGrid grid;
    EXPECT_EQ(grid.FindFreePlace(2, 1), InventoryGrid::Position(0, 0));
    // Column 0, rows 0..2 taken: a 1 x 1 stack lands below them, not in column 1.
    grid.Occupy(InventoryGrid::Position(0, 0), 1, 3);
    EXPECT_EQ(grid.FindFreePlace(1, 1), InventoryGrid::Position(0, 3));
    EXPECT_EQ(grid.FindFreePlace(1, 2), InventoryGrid::Position(1, 0));
}

TEST(InventoryGridRule, StacksStayInsideTheGrid) {
    InventoryGrid grid;
    // A 2 x 3 stack fits at column 12 but not at 13, and not at row 2.
    EXPECT_TRUE(grid.Fits(12, 0, 2, 3));
    EXPECT_FALSE(grid.Fits(13, 0, 2, 3));
    EXPECT_FALSE(grid.Fits(0, 2, 2, 3));
    EXPECT_FALSE(grid.Fits(0, 0, 0, 1));
    // Every column but the last full: a 2-wide stack has nowhere to go, a 1-wide one has.
    for (int column = 0; column < 13; ++column) grid.Occupy(InventoryGrid::Position(column, 0), 1, 4);
    EXPECT_EQ(grid.FindFreePlace(2, 1), 0);
    EXPECT_EQ(grid.FindFreePlace(1, 4), InventoryGrid::Position(13, 0));
    grid.Occupy(InventoryGrid::Position(13, 0), 1, 4);
    EXPECT_EQ(grid.FindFreePlace(1, 1), 0);
}

TEST(InventoryGridRule, RowsTwoAndThreeAreTheSecondWord) {
    // Cell 28 is the first of row 2: the boundary the client's two 32-bit words split at.
    InventoryGrid grid;
    grid.Occupy(InventoryGrid::Position(13, 1), 1, 2);
    EXPECT_FALSE(grid.IsFree(13, 1));
    EXPECT_FALSE(grid.IsFree(13, 2));
    EXPECT_TRUE(grid.IsFree(0, 2));
    EXPECT_EQ(InventoryGrid::Position(0, 2), 29);
    EXPECT_EQ(InventoryGrid::Column(29), 0);
    EXPECT_EQ(InventoryGrid::Row(29), 2);
    // Positions outside 1..56 occupy nothing.
    InventoryGrid empty;
    empty.Occupy(0, 2, 2);
    empty.Occupy(57, 1, 1);
    EXPECT_EQ(empty.FindFreePlace(1, 1), 1);
    // Cell 56, the last one, occupies the bottom-right corner.
    empty.Occupy(InventoryGrid::kCells, 1, 1);
    EXPECT_FALSE(empty.IsFree(13, 3)) << "cell 56 left free";
}

TEST(CarriedWeightRule, OnlyItemsOnTheGridWeighAndTheTotalRoundsUp) {
    // Wooden sword 15 tenths, rusty sword 30, gold 0 (content/items.tsv).
    struct Case {
        int item;
        uint32_t amount;
        int position;
        uint64_t tenths;
    } kCases[] = {
        {1, 1, 1, 15},
        {1, 3, 56, 45},
        {2, 2, 20, 60},
        {0, 5000, 1, 0},
        {1, 1, 0, 0},   // not placed
        {1, 1, 57, 0},  // beyond the last cell: the wire's 6 bits allow up to 63
        {1, 1, 63, 0},
        {1, 1, -1, 0},
        {1000, 1, 1, 0},  // no such item
        {1, 0xFFFFFF, 1, 15ull * 0xFFFFFF},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Rules::CarriedTenths(c.item, c.amount, c.position), c.tenths)
            << c.item << " x" << c.amount << " at " << c.position;

    // tenths   whole
    const std::pair<uint64_t, uint32_t> kWhole[] = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {45, 5}};
    for (auto [tenths, whole] : kWhole) EXPECT_EQ(Rules::WholeWeight(tenths), whole) << tenths;
}

}  // namespace

TEST(CharacterStatsRule, MaximaFollowLevelConAndWis) {
    Rules::Stats base;
    base.fill(Rules::kBaseStat);
    EXPECT_EQ(Rules::MaxHitPoints(1, base), 30);
    EXPECT_EQ(Rules::MaxSecondPoints(1, base), 10);
    EXPECT_EQ(Rules::MaxWeight(base), 75);
    EXPECT_EQ(Rules::MaxHitPoints(4, base), 60);
    EXPECT_EQ(Rules::MaxSecondPoints(4, base), 19);

    Rules::Stats raised = base;
    raised[Rules::kCon] = 8;
    raised[Rules::kWis] = 9;
    raised[Rules::kStr] = 255;
    EXPECT_EQ(Rules::MaxHitPoints(1, raised), 45);
    EXPECT_EQ(Rules::MaxSecondPoints(1, raised), 18);
    EXPECT_EQ(Rules::MaxWeight(raised), 1325);

    // Stats below the base (never stored, but server data) take nothing away; level 0 is level 1.
    Rules::Stats low{};
    EXPECT_EQ(Rules::MaxHitPoints(0, low), 30);
    EXPECT_EQ(Rules::ResetStatPoints(0), 0);
    EXPECT_EQ(Rules::ResetStatPoints(1), 0);
    EXPECT_EQ(Rules::ResetStatPoints(7), 18);
    // Huge levels saturate at the 16-bit field.
    EXPECT_EQ(Rules::MaxHitPoints(100000, raised), 0xFFFF);
}
