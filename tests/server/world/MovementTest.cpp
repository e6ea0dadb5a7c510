// Walking and turning: the server's position and clock decide, the client's are only compared.

#include "WorldFixture.h"

namespace WorldTest {
namespace {

// Calls the world's movement code directly with joined players and checks that the server's
// position and clock decide each step: steps into walls, water, the map's edge, another player, a
// live creature, a barricade or a closed door, or taken while sitting, are refused with a
// correction, as are steps whose claimed position or pass counter disagree with the server. After
// a correction, requests are dropped until Arrived is called. Other tests check the step bucket
// and its refill, the turn limit, doors that open for four seconds only within reach, and area
// announcements. Events are read by code from each player's sink; Corrected tests for a correction
// carrying the stored place.
class MovementTest : public WorldFixture {
public:
    /// Whether the last request ended in a correction (30 with the stored place, then 46).
    bool Corrected(TPlayer& p) {
        // Last returns null when no such event was seen; comparing B and C with p.X and p.Y shows
        // the correction sent the server's position, not the client's.
        const Event* placed = SinkOf(p).Last("30");
        return placed && SinkOf(p).Last("46") && placed->B == p.X && placed->C == p.Y;
    }
    void PutBarricade(int x, int y) {
        TMapWorld& map = *World->MapWorld(5);
        auto item = std::make_unique<TGroundItem>();
        item->Item = 614;
        item->X = static_cast<uint16_t>(x);
        item->Y = static_cast<uint16_t>(y);
        // The expiry lies far ahead of Now, so the item outlasts every test.
        item->ExpiresAt = Now + 1000000;
        // Place is called before the pointer is moved into GroundItems; moving a unique_ptr does
        // not move the item, so the reference stays valid.
        map.Place(*item);
        map.GroundItems.push_back(std::move(item));
    }
};

TEST_F(MovementTest, AnAcceptedStepMovesThePlayerAndTellsTheViewers) {
    TPlayer& a = Join("Alice", 5, 5);
    TPlayer& b = Join("Bruno", 5, 8);
    SinkOf(a).Clear();
    SinkOf(b).Clear();
    // Direction 3 adds one to Y, taking Alice from (5, 5) to (5, 6).
    Step(a, 3);
    EXPECT_EQ(a.X, 5);
    EXPECT_EQ(a.Y, 6);
    EXPECT_EQ(SinkOf(a).Count("30"), 0);
    // Bruno at (5, 8) is close enough to see the step.
    const Event* seen = SinkOf(b).Last("13step");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Name, "pc:Alice");
    EXPECT_EQ(seen->A, 3);
    ExpectViewsAgree();
}

TEST_F(MovementTest, IllegalStepsAreCorrected) {
    struct Case {
        const char* What;
        int X, Y;           // where the walker stands
        uint8_t Direction;  // of the step
        void (*Scene)(MovementTest&, TPlayer&);
    };
    // The field: a wall at (6, 5), water at (5, 7), a door at (10, 10), the chicken at (10, 4),
    // the butterfly at (14, 4).
    const Case kCases[] = {
        {"wall", 5, 5, 1, nullptr},
        {"water", 5, 6, 3, nullptr},
        {"edge of the map", 0, 0, 4, nullptr},
        {"another player", 5, 5, 3, [](MovementTest& t, TPlayer&) { t.Join("Bruno", 5, 6); }},
        {"a live creature", 9, 4, 1, nullptr},
        {"a barricade", 3, 3, 1, [](MovementTest& t, TPlayer&) { t.PutBarricade(4, 3); }},
        {"a closed door", 10, 11, 2, nullptr},
        {"sitting", 3, 3, 1, [](MovementTest& t, TPlayer& p) { t.Acts().SitOrStand(*t.World, p); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.What);
        // Each case gets its own walker name from its index ("Walkera" for the first, "Walkerb"
        // for the second), so no two joins collide.
        TPlayer& p = Join(std::string("Walker") + char('a' + (&c - kCases)), c.X, c.Y);
        // The scene is built after the walker joins, so any obstacle sits next to a player already
        // standing.
        if (c.Scene) c.Scene(*this, p);
        // Clearing the sink lets Corrected see only what this one step caused.
        SinkOf(p).Clear();
        Step(p, c.Direction);
        EXPECT_EQ(p.X, c.X);
        EXPECT_EQ(p.Y, c.Y);
        EXPECT_TRUE(Corrected(p));
        // The walker leaves so it does not stand in a later case's way; skipping a second keeps
        // the cases' timing apart.
        World->Leave(p);
        Skip(1000);
    }
}

TEST_F(MovementTest, AButterflyDoesNotBlockTheWay) {
    TPlayer& p = Join("Alice", 13, 4);
    // Direction 1 adds one to X, taking Alice onto the butterfly's tile at (14, 4) with no
    // correction.
    Step(p, 1);
    EXPECT_EQ(p.X, 14);
    EXPECT_EQ(SinkOf(p).Count("30"), 0);
}

TEST_F(MovementTest, APositionThatIsNotTheServersIsCorrected) {
    TPlayer& p = Join("Alice", 5, 5);
    // From (5, 5) the request claims (5, 9), so Y stays at 5.
    Movement().Walk(*World, p, 3, true, 5, 9, ++LoopTick);  // claims to arrive four tiles away
    EXPECT_EQ(p.Y, 5);
    EXPECT_TRUE(Corrected(p));
    // Arrived lifts the drop that follows a correction, so the turn below is handled, and its
    // claimed (7, 7) brings a second correction.
    World->Arrived(p);
    Movement().Walk(*World, p, 3, false, 7, 7, ++LoopTick);  // a turn elsewhere
    EXPECT_EQ(SinkOf(p).Count("30"), 2);
}

TEST_F(MovementTest, APassCounterRunningBackwardsIsCorrected) {
    TPlayer& p = Join("Alice", 5, 5);
    Movement().Walk(*World, p, 3, true, 5, 6, 500);
    // The second step is legal from (5, 6) to (5, 7), but its counter 499 is below the previous
    // 500, so it is refused and Y stays at 6.
    Movement().Walk(*World, p, 3, true, 5, 7, 499);
    EXPECT_EQ(p.Y, 6);
    EXPECT_TRUE(Corrected(p));
}

TEST_F(MovementTest, RequestsAfterACorrectionAreDroppedUntilTheClientArrives) {
    TPlayer& p = Join("Alice", 5, 5);
    Step(p, 1);  // into the wall
    ASSERT_EQ(SinkOf(p).Count("30"), 1);
    // These stand for requests already in flight when the correction went out; they are dropped
    // without a further correction.
    Step(p, 3);  // sent before the client saw the 30
    Step(p, 1);
    EXPECT_EQ(p.Y, 5);
    EXPECT_EQ(SinkOf(p).Count("30"), 1);  // no second correction
    World->Arrived(p);
    Step(p, 3);
    EXPECT_EQ(p.Y, 6);
}

TEST_F(MovementTest, TheStepBucketHoldsThreeStepsAndRefillsOnePer475Ms) {
    TPlayer& p = Join("Alice", 3, 12);
    // Three steps at one instant empty the bucket, taking Y from 12 to 15.
    for (int i = 0; i < 3; ++i) Step(p, 3);
    EXPECT_EQ(p.Y, 15);
    Skip(400);
    Step(p, 3);  // a fourth within the refill: too fast
    EXPECT_EQ(p.Y, 15);
    EXPECT_TRUE(Corrected(p));
    World->Arrived(p);
    Skip(100);  // 500 ms after the burst one step's worth is back
    Step(p, 3);
    EXPECT_EQ(p.Y, 16);
}

TEST_F(MovementTest, WalkingAtTheClientsPaceIsNeverRefused) {
    TPlayer& p = Join("Alice", 1, 1);
    // One step every 500 ms is slower than the 475 ms refill, so the bucket never empties and Y
    // goes from 1 to 27.
    for (int i = 0; i < 26; ++i) {
        Skip(500);
        Step(p, 3);
    }
    EXPECT_EQ(p.Y, 27);
    EXPECT_EQ(SinkOf(p).Count("30"), 0);
}

TEST_F(MovementTest, TurnsTellTheViewersAndAreLimitedToEightASecond) {
    TPlayer& a = Join("Alice", 5, 5);
    TPlayer& b = Join("Bruno", 3, 3);
    SinkOf(b).Clear();
    Turn(a, 1);
    const Event* turn = SinkOf(b).Last("13to");
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->Name, "pc:Alice");
    // The viewer's event carries Alice's tile (5, 5) and her new direction 1.
    EXPECT_EQ(turn->A, 5);
    EXPECT_EQ(turn->B, 5);
    EXPECT_EQ(turn->C, 1);
    EXPECT_EQ(a.Direction, 1);
    // Twenty alternating turns at one instant: at most eight reach the viewer, and the rest are
    // dropped without any correction.
    for (int i = 0; i < 20; ++i) Turn(a, i % 2 ? 2 : 4);
    EXPECT_LE(SinkOf(b).Count("13to"), 8);
    EXPECT_EQ(SinkOf(a).Count("30"), 0);
}

TEST_F(MovementTest, AnOpenDoorLetsPlayersThroughForFourSeconds) {
    TPlayer& p = Join("Alice", 10, 11);
    // Farah's distance is what keeps the door's opening out of her sink.
    TPlayer& far = Join("Farah", 10, 26);  // 16 rows away: does not see the door
    Movement().UseTile(*World, p, 5, 10, 10);
    EXPECT_EQ(SinkOf(p).Count("88"), 1);
    EXPECT_EQ(SinkOf(far).Count("88"), 0);
    Movement().UseTile(*World, p, 5, 10, 10);  // already open: ignored
    EXPECT_EQ(SinkOf(p).Count("88"), 1);
    // Direction 2 takes one from Y, onto the open door at (10, 10).
    Step(p, 2);
    EXPECT_EQ(p.Y, 10);
    // Half a second refills the step bucket before the next step.
    Skip(500);
    Step(p, 2);
    EXPECT_EQ(p.Y, 9);
    // Once four seconds have passed the door is closed, so stepping back onto it from (10, 9) is
    // refused.
    Advance(4000);
    Step(p, 3);  // closed again
    EXPECT_EQ(p.Y, 9);
    EXPECT_TRUE(Corrected(p));
}

TEST_F(MovementTest, DoorsOpenOnlyWithinReach) {
    TPlayer& p = Join("Alice", 10, 12);
    // (10, 12) is two rows from the door, out of reach, so nothing opens.
    Movement().UseTile(*World, p, 5, 10, 10);
    EXPECT_EQ(SinkOf(p).Count("88"), 0);
    Movement().UseTile(*World, p, 6, 10, 10);    // another map's number
    Movement().UseTile(*World, p, 5, 900, 900);  // outside the map
    EXPECT_EQ(SinkOf(p).Count("88"), 0);
}

TEST_F(MovementTest, AnAreaChangeIsAnnouncedWithItsMusic) {
    TPlayer& p = Join("Alice", 14, 2);
    // Joining at (14, 2) already announces the area the player stands in.
    const Event* area = SinkOf(p).Last("111");
    ASSERT_TRUE(area);
    EXPECT_EQ(area->Text, "the west field");
    EXPECT_EQ(area->A, 1);
    EXPECT_EQ(SinkOf(p).Last("43")->B, 2);
    SinkOf(p).Clear();
    Turn(p, 1);
    // The step east to (15, 2) crosses into another area, which is announced with its own text.
    Step(p, 1);
    ASSERT_TRUE(SinkOf(p).Last("111"));
    EXPECT_EQ(SinkOf(p).Last("111")->Text, "East Field");
    EXPECT_EQ(SinkOf(p).Last("111")->A, 0);
    EXPECT_EQ(SinkOf(p).Last("43")->B, 3);
    Skip(500);
    // After the refill, a step south to (15, 3) stays in the same area, so no new announcement is
    // sent.
    Step(p, 3);  // same area: nothing
    EXPECT_EQ(SinkOf(p).Count("111"), 1);
}

}  // namespace
}  // namespace WorldTest
