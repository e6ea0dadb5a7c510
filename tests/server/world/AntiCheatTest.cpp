// The anti-cheat exchange against the real server core: the server challenges every five minutes
// in the game, watches what comes back and the client's reported time, and only ever writes to its
// log about it.

#include "BotFixture.h"
#include "protocol/anti_cheat_messages.h"
#include "server/core/Log.h"

using namespace WorldTest;
using namespace Protocol;
namespace C = Protocol::Client;

namespace {

constexpr int64_t kMinute = 60 * 1000;

class AntiCheatTest : public BotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        MakeServer();
    }
};

TEST_F(AntiCheatTest, AChallengeEveryFiveMinutesItsAnswerQuietAnyOtherNotedNeverClosed) {
    TBot& bot = Enter("Watched", 5, 5);
    Run(5 * kMinute - 1000);
    EXPECT_EQ(bot.Count(ServerType::AntiCheatRequest), 0);
    Run(2000);
    ASSERT_EQ(bot.Count(ServerType::AntiCheatRequest), 1);
    const uint32_t nonce = bot.LastAs<Server::AntiCheatRequest>()->Nonce;

    const uint64_t before = LogLineCount();
    bot.Send(C::AntiCheatAnswer{nonce, bot.LoopTick});
    PumpAll();
    EXPECT_EQ(LogLineCount(), before) << "the right answer was noted";
    Advance(1000);
    bot.Send(C::AntiCheatAnswer{nonce, bot.LoopTick});  // the same answer again
    PumpAll();
    EXPECT_EQ(LogLineCount(), before + 1);
    EXPECT_FALSE(bot.Closed());

    Run(5 * kMinute);
    EXPECT_EQ(bot.Count(ServerType::AntiCheatRequest), 2);
    EXPECT_NE(bot.LastAs<Server::AntiCheatRequest>()->Nonce, nonce);
}

TEST_F(AntiCheatTest, AClockRunningAheadIsNotedOnceAndASecondReportWithin20sDropped) {
    TBot& bot = Enter("Hasty", 5, 5);
    const uint64_t before = LogLineCount();
    // Reports every 30 s of the server's time, claiming 36 s each: a fifth ahead.
    for (int i = 1; i <= 24; ++i) {
        Run(30000);
        bot.Send(C::AntiCheatReport{bot.LoopTick, static_cast<uint32_t>(36000 * i)});
        PumpAll();
    }
    EXPECT_EQ(LogLineCount(), before + 1) << "noted once in twelve minutes";
    EXPECT_FALSE(bot.Closed());

    // One more at once: past the rate of one in 20 s, dropped with a line, not closed.
    bot.Send(C::AntiCheatReport{bot.LoopTick, 36000 * 25});
    PumpAll();
    EXPECT_EQ(LogLineCount(), before + 2);
    EXPECT_FALSE(bot.Closed());
}

}  // namespace
