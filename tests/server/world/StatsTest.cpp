// Client 34: a raise spends one point, is stored with the maxima it moves before its answer, and
// every request is answered; and the maxima a level brings follow the same rule.

#include "WorldFixture.h"

#include "content/Experience.h"
#include "rules/CharacterStats.h"
#include "server/game/stats/Stats.h"

namespace {

using namespace WorldTest;
namespace S = Protocol::Server;
using Outcome = S::StatRaiseOutcome;

// StatsTest gives every case the world's TStats feature and a reader of the committed record, so a
// case can compare what the session holds with what reached storage.
class StatsTest : public WorldFixture {
protected:
    // Dereferences the feature without a check, so every test here needs a world the fixture has
    // already built.
    TStats& Stats() { return *World->Feature<TStats>(); }
    // Reloads from the account store rather than returning p.Character, so a field read from it
    // shows only what a commit actually wrote.
    CharacterRecord Stored(const TPlayer& p) {
        return *Accounts.LoadCharacter(p.Character.AccountId, p.Character.Id);
    }
};

// These base maxima are the starting point for the arithmetic of the other tests, e.g. 30 hit
// points becoming 35 after one CON raise.
TEST_F(StatsTest, ANewCharacterHasNoPointsAndTheBaseMaxima) {
    const TPlayer& p = Join("Alice", 3, 3);
    const CharacterRecord c = Stored(p);
    EXPECT_EQ(c.StatPoints, 0);
    EXPECT_EQ(c.Stats, (Rules::Stats{5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(c.MaxHitPoints, 30);
    EXPECT_EQ(c.MaxSecondPoints, 10);
    EXPECT_EQ(c.MaxWeight, 75);
}

// All rows share one player and run in order, so effects accumulate: CON 5→6 lifts max HP 30→35,
// and that 35 still shows in the STR row (weight 75→80) and the WIS row (second points 10→12).
TEST_F(StatsTest, EachRaiseIsAnsweredAndOnlyAPointLeftRaisesAStatBelowItsCeiling) {
    TPlayer& p = Join("Alice", 3, 3);
    // What the stored character holds before the request, the request, and what follows.
    struct Case {
        const char* What;
        uint16_t Points;
        uint8_t Cha;
        uint8_t Stat;
        Outcome Result;
        uint16_t PointsAfter;
        // 94 sent after the answer: weight, HP maximum, TP maximum (0: no 94)
        uint16_t Weight, HitPoints, SecondPoints;
    } const kCases[] = {
        {"CON adds 5 hit points", 3, 5, Rules::kCon, Outcome::Raised, 2, 75, 35, 10},
        {"STR adds 5 to the weight", 2, 5, Rules::kStr, Outcome::Raised, 1, 80, 35, 10},
        {"WIS adds 2 second points", 1, 5, Rules::kWis, Outcome::Raised, 0, 80, 35, 12},
        {"no point left", 0, 5, Rules::kAgi, Outcome::Refused, 0, 0, 0, 0},
        {"INT moves no maximum", 1, 5, Rules::kInt, Outcome::Raised, 0, 0, 0, 0},
        {"index 6 names no stat", 2, 5, 6, Outcome::Refused, 2, 0, 0, 0},
        {"index 7 neither", 2, 5, 7, Outcome::Refused, 2, 0, 0, 0},
        {"a stat at 255 stays", 2, 255, Rules::kCha, Outcome::Refused, 2, 0, 0, 0},
        {"254 may still rise", 2, 254, Rules::kCha, Outcome::Raised, 1, 0, 0, 0},
    };
    // Points and CHA are committed before each raise so that the stored record starts from the
    // row's state; otherwise Stored would carry the previous row's values.
    for (const Case& c : kCases) {
        p.Character.StatPoints = c.Points;
        p.Character.Stats[Rules::kCha] = c.Cha;
        ASSERT_TRUE(Store.CommitStats(p.Character)) << c.What;
        // Taken after CHA is set, so the expected stats differ from it only by the raised stat, if
        // any.
        const Rules::Stats before = p.Character.Stats;
        // Emptied so that Messages[0] is the answer to this request and not an older message.
        SinkOf(p).Messages.clear();

        Stats().Raise(*World, p, c.Stat);

        // Weight doubles as the flag for a second message: refusals and the INT raise must send
        // exactly one message.
        ASSERT_EQ(SinkOf(p).Messages.size(), c.Weight ? 2u : 1u) << c.What;
        const auto* answer = std::get_if<S::StatRaiseResult>(&SinkOf(p).Messages[0].Message);
        ASSERT_NE(answer, nullptr) << c.What;
        EXPECT_EQ(answer->Result, c.Result) << c.What;
        // Only a Raised row increments an index; refused rows, including indices 6 and 7 that name
        // no stat, expect the stats untouched and never index after with them.
        Rules::Stats after = before;
        if (c.Result == Outcome::Raised) {
            EXPECT_EQ(answer->Stat, c.Stat) << c.What;
            ++after[c.Stat];
        }
        EXPECT_EQ(p.Character.Stats, after) << c.What;
        EXPECT_EQ(p.Character.StatPoints, c.PointsAfter) << c.What;
        // The stored stats, points and maxima must equal the session's, showing the raise and the
        // maxima it moved were written together.
        const CharacterRecord stored = Stored(p);
        EXPECT_EQ(stored.Stats, after) << c.What;
        EXPECT_EQ(stored.StatPoints, c.PointsAfter) << c.What;
        EXPECT_EQ(stored.MaxHitPoints, p.Character.MaxHitPoints) << c.What;
        EXPECT_EQ(stored.MaxWeight, p.Character.MaxWeight) << c.What;
        if (!c.Weight) continue;
        // The maxima must come second, after the answer.
        const auto* maxima = std::get_if<S::OwnStatusValues>(&SinkOf(p).Messages[1].Message);
        ASSERT_NE(maxima, nullptr) << c.What;
        EXPECT_EQ(maxima->MaxWeight, c.Weight) << c.What;
        EXPECT_EQ(maxima->MaxHitPoints, c.HitPoints) << c.What;
        EXPECT_EQ(maxima->MaxSecondPoints, c.SecondPoints) << c.What;
    }
}

// A raise changes the maxima, not the points the player has now.
TEST_F(StatsTest, ARaiseKeepsTheCurrentPoints) {
    TPlayer& p = Join("Alice", 3, 3);
    p.Character.StatPoints = 1;
    p.Character.HitPoints = 12;
    // The second point is spent raising CON; HitPoints was set only in the session, and the
    // message and the stored row must both keep 12 while the maximum moves 30→35.
    Stats().Raise(*World, p, Rules::kCon);
    const auto* maxima = SinkOf(p).LastMessage<S::OwnStatusValues>();
    ASSERT_NE(maxima, nullptr);
    EXPECT_EQ(maxima->HitPoints, 12);
    EXPECT_EQ(maxima->MaxHitPoints, 35);
    EXPECT_EQ(Stored(p).HitPoints, 12);
}

// A level brings 3 points and the maxima of the new level with the stats already raised.
TEST_F(StatsTest, ALevelGivesThreePointsAndTheMaximaOfTheRaisedStats) {
    TPlayer& p = Join("Alice", 3, 3);
    p.Character.Stats[Rules::kCon] = 7;
    p.Character.Stats[Rules::kWis] = 6;
    p.Character.Stats[Rules::kStr] = 10;
    // Granting the difference lands exactly on level 3's threshold, two levels above the start, so
    // 6 points means 3 per level.
    Combat().GrantExperience(*World, p, Content::ExperienceForLevel(3) - p.Character.Experience);
    EXPECT_EQ(p.Character.Level, 3);
    EXPECT_EQ(p.Character.StatPoints, 6);
    const auto* maxima = SinkOf(p).LastMessage<S::OwnStatusValues>();
    ASSERT_NE(maxima, nullptr);
    // 2 * 5 matches the two CON points above the base 5 at 5 each, as in the raise table; WIS 6
    // gives the +2 second points, and STR 10 gives 75 + 5 * 5 = 100 weight. The new level also
    // refills hit points to the maximum.
    EXPECT_EQ(maxima->MaxHitPoints, 30 + 2 * 10 + 2 * 5);
    EXPECT_EQ(maxima->HitPoints, maxima->MaxHitPoints);
    EXPECT_EQ(maxima->MaxSecondPoints, 10 + 2 * 3 + 2);
    EXPECT_EQ(maxima->MaxWeight, 100);
}

// 28 carries at most 24 bits: a larger grant arrives in parts that add up to it.
TEST_F(StatsTest, AGrantBeyondOneMessageArrivesInPartsThatAddUp) {
    TPlayer& p = Join("Alice", 3, 3);
    // 1000 over the limit of one message forces at least two ExperienceGained messages.
    const uint32_t amount = S::ExperienceGained::kMaxAmount + 1000;
    Combat().GrantExperience(*World, p, amount);
    // Summed in 64 bits so adding the parts cannot wrap before the comparison.
    uint64_t sum = 0;
    for (const auto& seen : SinkOf(p).Messages)
        if (const auto* m = std::get_if<S::ExperienceGained>(&seen.Message)) sum += m->Amount;
    EXPECT_EQ(sum, amount);
}

}  // namespace
