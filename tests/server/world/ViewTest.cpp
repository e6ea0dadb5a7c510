// Awareness: objects enter a player's list within 12 tiles and leave it beyond 14, in the order
// the client learns them, and the widths of every message follow the list as it stands.

#include "WorldFixture.h"

namespace WorldTest {
namespace {

class ViewTest : public WorldFixture {};

TEST_F(ViewTest, EnteringShowsTheViewThenThePlayerToThoseWhoSeeHim) {
    TPlayer& a = Join("Alice", 5, 5);
    // The chicken, the villager and the butterfly stand within 12; the wolf does not.
    EXPECT_EQ(SinkOf(a).Mirror, (std::vector<std::string>{"npc:1", "npc:2", "npc:3"}));
    const Event* villager = &SinkOf(a).Events[1];
    EXPECT_EQ(villager->Type, "14npc");
    EXPECT_EQ(villager->A, 32);
    EXPECT_EQ(villager->Name, "Marta");
    TPlayer& b = Join("Bruno", 8, 8);
    EXPECT_TRUE(SinkOf(a).Lists("pc:Bruno"));
    EXPECT_TRUE(SinkOf(b).Lists("pc:Alice"));
    ExpectViewsAgree();
}

TEST_F(ViewTest, PlayersEnterWithinTwelveAndLeaveBeyondFourteen) {
    TPlayer& a = Join("Alice", 2, 0);
    TPlayer& b = Join("Bruno", 2, 14);  // 14 rows apart: not yet in view
    EXPECT_FALSE(SinkOf(a).Lists("pc:Bruno"));
    Step(b, 2);  // 13
    EXPECT_FALSE(SinkOf(a).Lists("pc:Bruno"));
    Skip(500);
    Step(b, 2);  // 12: enters
    EXPECT_TRUE(SinkOf(a).Lists("pc:Bruno"));
    EXPECT_TRUE(SinkOf(b).Lists("pc:Alice"));
    Skip(500);
    Step(b, 3);  // 13 and 14: still listed
    Skip(500);
    Step(b, 3);
    EXPECT_TRUE(SinkOf(a).Lists("pc:Bruno"));
    Skip(500);
    Step(b, 3);  // 15: leaves both lists
    EXPECT_FALSE(SinkOf(a).Lists("pc:Bruno"));
    EXPECT_FALSE(SinkOf(b).Lists("pc:Alice"));
    EXPECT_EQ(SinkOf(a).Last("15")->Name, "pc:Bruno");
    ExpectViewsAgree();
}

TEST_F(ViewTest, AThirdPlayerComingAndGoingKeepsEveryListAligned) {
    TPlayer& a = Join("Alice", 3, 2);
    TPlayer& b = Join("Bruno", 3, 8);
    TPlayer& c = Join("Carla", 3, 27);
    // Carla walks up between them and back; every message each client gets must fit its list.
    for (int i = 0; i < 14; ++i) {
        Skip(500);
        Step(c, 2);
        Chat(a, "hello " + std::to_string(i));
        Acts().Emote(*World, b, 3);
        Skip(600);
    }
    EXPECT_TRUE(SinkOf(a).Lists("pc:Carla"));
    EXPECT_TRUE(SinkOf(c).Lists("pc:Alice"));
    for (int i = 0; i < 14; ++i) {
        Skip(500);
        Step(c, 3);
        Chat(a, "bye");
    }
    EXPECT_FALSE(SinkOf(a).Lists("pc:Carla"));
    EXPECT_TRUE(SinkOf(a).Lists("pc:Bruno"));
    EXPECT_EQ(SinkOf(c).Count("16") > 0, true);
    ExpectViewsAgree();
}

TEST_F(ViewTest, LeavingTheGameRemovesThePlayerFromEveryList) {
    TPlayer& a = Join("Alice", 5, 5);
    TPlayer& b = Join("Bruno", 6, 6);
    int index = SinkOf(a).IndexOf("pc:Bruno");
    World->Leave(b);
    EXPECT_EQ(SinkOf(a).Last("15")->Index, index);
    EXPECT_FALSE(SinkOf(a).Lists("pc:Bruno"));
    EXPECT_EQ(World->FindPlayer("bruno"), nullptr);
    ExpectViewsAgree();
}

TEST_F(ViewTest, AWarpToAnotherMapEmptiesTheListHighestIndexFirst) {
    TPlayer& a = Join("Alice", 28, 5);
    Join("Bruno", 27, 5);
    Join("Carla", 27, 6);
    size_t listed = SinkOf(a).Mirror.size();
    ASSERT_GE(listed, 2u);
    SinkOf(a).Clear();
    Movement().UseTile(*World, a, 5, 29, 5);
    std::vector<int64_t> removed;
    for (const Event& e : SinkOf(a).Events)
        if (e.Type == "15") removed.push_back(e.Index);
    ASSERT_EQ(removed.size(), listed);
    for (size_t i = 0; i < removed.size(); ++i)
        EXPECT_EQ(removed[i], static_cast<int64_t>(listed - 1 - i));
    EXPECT_EQ(SinkOf(a).Events.back().Type, "44");
    EXPECT_TRUE(SinkOf(a).Mirror.empty());
    ExpectViewsAgree();
}

}  // namespace
}  // namespace WorldTest
