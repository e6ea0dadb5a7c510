// The character window: its eighteen labels follow the player's model, and the raise buttons
// (shown while a point is left) send 34 and take 56 through their wait.

#include "client/features/stats/Stats.h"
#include "client/hud/GameScreen.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/CharacterState.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/world/World.h"
#include "content/Experience.h"
#include "protocol/character_messages.h"
#include "protocol/skill_messages.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace ingametest;

namespace {

using Outcome = Server::StatRaiseOutcome;

constexpr int kLevel = 3;
const uint32_t kExperience = Content::ExperienceForLevel(kLevel) + 100;
const uint32_t kNeeded = Content::ExperienceForLevel(kLevel + 1) - kExperience;

class CharacterWindowTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&stats::StatsFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        Server::EnterGame enter = EnterStreet();
        enter.Level = kLevel;
        enter.Experience = kExperience;
        enter.HitPoints = 27;
        enter.SecondPoints = 18;
        enter.StatPoints = 2;
        enter.Stats = {7, 6, 5, 4, 3, 12};
        enter.MaxWeight = 85;
        enter.Inventory = {{0, 1234, 1}};
        Enter(enter, false, {});
        if (HasFatalFailure()) return;
        Settle();
        ShowPanel(GameScreen.CharacterPanel);
        Settle();
    }

    /// The eighteen labels' texts, "|" between them.
    static std::string Labels() {
        std::string texts;
        for (const Tarn_TextLabel* label : GameScreen.CharacterLabels)
            texts += (texts.empty() ? "" : "|") + (label ? label->Text : "?");
        return texts;
    }
    static std::string Label(size_t i) { return GameScreen.CharacterLabels[i]->Text; }
    static bool ButtonsShown() {
        for (const Tarn_Control* b : GameScreen.RaiseButtons)
            if (!b->Visible) return false;
        return true;
    }
    static bool ButtonsHidden() {
        for (const Tarn_Control* b : GameScreen.RaiseButtons)
            if (b->Visible) return false;
        return true;
    }
    /// A click on the stat's raise button.
    void Raise(int stat) {
        ClickOn(GameScreen.RaiseButtons[static_cast<size_t>(stat)]);
        Settle();
    }
};

TEST_F(CharacterWindowTest, TheLabelsShowTheCharacterInTheirOrderAndFollowItsChanges) {
    // The six stats, name, guild, points, "0", gold, level, experience, still needed, HP, TP, alignment, weight.
    EXPECT_EQ(Labels(), "7|6|5|4|3|12|Annabel|Wardens|2|0|1234|3|" + std::to_string(kExperience) + "|" +
                            std::to_string(kNeeded) + "|27|18|Neutral|0 / 85");

    // Each change of the model reaches its label.
    struct Case {
        const char* What;
        void (*Change)();
        size_t Label;
        std::string Shown;
    } const kCases[] = {
        {"out of the guild", [] { SetOwnGuild(false, "", "", 0, ""); }, 7, "None"},
        {"experience", [] { GainExperience(40); }, 12, std::to_string(kExperience + 40)},
        {"what it still needs", [] {}, 13, std::to_string(kNeeded - 40)},
        {"past the next level nothing is needed", [] { GainExperience(kNeeded); }, 13, "0"},
        {"hit points", [] { LoseHitPoints(5); }, 14, "22"},
        {"second points", [] { LoseSecondPoints(3); }, 15, "15"},
        {"a stat", [] { SetStat(4, 9, 2); }, 4, "9"},
        {"the points", [] { SetStat(4, 9, 1); }, 8, "1"},
        {"a level", [] { GainLevel(); }, 11, "4"},
        {"gold", [] { Inventory.Add(0, 66, 1); }, 10, "1300"},
        {"the maximum weight", [] { SetOwnStatus(95, 40, 40, 25, 25); }, 17, "0 / 95"},
    };
    for (const Case& c : kCases) {
        c.Change();
        Settle();
        EXPECT_EQ(Label(c.Label), c.Shown) << c.What;
    }
}

TEST_F(CharacterWindowTest, ARaiseSendsItsStatAndWaitsForTheAnswer) {
    ASSERT_TRUE(ButtonsShown());
    Sounds.clear();
    Raise(4);
    const auto sent = AllSent<Client::RaiseStat>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Stat, 4);
    EXPECT_EQ(Sounds, std::vector<int>{stats::kRaiseSound});
    EXPECT_TRUE(RequestPending());
    // A second click while waiting sends nothing.
    Raise(0);
    EXPECT_EQ(AllSent<Client::RaiseStat>().size(), 1u);

    Server.Send(Server::StatRaiseResult{Outcome::Raised, 4});
    ASSERT_TRUE(RunUntil([] { return !RequestPending(); }));
    EXPECT_EQ(CharacterState.Stats[4], 4);
    EXPECT_EQ(CharacterState.StatPoints, 1);
    EXPECT_EQ(Label(4), "4");
    EXPECT_EQ(Label(8), "1");
    EXPECT_TRUE(ButtonsShown());

    // The last point spent: the buttons go.
    Raise(0);
    Server.Send(Server::StatRaiseResult{Outcome::Raised, 0});
    ASSERT_TRUE(RunUntil([] { return !RequestPending(); }));
    EXPECT_EQ(Label(0), "8");
    EXPECT_EQ(Label(8), "0");
    EXPECT_TRUE(ButtonsHidden());
    // And come back with the points of a level.
    GainLevel();
    Settle();
    EXPECT_TRUE(ButtonsShown());
}

// Every answer ends the wait; only a good one changes the stats.
TEST_F(CharacterWindowTest, AnswersThatRaiseNothingStillEndTheWait) {
    struct Case {
        const char* What;
        Server::StatRaiseResult Answer;
        const char* Information;  // the information bar's text after it, "-" for untouched
    } const kCases[] = {
        {"index 6 names no stat", {Outcome::Raised, 6}, "-"},
        {"index 7 neither", {Outcome::Raised, 7}, "-"},
        {"refused", {Outcome::Refused, 0}, "[Warning] Couldn't raise stat"},
        {"an unknown result", {static_cast<Outcome>(9), 0}, "-"},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : kCases) {
        ShowInformation("-", 1000);
        Raise(1);
        ASSERT_TRUE(RequestPending()) << c.What;
        Server.Send(c.Answer);
        ASSERT_TRUE(RunUntil([] { return !RequestPending(); })) << c.What;
        EXPECT_EQ(CharacterState.Stats, (std::array<int, 6>{7, 6, 5, 4, 3, 12})) << c.What;
        EXPECT_EQ(CharacterState.StatPoints, 2) << c.What;
        ASSERT_NE(InformationBar, nullptr) << c.What;
        EXPECT_EQ(InformationBar->TextLabel->Text, c.Information) << c.What;
    }
    testing::internal::GetCapturedStderr();
}

// A raise named by the server while no point is left changes nothing: points never go below 0.
TEST_F(CharacterWindowTest, ARaiseWithoutAPointLeftChangesNothing) {
    Raise(2);
    SetStat(2, 5, 0);
    Server.Send(Server::StatRaiseResult{Outcome::Raised, 2});
    ASSERT_TRUE(RunUntil([] { return !RequestPending(); }));
    EXPECT_EQ(CharacterState.Stats[2], 5);
    EXPECT_EQ(CharacterState.StatPoints, 0);
}

// 97 after a reset: the six stats replaced, and the points of the two levels gained back.
TEST_F(CharacterWindowTest, BaseStatisticsAfterAResetGiveThePointsBack) {
    Server.Send(Server::BaseStatistics{{5, 5, 5, 5, 5, 5}});
    ASSERT_TRUE(RunUntil([] { return Label(5) == "5"; }));
    EXPECT_EQ(CharacterState.Stats, (std::array<int, 6>{5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(CharacterState.StatPoints, 6);
    EXPECT_EQ(Label(8), "6");
}

TEST_F(CharacterWindowTest, ThePanelWithItsRaiseButtons) {
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    EXPECT_TRUE(
        golden::MatchesGolden(golden::Crop(golden::ScreenImage(), 100, 328, 460, 120), "character-panel", "stats"));
}

}  // namespace
