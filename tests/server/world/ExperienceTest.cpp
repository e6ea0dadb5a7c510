// The experience window's figures (client 56 answered with 87): kills and time played counted in
// the world, the day's figures starting again at local midnight, every value within 2^31 - 1,
// kept with the character.

#include "BotFixture.h"
#include "WorldFixture.h"

#include "content/Experience.h"
#include "protocol/game_menu_messages.h"
#include "server/game/Outbound.h"
#include "server/game/experience/Experience.h"

#include <ctime>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using V = S::ExperienceDetails;

// Durations below are in milliseconds, the unit Skip and Advance take.
constexpr int64_t kMinute = 60000;
// 2^31 - 1, the ceiling every figure in 87 is held to.
constexpr uint32_t kMax = 0x7FFFFFFF;

/// The wall-clock ms of a local midnight, made independently of the slice's own arithmetic.
int64_t MidnightOfJanuary(int day) {
    // Value-initialised, so hour, minute, second and month are zero: local midnight at the start
    // of the given day of January. A tm_isdst of -1 leaves daylight saving to mktime.
    std::tm t{};
    t.tm_year = 70;
    t.tm_mday = day;
    t.tm_isdst = -1;
    // mktime gives seconds since the epoch; the factor turns them into milliseconds.
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

class ExperienceTest : public WorldFixture {
protected:
    // Presumes the fixture's world carries a TExperience feature.
    TExperience& Figures() { return *World->Feature<TExperience>(); }
    V Details(TPlayer& p) { return Figures().DetailsOf(*World, p); }
};

TEST_F(ExperienceTest, TheFiguresFollowTheKillsAndTheTimePlayed) {
    TPlayer& p = Join("Alice", 3, 3);
    const uint32_t start = p.Character.Experience;  // level 1's requirement
    ASSERT_EQ(start, 133u);
    // Three kills summing 320. The total is 133 + 320 = 453 and the amount needed is 864 - 453 =
    // 411. 320 gained in 30 minutes is 640 an hour. The best kill is the 200 and the last is the
    // 70.
    for (uint32_t share : {50u, 200u, 70u}) Combat().GrantExperience(*World, p, share);
    Skip(30 * kMinute);
    const V d = Details(p);
    const uint32_t total = start + 320;
    EXPECT_EQ(d.Values[V::kTotal], total);
    EXPECT_EQ(d.Values[V::kNextLevel], 864u);
    EXPECT_EQ(d.Values[V::kNeeded], 864u - total);
    EXPECT_EQ(d.Values[V::kToday], 320u);
    EXPECT_EQ(d.Values[V::kTotalPerHour], 640u) << "earned, not the first level's requirement";
    EXPECT_EQ(d.Values[V::kTodayPerHour], 640u);
    EXPECT_EQ(d.Values[V::kBestKill], 200u);
    EXPECT_EQ(d.Values[V::kLastKill], 70u);
    // The first seconds in the world count as a minute: no rate of thousands an hour.
    TPlayer& q = Join("Bruno", 4, 3);
    // 10 gained in one second is rated as if over a full minute: 10 × 60 = 600 an hour.
    Combat().GrantExperience(*World, q, 10);
    Skip(1000);
    EXPECT_EQ(Details(q).Values[V::kTodayPerHour], 600u);
}

TEST_F(ExperienceTest, TheDaysFiguresStartAgainAtLocalMidnight) {
    TPlayer& p = Join("Alice", 3, 3);
    const int64_t midnight = MidnightOfJanuary(3);
    // Moves the clock so that Now plus the world's wall offset lands ten minutes before local
    // midnight of the third; this kill then falls on the earlier day.
    Skip(midnight - 10 * kMinute - World->Settings().WallOffsetMs - Now);
    Combat().GrantExperience(*World, p, 100);
    EXPECT_EQ(Details(p).Values[V::kToday], 100u);
    // Twenty minutes on is ten past midnight. The day's total restarts, so only the 5 counts, and
    // 5 in 10 minutes gives 30 an hour.
    Skip(20 * kMinute);
    Combat().GrantExperience(*World, p, 5);
    const V d = Details(p);
    EXPECT_EQ(d.Values[V::kToday], 5u);
    EXPECT_EQ(d.Values[V::kTodayPerHour], 30u) << "5 in the ten minutes since midnight";
    EXPECT_EQ(d.Values[V::kBestKill], 100u) << "the best kill is of all days";
    EXPECT_EQ(d.Values[V::kLastKill], 5u);
    // The tick counts the time without any request: a day later, nothing gained today.
    Skip(24 * 60 * kMinute);
    // Advance runs ticks, unlike Skip, so the day change is counted without a request. Played time
    // today may exceed the ten minutes by at most the 10000 ms advanced.
    Advance(10000);
    EXPECT_EQ(p.Character.Log.Today, 0u);
    EXPECT_GE(p.Character.Log.PlayedTodayMs, 10 * kMinute);
    EXPECT_LE(p.Character.Log.PlayedTodayMs, 10 * kMinute + 10000);
}

// Tracing the cases: kMax - 10 sets today, best and last. Adding 20 would pass kMax, so today
// stops at kMax, best stays and last becomes 20. 0xFFFFFFFF pins every figure at kMax. The total
// sits at the content's maximum experience from the first case on.
TEST_F(ExperienceTest, EveryFigureStopsAtTheLargestSigned32BitValue) {
    TPlayer& p = Join("Alice", 3, 3);
    struct Case {
        uint32_t Share, Today, Best, Last;
    } const kCases[] = {
        {kMax - 10, kMax - 10, kMax - 10, kMax - 10},
        {20, kMax, kMax - 10, 20},
        {0xFFFFFFFF, kMax, kMax, kMax},
    };
    for (const Case& c : kCases) {
        Combat().GrantExperience(*World, p, c.Share);
        const V d = Details(p);
        EXPECT_EQ(d.Values[V::kToday], c.Today) << c.Share;
        EXPECT_EQ(d.Values[V::kBestKill], c.Best) << c.Share;
        EXPECT_EQ(d.Values[V::kLastKill], c.Last) << c.Share;
        EXPECT_EQ(d.Values[V::kTodayPerHour], kMax) << c.Share;
        EXPECT_EQ(d.Values[V::kTotal], Content::kMaxExperience);
        EXPECT_EQ(d.Values[V::kNextLevel], d.Values[V::kTotal]) << "no level beyond the last";
        EXPECT_EQ(d.Values[V::kNeeded], 0u);
    }
    // 87 travels with these values as they are.
    Send(p, Details(p));
    const V* sent = SinkOf(p).LastMessage<V>();
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, Details(p));
}

TEST_F(ExperienceTest, TheFiguresAreKeptWithTheCharacter) {
    TPlayer& p = Join("Alice", 3, 3);
    Combat().GrantExperience(*World, p, 40);
    Combat().GrantExperience(*World, p, 30);
    Skip(5 * kMinute);
    const int64_t account = p.Character.AccountId, id = p.Character.Id;
    TRecordingSink& sink = SinkOf(p);
    // Leaving stores the character. The log read back holds 40 + 30 = 70 today, best 40, last 30
    // and five minutes played.
    World->Leave(p);
    const auto stored = Accounts.LoadCharacter(account, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Log.Today, 70u);
    EXPECT_EQ(stored->Log.BestKill, 40u);
    EXPECT_EQ(stored->Log.LastKill, 30u);
    EXPECT_EQ(stored->Log.PlayedMs, 5 * kMinute);
    EXPECT_EQ(stored->Log.PlayedTodayMs, 5 * kMinute);
    EXPECT_NE(stored->Log.Day, 0);
    // Back in the world, the time goes on from there.
    TPlayer& again = *World->Enter(*stored, sink);
    // One minute on top of the stored five gives six minutes played, so the count resumes from the
    // stored value.
    Skip(kMinute);
    EXPECT_EQ(Details(again).Values[V::kLastKill], 30u);
    EXPECT_EQ(again.Character.Log.PlayedMs, 6 * kMinute);
}

class ExperienceRequestTest : public BotFixture {};

TEST_F(ExperienceRequestTest, FiftySixIsAnsweredWithEightySevenAtMostOnceASecond) {
    TBot& a = Enter("Alice", 5, 5);
    // Two requests arrive in one pump; the second falls within the same second and gets no answer.
    a.Send(C::ExperienceDetailsRequest{});
    a.Send(C::ExperienceDetailsRequest{});
    PumpAll();
    ASSERT_EQ(a.Count(ServerType::ExperienceDetails), 1);
    EXPECT_EQ(a.LastAs<V>()->Values[V::kTotal], 133u);
    EXPECT_EQ(a.LastAs<V>()->Values[V::kNextLevel], 864u);
    EXPECT_EQ(a.Count(ServerType::ServerNotice), 0) << "no longer 'not available'";
    // After a full second, a new request is answered again.
    Run(1000);
    a.Send(C::ExperienceDetailsRequest{});
    PumpAll();
    EXPECT_EQ(a.Count(ServerType::ExperienceDetails), 2);
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
