// Warps: to another map through the map exchange, within a map at once, and refused below their
// level.

#include "WorldFixture.h"

namespace WorldTest {
namespace {

class WarpTest : public WorldFixture {
protected:
    std::vector<std::string> Types(const TPlayer& p) {
        std::vector<std::string> types;
        for (const Event& e : SinkOf(p).Events) types.push_back(e.Type);
        return types;
    }
};

TEST_F(WarpTest, AWarpToAnotherMapRunsTheMapExchange) {
    TPlayer& a = Join("Alice", 28, 5);
    TPlayer& b = Join("Bruno", 26, 5);
    SinkOf(a).Clear();
    Movement().UseTile(*World, a, 5, 29, 5);
    EXPECT_FALSE(SinkOf(b).Lists("pc:Alice"));
    ASSERT_EQ(SinkOf(a).Last("44")->A, 6);
    // Requests sent before the client saw the 44 are dropped.
    Step(a, 3);
    EXPECT_EQ(a.Character.Map, 6);
    SinkOf(a).Clear();
    EXPECT_TRUE(World->MapAnswer(a, 6, 0));
    EXPECT_EQ(Types(a), (std::vector<std::string>{"45", "30", "46"}));
    const Event* placed = SinkOf(a).Last("30");
    EXPECT_EQ(placed->A, 6);
    EXPECT_EQ(placed->B, 1);
    EXPECT_EQ(placed->C, 1);
    EXPECT_EQ(placed->D, 1);
    World->Arrived(a);
    EXPECT_EQ(SinkOf(a).Last("43")->B, 0);  // the meadow has no music: it stops
    EXPECT_EQ(SinkOf(a).Last("50")->B, 44);
    Step(a, 3);
    EXPECT_EQ(a.Y, 2);
    ExpectViewsAgree();
}

TEST_F(WarpTest, ACurrentCacheSkipsTheMapDataAndAWrongAnswerIsAFault) {
    TPlayer& a = Join("Alice", 28, 5);
    Movement().UseTile(*World, a, 5, 29, 5);
    EXPECT_FALSE(World->MapAnswer(a, 5, 1));  // names the map it left
    TPlayer& b = Join("Bruno", 28, 6);
    Movement().UseTile(*World, b, 5, 29, 5);
    SinkOf(b).Clear();
    EXPECT_TRUE(World->MapAnswer(b, 6, 1));
    EXPECT_EQ(Types(b), (std::vector<std::string>{"30", "46"}));
}

TEST_F(WarpTest, BackAndForthKeepsBothMapsViewsRight) {
    TPlayer& a = Join("Alice", 28, 5);
    TPlayer& b = Join("Bruno", 27, 5);
    Movement().UseTile(*World, a, 5, 29, 5);
    World->MapAnswer(a, 6, 0);
    World->Arrived(a);
    Skip(1000);
    Movement().UseTile(*World, a, 6, 0, 1);
    EXPECT_EQ(SinkOf(a).Last("44")->A, 5);
    World->MapAnswer(a, 5, 1);
    World->Arrived(a);
    // Bruno still stands on the warp's landing tile: Alice lands beside him.
    EXPECT_NE(a.X * 100 + a.Y, b.X * 100 + b.Y);
    EXPECT_TRUE(SinkOf(a).Lists("pc:Bruno"));
    EXPECT_TRUE(SinkOf(b).Lists("pc:Alice"));
    ExpectViewsAgree();
}

TEST_F(WarpTest, AGatedEntranceRefusesPlayersBelowItsLevel) {
    TPlayer& a = Join("Alice", 20, 19);
    Movement().UseTile(*World, a, 5, 20, 20);
    const Event* refused = SinkOf(a).Last("96");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->A, 5);
    EXPECT_EQ(refused->B, 20);
    EXPECT_EQ(refused->C, 20);
    EXPECT_EQ(a.Y, 19);
    a.Character.Level = 5;
    Skip(1000);
    Movement().UseTile(*World, a, 5, 20, 20);
    EXPECT_EQ(SinkOf(a).Count("96"), 1) << "refused at the entrance's own level";
    // Same map: placed at once, awareness follows, no map exchange.
    EXPECT_EQ(SinkOf(a).Count("44"), 0);
    const Event* placed = SinkOf(a).Last("30");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->B, 25);
    EXPECT_EQ(a.X, 25);
    EXPECT_TRUE(SinkOf(a).Lists("npc:4"));  // the wolf by the landing
    ExpectViewsAgree();
}

TEST_F(WarpTest, ABoardTileDoesNothing) {
    TPlayer& a = Join("Alice", 3, 3);
    SinkOf(a).Clear();
    Movement().UseTile(*World, a, 5, 2, 2);
    EXPECT_TRUE(SinkOf(a).Events.empty());
}

}  // namespace
}  // namespace WorldTest
