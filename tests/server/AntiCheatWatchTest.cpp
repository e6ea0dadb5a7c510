// The server's watch over the anti-cheat messages: what it notes, and that it notes it once.

#include "server/game/anticheat/AntiCheatWatch.h"

#include <gtest/gtest.h>

using namespace TarnelServer;
using Protocol::Client::AntiCheatAnswer;
using Protocol::Client::AntiCheatReport;

namespace {

// Server times are in milliseconds, so client time in step is 60000 for each server minute.
constexpr int64_t kMinute = 60 * 1000;

// 66000 is exactly 1.1 times 60000 and is not noted, 66100 is; eleven reports that stay ahead must
// still be noted only once.
TEST(AntiCheatWatch, ATenthAheadOverFiveMinutesIsNotedOnce) {
    struct Case {
        const char* what;
        uint32_t clientMsPerServerMinute;
        bool noted;
    };
    const Case kCases[] = {
        {"in step", 60000, false},
        {"a tenth ahead, not more", 66000, false},
        {"more than a tenth ahead", 66100, true},
        {"behind", 30000, false},
    };
    // A fresh watch per case, entered at 0, so no case's notes carry into the next.
    for (const Case& c : kCases) {
        TAntiCheatWatch watch;
        watch.Entered(0);
        int notes = 0;
        for (int minute = 1; minute <= 11; ++minute)
            if (watch.Report(minute * kMinute,
                             AntiCheatReport{0, c.clientMsPerServerMinute * minute}))
                ++notes;
        EXPECT_EQ(notes, c.noted ? 1 : 0) << c.what;
    }
}

TEST(AntiCheatWatch, AShortWindowOrAReEntryDecidesNothing) {
    TAntiCheatWatch watch;
    watch.Entered(0);
    EXPECT_FALSE(watch.Report(kMinute, AntiCheatReport{0, 60000}));
    // Twice the server's pace is not judged at four minutes, a window shorter than five.
    EXPECT_FALSE(
        watch.Report(4 * kMinute, AntiCheatReport{0, 4 * 60000 * 2}));  // under five minutes
    // Re-entered: the client's time starts again, far below the last report's.
    EXPECT_FALSE(watch.Report(10 * kMinute, AntiCheatReport{0, 30000}));
    // Five server minutes after the re-entry the client is exactly five minutes on, so it is in
    // step.
    EXPECT_FALSE(watch.Report(15 * kMinute, AntiCheatReport{0, 30000 + 5 * 60000}));
}

TEST(AntiCheatWatch, ChallengesComeEveryFiveMinutesAndOnlyTheirAnswerIsQuiet) {
    TAntiCheatWatch watch;
    EXPECT_FALSE(watch.Challenge(10 * kMinute, 1)) << "no challenge outside the game";
    watch.Entered(0);
    // Challenges fall due exactly five minutes after entering: one millisecond short gives none,
    // and one millisecond after a challenge gives no second.
    EXPECT_FALSE(watch.Challenge(5 * kMinute - 1, 1));
    const auto first = watch.Challenge(5 * kMinute, 0xCAFEu);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Nonce, 0xCAFEu);
    EXPECT_FALSE(watch.Challenge(5 * kMinute + 1, 2));

    // Answer returns true when it notes something: a wrong nonce, or the right one a second time.
    EXPECT_TRUE(watch.Answer(AntiCheatAnswer{0xCAFFu, 9})) << "a wrong nonce";
    EXPECT_FALSE(watch.Answer(AntiCheatAnswer{0xCAFEu, 9}));
    EXPECT_TRUE(watch.Answer(AntiCheatAnswer{0xCAFEu, 9})) << "answered twice";
    EXPECT_TRUE(watch.Challenge(10 * kMinute, 3));
}

}  // namespace
