// A quest against the real tarnel-server: a new character talks to the farmer beside the start,
// turns the offer's page and takes "Rat Trouble", kills five rats with the fight key held, returns,
// completes it and gets the potions, and the progress window's history lists it; the stored quest
// row and the item log show the reward.

#include <filesystem>
#include <fstream>
#include <string>

#include "E2eFixture.h"
#include "client/features/quests/Tarn_QuestDialogueWindow.h"
#include "client/features/quests/Tarn_QuestProgressWindow.h"
#include "client/net/Net.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "platform/platform.h"
#include "protocol/action_messages.h"
#include "protocol/game_menu_messages.h"

namespace E2e {
namespace {

namespace fs = std::filesystem;
using quests::GlobalQuestDialogueWindow;
using quests::GQuestWindow;

constexpr int kPotion = 45;

/// A field where new characters start facing a rat that never wanders and comes back a second
/// after dying, with the farmer who gives "Rat Trouble" two tiles north.
const char* const kRatField = R"(map 1
name Rat field
start 5 5 1
legend
,  ground 1 walk
end
grid
,,,,,,,,,,,,
,,,,,,,,,,,,
,,,,,,,,,,,,
,,,,,,,,,,,,
,,,,,,,,,,,,
,,,,,,,,,,,,
,,,,,,,,,,,,
,,,,,,,,,,,,
,,,,,,,,,,,,
,,,,,,,,,,,,
end
spawns
181 5 3 0 1 60 quest 2 name "Gil"
0 6 5 0 1 1
end
)";

class QuestPlayThrough : public E2eFixture {
protected:
    void SetUp() override {
        MapsFolder = Root + "/maps";
        fs::create_directories(MapsFolder);
        std::ofstream(MapsFolder + "/field.map") << kRatField;
        E2eFixture::SetUp();
    }
};

const Tarn_NPC* Gil() { return NPCNamed("Gil"); }

bool Informs(const std::string& text) {
    return InformationBar && InformationBar->TextLabel->Text.find(text) != std::string::npos;
}

/// The dialogue open on its last page with these answers.
bool Answering(const std::vector<std::string>& answers) {
    const auto* w = GlobalQuestDialogueWindow;
    return w && !w->Answered && w->CurrentPage == static_cast<int>(w->Pages.size()) - 1 && w->Answers == answers;
}

/// Clicks the answer's row, below the page's lines and the empty row.
void ChooseAnswer(TPlayer& p, int answer) {
    const auto* w = GlobalQuestDialogueWindow;
    const int row = static_cast<int>(w->Pages[static_cast<size_t>(w->CurrentPage)].size()) + 1 + answer;
    p.ClickAt(static_cast<int>(w->Frame->X()) + 60, static_cast<int>(w->Frame->Y()) + 48 + 15 * row + 5);
}

TSteps RatTrouble(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    TSteps steps;
    p.RealTime = true;  // the server paces the attacks the held key sends
    NewAccount(p, steps, TAccount{});
    CreateCharacter(p, steps, "ratter");
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the farmer in view", [] { return Arrived() && Gil(); },
                     [] { SendToServer(Protocol::Client::TalkToNPC{Gil()->InstanceId}); }});
    steps.push_back({"the offer's first page",
                     [] { return GlobalQuestDialogueWindow && GlobalQuestDialogueWindow->Pages.size() == 2; },
                     [&p] { p.Click(GlobalQuestDialogueWindow->NextButton); }});
    steps.push_back({"the offer's answers",
                     [] {
                         return Answering({"I will deal with the rats.", "Not now."});
                     },
                     [&p] { ChooseAnswer(p, 0); }});
    steps.push_back({"the quest taken", [] { return !GlobalQuestDialogueWindow && Informs("Quest accepted"); },
                     [&p] { p.KeyDown(Platform::VK_CONTROL); }});
    TPlayer::TStep hunt{"five rats", [] { return Informs("Rat Trouble: 5/5 Rat"); },
                        [&p] {
                            p.KeyUp(Platform::VK_CONTROL);
                            SendToServer(Protocol::Client::TalkToNPC{Gil()->InstanceId});
                        }};
    hunt.Time = std::chrono::seconds(120);
    steps.push_back(hunt);
    steps.push_back({"the goal met",
                     [] {
                         return Answering({"They will not trouble you again.", "Later."});
                     },
                     [&p] { ChooseAnswer(p, 0); }});
    steps.push_back({"the thanks",
                     [] {
                         return GlobalQuestDialogueWindow && GlobalQuestDialogueWindow->Answers.empty() &&
                                Inventory.AmountOf(kPotion) == 3;
                     },
                     [&p, &report] {
                         report["thanks"] = GlobalQuestDialogueWindow->Pages[0].at(0);
                         p.Click(GlobalQuestDialogueWindow->OkButton);
                         // What the game menu's quest button sends.
                         p.Then([] { SendToServer(Protocol::Client::GameMenuRequest76{}); });
                     }});
    steps.push_back({"the progress window", [] { return !GlobalQuestDialogueWindow && GQuestWindow; },
                     [&p, &report] {
                         report["in_progress"] =
                             GQuestWindow->EmptyLabel->Visible ? GQuestWindow->EmptyLabel->Text : "";
                         p.Click(GQuestWindow->HistoryButton);
                     }});
    steps.push_back({"the history", [] { return GQuestWindow && !GQuestWindow->ShowingProgress; },
                     [&report] {
                         for (const auto* row : GQuestWindow->Rows)
                             if (row->Visible && row->Info)
                                 report["history"] += row->Info->Name + "=" + row->Info->Progress + ";";
                     }});
    return steps;
}

TEST_P(QuestPlayThrough, RatTroubleIsTakenHuntedAndRewardedThenListedInTheHistory) {
    const TReport run = PlayClient(RatTrouble);
    ASSERT_TRUE(Completed(run));
    EXPECT_EQ(run.at("thanks"), "Take these potions, and my thanks.");
    EXPECT_EQ(run.at("in_progress"), "You haven't started any quests yet");
    EXPECT_EQ(run.at("history"), "Rat Trouble=Done;");
    StopServer();
    EXPECT_EQ(Query("SELECT quest, state, count FROM quests"), std::vector<std::string>{"2|1|5"});
    EXPECT_EQ(Query("SELECT amount FROM inventory WHERE item = 45"), std::vector<std::string>{"3"});
    EXPECT_EQ(Query("SELECT item, amount, from_place FROM item_log WHERE reason = 'quest'"),
              std::vector<std::string>{"45|3|outside"});
}

E2E_ON_BOTH_ENGINES(QuestPlayThrough);

}  // namespace
}  // namespace E2e
