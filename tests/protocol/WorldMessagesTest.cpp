#include "protocol/inventory_messages.h"
#include "protocol/world_messages.h"

#include "MessageTestSupport.h"
#include "samples/WorldSamples.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Protocol;
using namespace Protocol::Server;
using namespace ProtocolTest;

TEST(WorldWidthsTest, WidthsFollowTheListAndTheMap) {
    // L  index bits  object number bits
    const struct {
        uint32_t L;
        int Index, Number;
    } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 2}, {3, 2, 3}, {4, 3, 3}, {7, 3, 4}, {8, 4, 4}, {255, 8, 9}, {256, 9, 9}};
    for (const auto& c : cases) {
        const WorldWidths widths{c.L, 64, 65, 10};
        EXPECT_EQ(widths.ListIndexBits(), c.Index) << c.L;
        EXPECT_EQ(widths.ObjectNumberBits(), c.Number) << c.L;
    }
    EXPECT_EQ((WorldWidths{0, 64, 65, 0}.XBits()), 7);
    EXPECT_EQ((WorldWidths{0, 63, 1024, 0}.XBits()), 6);
    EXPECT_EQ((WorldWidths{0, 63, 1024, 0}.YBits()), 11);
}

TEST(WorldMessageLayout, ObjectMovedInBothForms) {
    const WorldWidths fourObjects{4, 64, 100, 10};
    EXPECT_EQ(Body(ObjectMoved{2, true, 0, 0, 3}, fourObjects), Layout({{2, 3}, {1, 1}, {2, 2}}));
    const WorldWidths threeObjects{3, 64, 100, 10};
    EXPECT_EQ(Body(ObjectMoved{1, false, 63, 99, 4}, threeObjects), Layout({{1, 2}, {0, 1}, {63, 7}, {99, 7}, {3, 2}}));
}

TEST(WorldMessageLayout, ObjectEntersViewOfEachKind) {
    const WorldWidths w{5, 64, 32, 10};

    ObjectEntersView::NPC npc{216, "Rat", 12, 31, 1023, 3};
    std::vector<Field> f = {{1, 2}, {216, 8}, {1, 1}};
    AppendText(f, "Rat", 5);
    f.insert(f.end(), {{12, 7}, {31, 6}, {1023, 10}, {2, 2}});
    EXPECT_EQ(Body(ObjectEntersView{npc}, w), Layout(f));
    npc.Name.reset();
    EXPECT_EQ(Body(ObjectEntersView{npc}, w), Layout({{1, 2}, {216, 8}, {0, 1}, {12, 7}, {31, 6}, {1023, 10}, {2, 2}}));

    ObjectEntersView::Character pc;
    pc.Name = "Bob";
    pc.Tag = "AB";
    pc.Look = SampleWorldLook(true);
    pc.Worn = {1, 2, 3, 4, 5};
    pc.X = 7;
    pc.Y = 8;
    pc.Direction = 1;
    pc.Posture = 2;
    pc.NPCForm = 200;
    f = {{2, 2}};
    AppendName(f, "Bob");
    f.insert(f.end(), {{1, 1}, {0, 1}, {0, 5}, {1, 5}});          // tag "AB"
    f.insert(f.end(), {{1, 1}, {6, 3}, {0, 5}, {15, 4}});         // look, each value + 1
    f.insert(f.end(), {{1, 6}, {2, 6}, {3, 6}, {4, 7}, {5, 5}});  // female armour, boots, hat ...
    f.insert(f.end(), {{7, 7}, {8, 6}, {0, 2}, {2, 2}, {1, 1}, {200, 8}});
    EXPECT_EQ(Body(ObjectEntersView{pc}, w), Layout(f));

    ObjectEntersView::GroundItem item{714, 30, 63, 0};
    EXPECT_EQ(Body(ObjectEntersView{item}, w), Layout({{3, 2}, {714, 10}, {30, 5}, {63, 7}, {0, 6}}));
}

TEST(WorldMessageLayout, ItemAmountOf31OrMoreFollowsIn24Bits) {
    const WorldWidths w{0, 16, 16, 10};
    // amount   fields after the item id
    const struct {
        uint32_t Amount;
        std::vector<Field> AmountFields;
    } cases[] = {
        {0, {{0, 5}}},
        {30, {{30, 5}}},
        {31, {{31, 5}, {31, 24}}},
        {16777215, {{31, 5}, {16777215, 24}}},
    };
    for (const auto& c : cases) {
        std::vector<Field> f = {{3, 2}, {5, 10}};
        f.insert(f.end(), c.AmountFields.begin(), c.AmountFields.end());
        f.insert(f.end(), {{1, 5}, {2, 5}});
        const ObjectEntersView sent{ObjectEntersView::GroundItem{5, c.Amount, 1, 2}};
        EXPECT_EQ(Body(sent, w), Layout(f)) << c.Amount;
        ExpectRoundTrip(sent, w);
    }
    // More than 24 bits can carry is sent as the most they can.
    ObjectEntersView back;
    ASSERT_TRUE(Decode(Body(ObjectEntersView{ObjectEntersView::GroundItem{5, 1u << 30, 1, 2}}, w), back, w));
    EXPECT_EQ(std::get<ObjectEntersView::GroundItem>(back.Object).Amount, 16777215u);
}

TEST(WorldMessageLayout, HealthLevelZeroTakesOneMoreBit) {
    const WorldWidths w{2, 16, 16, 10};  // object numbers W(3) = 2 bits
    // L  level  fields after the amount
    const struct {
        uint32_t L;
        int8_t Level;
        std::vector<Field> LevelFields;
    } cases[] = {
        {2, 15, {{15, 4}}},
        {2, 1, {{1, 4}}},
        {2, 0, {{0, 4}, {1, 1}}},   // alive with an empty bar
        {2, -1, {{0, 4}, {0, 1}}},  // killed
        // 4-bit object numbers end the level on a byte boundary: the extra bit starts a byte of
        // its own, where the padding's ones can no longer stand in for it.
        {8, 0, {{0, 4}, {1, 1}}},
    };
    for (const auto& c : cases) {
        const WorldWidths widths{c.L, 16, 16, 10};
        std::vector<Field> f = {{2, widths.ObjectNumberBits()}, {0, 1}, {9, 7}};
        f.insert(f.end(), c.LevelFields.begin(), c.LevelFields.end());
        const HitPointsChanged sent{2, false, 9, c.Level};
        EXPECT_EQ(Body(sent, widths), Layout(f)) << "L " << c.L << ", level " << int{c.Level};
        ExpectRoundTrip(sent, widths);
    }
    EXPECT_EQ(Body(HitPointsChanged{2, false, 9, 16}, w), Body(HitPointsChanged{2, false, 9, 15}, w));
    EXPECT_EQ(Body(HitPointsChanged{2, false, 9, -5}, w), Body(HitPointsChanged{2, false, 9, -1}, w));
    // The escalating amount: 127 fills the first field and adds the second's 0.
    EXPECT_EQ(Body(HitPointsChanged{0, true, 127, 3}, w), Layout({{0, 2}, {1, 1}, {127, 7}, {0, 24}, {3, 4}}));
    EXPECT_EQ(Body(SecondBarChanged{1, false, 40, 0}, w), Layout({{1, 2}, {0, 1}, {31, 5}, {9, 24}}));
}

TEST(WorldMessageLayout, ObjectActsAndPickUpOwner) {
    const WorldWidths w{4, 16, 16, 10};  // object numbers W(5) = 3 bits
    EXPECT_EQ(Body(SitOrStand{0, 2, false}, w), Layout({{0, 3}, {2, 2}}));
    EXPECT_EQ(Body(SpellEffect{4, 59, true}, w), Layout({{4, 3}, {59, 6}, {1, 1}}));
    EXPECT_EQ(Body(Emote{3, 12, false}, w), Layout({{3, 3}, {12, 4}}));
    EXPECT_EQ(Body(ObjectSpeaks{3, ""}, w), Layout({{3, 3}, {0, 8}}));
    EXPECT_EQ(Body(PickUpRefused{1, 4}, w), Layout({{1, 3}, {4, 3}}));
    EXPECT_EQ(Body(PickUpRefused{2, 4}, w), Layout({{2, 3}}));  // only reason 1 names an owner
}

// Reading with other widths than the writer's is caught where the values show it: a list index
// or object number past the list, or a body too short for the reader's fields.
TEST(WorldMessageMismatch, AnotherContextIsRefusedWhereItShows) {
    const WorldWidths four{4, 64, 64, 10}, three{3, 64, 64, 10}, eight{8, 64, 64, 10};
    const WorldWidths empty{0, 64, 64, 10};
    ObjectDisappears gone;
    EXPECT_FALSE(Decode(Body(ObjectDisappears{3}, four), gone, three));  // index 3 of 3
    EXPECT_FALSE(Decode(Body(ObjectDisappears{7}, eight), gone, four));  // 0111 read as 111
    EXPECT_FALSE(Decode(Body(ObjectDisappears{0}, WorldWidths{1, 64, 64, 10}), gone, empty));
    ObjectAttacks attack;
    EXPECT_FALSE(Decode(Body(ObjectAttacks{0}, four), attack, empty)) << "an empty list names nothing";

    HitPointsChanged hit;
    EXPECT_FALSE(Decode(Body(HitPointsChanged{7, false, 1, 5}, eight), hit, three));
    ObjectMoved moved;
    EXPECT_FALSE(Decode(Body(ObjectMoved{3, true, 0, 0, 1}, four), moved, three));

    const ObjectEntersView npc{ObjectEntersView::NPC{1, std::nullopt, 5, 5, 1000, 1}};
    ObjectEntersView entered;
    EXPECT_FALSE(Decode(Body(npc, four), entered, WorldWidths{4, 64, 64, 20}))
        << "a wider instance id runs past the body";
    EXPECT_FALSE(Decode(Body(npc, four), entered, WorldWidths{4, 1024, 1024, 10}))
        << "wider coordinates run past the body";
}

TEST(WorldMessageMismatch, KindZeroCannotBeReadOn) {
    ObjectEntersView m;
    EXPECT_FALSE(Decode(Layout({{0, 2}, {0xFF, 8}, {0xFF, 8}}), m, WorldWidths{1, 8, 8, 10}));
}

TEST(WorldMessageMismatch, NPCIdOfZeroBitsReadsAsZero) {
    // Without a width from the server the id takes no bits; the NPC is still read, so the list
    // stays aligned with the server's.
    const WorldWidths noIds{2, 16, 16, 0};
    const ObjectEntersView sent{ObjectEntersView::NPC{9, std::nullopt, 3, 4, 0, 2}};
    EXPECT_EQ(Body(sent, noIds), Layout({{1, 2}, {9, 8}, {0, 1}, {3, 5}, {4, 5}, {1, 2}}));
    ExpectRoundTrip(sent, noIds);
}
