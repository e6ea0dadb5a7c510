// The player's own values over the wire: experience gained (28) and the maxima after a level
// (94), as the point bars, the weight text and the character state show them.

#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/features/inventory/InventoryFeature.h"
#include "client/features/stats/Stats.h"
#include "client/hud/GameScreen.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/CharacterState.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_PointBar.h"
#include "content/Experience.h"
#include "protocol/character_messages.h"
#include "support/InGameFixture.h"

using namespace stats;

using namespace ingametest;

namespace {

constexpr int kLevel = 3;
const uint32_t kLevelStart = Content::ExperienceForLevel(kLevel);
const uint32_t kNextLevel = Content::ExperienceForLevel(kLevel + 1);

class StatsTest : public InGameTest {
protected:
    // The weight's maximum that follows the level is shown by the inventory's panel.
    std::vector<const TClientModule*> Features() const override {
        return {&stats::StatsFeature, &inventory::InventoryFeature};
    }

    void SetUp() override {
        InGameTest::SetUp();
        Server::EnterGame enter = EnterStreet();
        enter.Level = kLevel;
        enter.Experience = kLevelStart + 100;
        enter.MaxWeight = 80;
        Enter(enter, false, {});
        if (HasFatalFailure()) return;
        Settle();
    }

    static const Tarn_PointBar& Bar(int i) { return *GameScreen.PointBars[static_cast<size_t>(i)]; }
    static std::string LastSystemLine() {
        auto& lines = ChatArea.System->Lines;
        return lines.Count() > 0 ? lines.Items(lines.Count() - 1)->Text : "";
    }
};

}  // namespace

// The server's level-up: 28, the emote (which counts the level), then 94 with the new maxima. The
// bar takes the new maximum, and later hit point changes count against it, not the old one.
TEST_F(StatsTest, ALevelUpRaisesTheBarsMaximumForTheHitPointsThatFollow) {
    SendWorld(ws::Hit(0, 7, 11));
    ASSERT_TRUE(RunUntil([] { return CharacterState.HitPoints == 23; }));
    EXPECT_EQ(Bar(0).Text, "23 / 30");

    Server.Send(Server::ExperienceGained{kNextLevel - kLevelStart});
    SendWorld(Server::Emote{0, 12, false});
    Server.Send(Server::OwnStatusValues{95, 40, 32, 25, 24});
    ASSERT_TRUE(RunUntil([] { return CharacterState.MaxHitPoints == 40; }));
    EXPECT_EQ(Bar(0).Text, "32 / 40");
    EXPECT_EQ(Bar(0).Maximum, 40);
    EXPECT_EQ(Bar(1).Text, "24 / 25");
    EXPECT_EQ(CharacterState.Level, kLevel + 1);
    EXPECT_EQ(Inventory.MaxWeight(), 95);
    EXPECT_EQ(GameScreen.WeightLabel->Text, "0 / 95");

    SendWorld(ws::Hit(0, -6, 14));  // healing past the old maximum of 30
    ASSERT_TRUE(RunUntil([] { return CharacterState.HitPoints != 32; }));
    EXPECT_EQ(CharacterState.HitPoints, 38);
    EXPECT_EQ(Bar(0).Text, "38 / 40");
    SendWorld(ws::Hit(0, -10, 15));
    ASSERT_TRUE(RunUntil([] { return CharacterState.HitPoints != 38; }));
    EXPECT_EQ(Bar(0).Text, "40 / 40");
}

TEST_F(StatsTest, ExperienceMovesTheExperienceBar) {
    EXPECT_EQ(Bar(3).Current, 100);
    EXPECT_EQ(Bar(3).Maximum, static_cast<int32_t>(kNextLevel - kLevelStart));
    EXPECT_EQ(Bar(3).Text, std::to_string(kLevelStart + 100) + " / " + std::to_string(kNextLevel - kLevelStart - 100));

    Server.Send(Server::ExperienceGained{50});
    ASSERT_TRUE(RunUntil([] { return CharacterState.Experience == kLevelStart + 150; }));
    EXPECT_EQ(Bar(3).Current, 150);
    EXPECT_EQ(Bar(3).Text, std::to_string(kLevelStart + 150) + " / " + std::to_string(kNextLevel - kLevelStart - 150));
    ASSERT_NE(InformationBar, nullptr);
    EXPECT_EQ(InformationBar->TextLabel->Text, "[Information] You gained 50 exp");
    EXPECT_EQ(LastSystemLine(), "You gained 50 EXP");

    // Past the next level's requirement the bar stands full until the emote counts the level;
    // then it shows the experience within the new one.
    const uint32_t total = kNextLevel + 30;
    Server.Send(Server::ExperienceGained{total - (kLevelStart + 150)});
    ASSERT_TRUE(RunUntil([total] { return CharacterState.Experience == total; }));
    EXPECT_EQ(Bar(3).Current, Bar(3).Maximum);
    EXPECT_EQ(Bar(3).Text, std::to_string(total) + " / 0");
    SendWorld(Server::Emote{0, 12, false});
    ASSERT_TRUE(RunUntil([] { return CharacterState.Level == kLevel + 1; }));
    const uint32_t after = Content::ExperienceForLevel(kLevel + 2);
    EXPECT_EQ(Bar(3).Current, 30);
    EXPECT_EQ(Bar(3).Maximum, static_cast<int32_t>(after - kNextLevel));
    EXPECT_EQ(Bar(3).Text, std::to_string(total) + " / " + std::to_string(after - total));

    // The long form of the amount.
    Server.Send(Server::ExperienceGained{70000});
    ASSERT_TRUE(RunUntil([total] { return CharacterState.Experience == total + 70000; }));
    EXPECT_EQ(LastSystemLine(), "You gained 70000 EXP");
}

// A current value past its maximum is taken as the maximum; a maximum of 0 leaves an empty bar.
TEST_F(StatsTest, StatusValuesAreKeptWithinTheirMaxima) {
    struct Case {
        const char* What;
        Server::OwnStatusValues Sent;  // weight, HP max, HP, TP max, TP
        const char *HitPoints, *SecondPoints;
        int HitSegments;
    } const kCases[] = {
        {"HP above its maximum", {90, 40, 41, 25, 25}, "40 / 40", "25 / 25", Tarn_PointBar::kSegments},
        {"TP above its maximum", {90, 40, 20, 25, 26}, "20 / 40", "25 / 25", Tarn_PointBar::kSegments / 2},
        {"no hit points at all", {90, 0, 7, 25, 25}, "0 / 0", "25 / 25", 0},
        {"nothing at all", {0, 0, 0, 0, 0}, "0 / 0", "0 / 0", 0},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : kCases) {
        Server.Send(c.Sent);
        ASSERT_TRUE(RunUntil([&c] { return Bar(0).Text == c.HitPoints && Bar(1).Text == c.SecondPoints; }))
            << c.What << ": " << Bar(0).Text << ", " << Bar(1).Text;
        EXPECT_EQ(Bar(0).FilledSegments(), c.HitSegments) << c.What;
        EXPECT_EQ(Inventory.MaxWeight(), c.Sent.MaxWeight) << c.What;
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(StatsTest, ExperienceOutsideTheGameChangesNothing) {
    LeaveGame();
    Settle();
    const uint32_t before = CharacterState.Experience;
    Server.Send(Server::ExperienceGained{500});
    Server.Send(Server::OwnStatusValues{90, 50, 50, 30, 30});
    Settle();
    EXPECT_EQ(CharacterState.Experience, before);
    EXPECT_NE(CharacterState.MaxHitPoints, 50);
}

TEST(ExperienceBar, TheValueStaysWithinTheLevelsSpan) {
    const uint32_t one = Content::ExperienceForLevel(1), two = Content::ExperienceForLevel(2);
    const int32_t span = static_cast<int32_t>(two - one);
    struct Case {
        const char* What;
        uint32_t Experience;
        int Level;
        int32_t Current, Maximum;
        std::string Text;
    } const kCases[] = {
        {"a level-1 character with nothing", 0, 1, 0, span, "0 / " + std::to_string(two)},
        {"the level's requirement", one, 1, 0, span, std::to_string(one) + " / " + std::to_string(two - one)},
        {"past the next level before its emote", two + 5, 1, span, span, std::to_string(two + 5) + " / 0"},
        {"below a stored level's requirement", 10, 5, 0,
         static_cast<int32_t>(Content::ExperienceForLevel(6) - Content::ExperienceForLevel(5)),
         "10 / " + std::to_string(Content::ExperienceForLevel(6) - 10)},
    };
    for (const Case& c : kCases) {
        const TExperienceBar bar = ExperienceBar(c.Experience, c.Level);
        EXPECT_EQ(bar.Current, c.Current) << c.What;
        EXPECT_EQ(bar.Maximum, c.Maximum) << c.What;
        EXPECT_EQ(bar.Text, c.Text) << c.What;
    }
    // The last level shows a full bar with nothing needed.
    const uint32_t top = Content::ExperienceForLevel(Content::kMaxLevel);
    const TExperienceBar last = ExperienceBar(top + 5, Content::kMaxLevel);
    EXPECT_EQ(last.Current, last.Maximum);
    EXPECT_EQ(last.Text, std::to_string(top + 5) + " / 0");
}
