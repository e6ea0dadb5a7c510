// Spending stat points against the real tarnel-server: a character the operator gave three
// unspent points opens the character panel, raises STR with its button until no point is left
// (the label and the weight's maximum follow, the buttons go), and comes back with it stored.

#include <string>

#include "E2eFixture.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/CharacterState.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "protocol/catalogue.h"

namespace E2e {
namespace {

using Protocol::ServerType;
using Protocol::TypeByte;

// Indices into GameScreen.CharacterLabels: the STR value at 0, the unspent points at 8 and the
// weight text ("carried / maximum") at 17.
constexpr size_t kStrLabel = 0, kPointsLabel = 8, kWeightLabel = 17;
/// The character panel's menu button (the sixth on the left).
constexpr int kCharacterButtonX = 62 + 18, kCharacterButtonY = 330 + 20 * 5 + 9;

/// The operator's change of a character who is not in the game: its unspent points.
bool GivePoints(const std::string& data, const std::string& character, int points) {
    // Both sides go through lower(), so "Stella" here matches the character created as "stella";
    // the result is whatever OperatorWrite reports for the update.
    return OperatorWrite(data, {"UPDATE characters SET stat_points = " + std::to_string(points) +
                                " WHERE lower(name) = lower('" + character + "')"});
}

// A label not yet built reads as "", so the report records an empty value instead of dereferencing
// null.
std::string Label(size_t i) { return GameScreen.CharacterLabels[i] ? GameScreen.CharacterLabels[i]->Text : ""; }
// Only the first (STR) raise button is checked; it must exist and be active.
bool RaiseButtonShown() { return GameScreen.RaiseButtons[0] && GameScreen.RaiseButtons[0]->IsActive(); }

// Clicks the middle of the button, which must not be null; each call here comes in a step whose
// condition has already seen RaiseButtonShown, which checks index 0.
void ClickRaise(TPlayer& p, size_t stat) {
    const Tarn_Control* button = GameScreen.RaiseButtons[stat];
    p.ClickAt(static_cast<int>(button->X()) + button->Width() / 2,
              static_cast<int>(button->Y()) + button->Height() / 2);
}

class StatsPlayThrough : public E2eFixture {};

TEST_P(StatsPlayThrough, TheRaiseButtonSpendsStoredPointsOnStrength) {
    // A local copy, captured by value into the scenario and into the wrapped step's action.
    const std::string data = Data;
    const TReport first = PlayClient([data](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewAccount(p, steps, TAccount{});
        CreateCharacter(p, steps, "stella");
        EnterWithFirstSlot(p, steps, report, host);
        // The points are written just before the action of the step that finds a character in the
        // first slot, while the character is not yet in the game; if no step has that name,
        // nothing is given and "given" is missing from the report.
        for (auto& step : steps)
            if (step.Name == "a character in the first slot")
                step.Act = [act = step.Act, data, &report] {
                    // Runs before the original action, which is kept by value in act.
                    report["given"] = GivePoints(data, "Stella", 3) ? "given" : "refused";
                    act();
                };
        steps.push_back(
            {"in the world", [] { return Arrived(); }, [&p] { p.ClickAt(kCharacterButtonX, kCharacterButtonY); }});
        steps.push_back({"the character panel with its buttons",
                         [] { return Shown(GameScreen.CharacterPanel) && RaiseButtonShown(); },
                         [&p, &report] {
                             // Read once the panel is shown and the button is active, before any
                             // point is spent.
                             report["str_before"] = Label(kStrLabel);
                             report["points_before"] = Label(kPointsLabel);
                             report["weight_before"] = Label(kWeightLabel);
                             ClickRaise(p, 0);
                         }});
        // Each raise step waits for the point count to drop and for no request to be pending, so
        // the next click is not sent while the last raise is still unanswered.
        steps.push_back({"the first raise (56, 94)", [] { return CharacterState.StatPoints == 2 && !RequestPending(); },
                         [&p, &report] {
                             report["str_raised"] = Label(kStrLabel);
                             report["points_raised"] = Label(kPointsLabel);
                             report["weight_raised"] = Label(kWeightLabel);
                             ClickRaise(p, 0);
                         }});
        steps.push_back({"the second raise", [] { return CharacterState.StatPoints == 1 && !RequestPending(); },
                         [&p] { ClickRaise(p, 0); }});
        // With no point left, the button must also be hidden before the step counts as done.
        steps.push_back({"the last point spent and the buttons gone",
                         [] { return CharacterState.StatPoints == 0 && !RequestPending() && !RaiseButtonShown(); },
                         [&report] {
                             report["str_spent"] = Label(kStrLabel);
                             report["points_spent"] = Label(kPointsLabel);
                             // One StatRaiseResult answer is expected for each of the three
                             // clicks.
                             report["answers"] = std::to_string(Seen(TypeByte(ServerType::StatRaiseResult)));
                         }});
        return steps;
    });
    // ASSERT stops the test here, so the at() calls below, which throw on a missing key, only run
    // on a finished report.
    ASSERT_TRUE(Completed(first));
    EXPECT_EQ(first.at("given"), "given");
    EXPECT_EQ(first.at("str_before"), "5");
    EXPECT_EQ(first.at("points_before"), "3");
    // The carried weight is whatever stands before " / ", e.g. "12 / 75" gives "12"; it is not
    // asserted, only required to stay the same.
    const std::string carried = first.at("weight_before").substr(0, first.at("weight_before").find(" / "));
    // In these numbers each STR point adds 5 to the maximum: 75 at STR 5, 80 at 6, 90 at 8.
    EXPECT_EQ(first.at("weight_before"), carried + " / 75");
    EXPECT_EQ(first.at("str_raised"), "6");
    EXPECT_EQ(first.at("points_raised"), "2");
    EXPECT_EQ(first.at("weight_raised"), carried + " / 80");
    // 5 + 3 points = 8.
    EXPECT_EQ(first.at("str_spent"), "8");
    EXPECT_EQ(first.at("points_spent"), "0");
    EXPECT_EQ(first.at("answers"), "3");
    // One row, its columns joined by '|': STR 8, INT still 5, no points left and the raised
    // maximum stored.
    EXPECT_EQ(Query("SELECT stat_str, stat_int, stat_points, max_weight FROM characters"),
              std::vector<std::string>{"8|5|0|90"});

    // A fresh client on the same account with no points given, so everything it shows must come
    // from what the first run stored.
    const TReport second = PlayClient([](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        LogIn(p, steps, TAccount{});
        EnterWithFirstSlot(p, steps, report, host);
        steps.push_back(
            {"in the world", [] { return Arrived(); }, [&p] { p.ClickAt(kCharacterButtonX, kCharacterButtonY); }});
        steps.push_back({"the character panel", [] { return Shown(GameScreen.CharacterPanel); },
                         [&report] {
                             report["str"] = Label(kStrLabel);
                             report["points"] = Label(kPointsLabel);
                             report["weight"] = Label(kWeightLabel);
                             report["buttons"] = RaiseButtonShown() ? "shown" : "hidden";
                         }});
        return steps;
    });
    ASSERT_TRUE(Completed(second));
    EXPECT_EQ(second.at("str"), "8");
    EXPECT_EQ(second.at("points"), "0");
    // Only the maximum is compared, from " / " on.
    EXPECT_EQ(second.at("weight").substr(second.at("weight").find(" / ")), " / 90");
    EXPECT_EQ(second.at("buttons"), "hidden");
}

E2E_ON_BOTH_ENGINES(StatsPlayThrough);

}  // namespace
}  // namespace E2e
