// The anti-cheat exchange in the game: the report every 30 s and the immediate answer to a
// challenge, with the pass counter and the time since entering as the server will compare them.

#include "client/features/anticheat/AntiCheat.h"
#include "client/runtime/LoopState.h"
#include "protocol/anti_cheat_messages.h"
#include "support/InGameFixture.h"

using namespace ingametest;
namespace C = Protocol::Client;

namespace {

// Only the anti-cheat feature is loaded, so every message in Server.Received after SetUp comes
// from it.
class AntiCheatTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&anticheat::AntiCheatFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
        if (HasFatalFailure()) return;
        // Settling before clearing drops whatever entering the game sent, so the tests count only
        // the feature's own messages.
        Settle();
        Server.Received.clear();
    }
};

TEST_F(AntiCheatTest, ReportsEveryThirtySecondsWithTheTimeSinceEntering) {
    // 29 s followed by 1 s places the first report exactly at the 30000 ms boundary.
    AdvanceClock(29000);
    Settle();
    EXPECT_TRUE(AllSent<C::AntiCheatReport>().empty()) << "reported before 30 s";

    AdvanceClock(1000);
    ASSERT_TRUE(RunUntil([this] { return AllSent<C::AntiCheatReport>().size() == 1; }));
    const C::AntiCheatReport first = AllSent<C::AntiCheatReport>()[0];
    // The upper bound of 31000 ms allows for the extra loop passes that RunUntil spends before the
    // report is seen.
    EXPECT_GE(first.MillisecondsInGame, 30000u);
    EXPECT_LT(first.MillisecondsInGame, 31000u);
    EXPECT_GT(first.PassCounter, 0u);
    // The pass counter is positive and never ahead of LoopTick, so it counts the loop's passes
    // since entering.
    EXPECT_LE(first.PassCounter, static_cast<uint32_t>(LoopTick));

    AdvanceClock(30000);
    ASSERT_TRUE(RunUntil([this] { return AllSent<C::AntiCheatReport>().size() == 2; }));
    const C::AntiCheatReport second = AllSent<C::AntiCheatReport>()[1];
    // The second report's time is at least 30000 ms beyond the first, and its counter has
    // advanced.
    EXPECT_GE(second.MillisecondsInGame, first.MillisecondsInGame + 30000);
    EXPECT_GT(second.PassCounter, first.PassCounter);
}

TEST_F(AntiCheatTest, AChallengeIsAnsweredAtOnceAndACommandIgnored) {
    // The command goes before the challenge; with exactly one message received, the command made
    // the client send nothing.
    Server.Send(Server::AntiCheatCommand{7});
    Server.Send(Server::AntiCheatRequest{0xDEADBEEFu});
    ASSERT_TRUE(RunUntil([this] { return !AllSent<C::AntiCheatAnswer>().empty(); }));
    const auto answers = AllSent<C::AntiCheatAnswer>();
    ASSERT_EQ(answers.size(), 1u);
    // The challenge's nonce comes back unchanged in the answer.
    EXPECT_EQ(answers[0].Nonce, 0xDEADBEEFu);
    EXPECT_LE(answers[0].PassCounter, static_cast<uint32_t>(LoopTick));
    EXPECT_EQ(Server.Received.size(), 1u) << "the command made the client send something";
}

}  // namespace
