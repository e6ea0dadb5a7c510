// The experience details against the real server: the experience bar's small button asks, the
// window shows the new character's figures, and the time he spent in the world is stored with him
// when he leaves.

#include <string>

#include "E2eFixture.h"
#include "client/features/experience/Tarn_DetailExpWindow.h"
#include "client/ui/Tarn_Label.h"

namespace E2e {
namespace {

using Window = experience::Tarn_DetailExpWindow;

class ExperiencePlayThrough : public E2eFixture {};

TEST_P(ExperiencePlayThrough, TheSmallButtonShowsTheExperienceDetails) {
    const TReport run = PlayClient([](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewAccount(p, steps, TAccount{});
        CreateCharacter(p, steps, "cello");
        EnterWithFirstSlot(p, steps, report, host);
        // The small button at the experience bar's left end.
        steps.push_back({"in the world", [] { return Arrived(); }, [&p] { p.ClickAt(87, 7); }});
        steps.push_back({"the window", [] { return experience::DetailExpWindow != nullptr; },
                         [&report] {
                             const Window& w = *experience::DetailExpWindow;
                             for (size_t i = 0; i < w.Values.size(); ++i)
                                 report["exp" + std::to_string(i)] = w.Captions[i]->Text + "=" + w.Values[i]->Text;
                         }});
        return steps;
    });
    ASSERT_TRUE(Completed(run));
    const char* const kShown[] = {"Total exp=133",   "Next level=864",  "Exp needed=731", "Today exp=0",
                                  "Total av/hour=0", "Today av/hour=0", "Best kill=0",    "Last kill=0"};
    for (size_t i = 0; i < 8; ++i) {
        const std::string key = "exp" + std::to_string(i);
        ASSERT_TRUE(run.count(key)) << key;
        EXPECT_EQ(run.at(key), kShown[i]);
    }
    // Nothing earned yet: the 133 a new character is given make no rate.
    StopServer();
    const auto rows = Query("SELECT played_ms > 0, exp_day > 0, exp_today, exp_best_kill FROM characters");
    EXPECT_EQ(rows, std::vector<std::string>{"1|1|0|0"}) << "the time in the world and the day stored";
}

E2E_ON_BOTH_ENGINES(ExperiencePlayThrough);

}  // namespace
}  // namespace E2e
