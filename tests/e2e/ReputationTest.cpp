// Two players against the real server: Fina opens the player menu on Gord and raises his
// reputation (the prompt's yes, 112 on her information bar) and whispers him that she did; Gord
// then picks "Change my name" in the services dialogue of the game menu, types his new name and
// reads "Changed name"; Fina sees him under the new name. The rating and the name are in the
// database.

#include <string>

#include "E2eFixture.h"
#include "client/chat/ChatArea.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/features/playermenu/PlayerMenu.h"
#include "client/features/quests/Tarn_QuestDialogueWindow.h"
#include "client/features/renaming/Renaming.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"

namespace E2e {
namespace {

using quests::GlobalQuestDialogueWindow;

// As in the party test, the accounts share a password and the characters are listed with a capital
// first letter, as "Fina" and "Gord".
const TAccount kFina{"fina", "secret42"}, kGord{"gord", "secret42"};
/// The game menu's services button (menu button 1).
constexpr int kServicesButtonX = 62 + 18, kServicesButtonY = 330 + 20 + 9;

// Appends the account, character and entry steps in that order, so a scenario's own steps start
// only with the player in the world; RealTime is set before any step runs.
void NewPlayer(TPlayer& p, TSteps& steps, TReport& report, Platform::THeadlessPlatform& host, const TAccount& account) {
    p.RealTime = true;
    NewAccount(p, steps, account);
    CreateCharacter(p, steps, account.Name);
    EnterWithFirstSlot(p, steps, report, host);
}

/// The middle of the tile where the character stands, on the screen.
std::pair<int, int> TilePoint(const Tarn_PC& pc) {
    // Example: Gord one tile south (dx 0, dy 1) lands at (352, 208); the main character's own tile
    // lands at (320, 192).
    const int dx = pc.Pos.X - MainChar->Pos.X, dy = pc.Pos.Y - MainChar->Pos.Y;
    return {288 + 32 * (dy - dx) + 32, 176 + 16 * (dx + dy) + 16};
}

template <typename W>
W* OpenWindow() {
    // Stops at the list's end or at a node without an item; returns the first open control of type
    // W, or nullptr when none is open.
    for (auto* n = ControlList.FirstNode(); n && n->Item; n = n->Next)
        if (auto* w = dynamic_cast<W*>(n->Item)) return w;
    return nullptr;
}

// The whole bar text must match exactly, not as a substring, so any extra text on the bar fails
// the check.
bool Informs(const std::string& text) { return InformationBar && InformationBar->TextLabel->Text == text; }

bool Whispered(const std::string& line) {
    // Every private chat list is searched, skipping empty slots, since the list that holds the
    // whisper is not known in advance; only whole lines match.
    for (const Tarn_ChatList* list : ChatArea.Private)
        if (list)
            for (auto* n = list->Lines.FirstNode(); n; n = n->Next)
                if (n->Item->Text == line) return true;
    return false;
}

TScenario FinaRaisesGordsReputation() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kFina);
        // Pointing lets the hover select Gord's tile, and the next step right-clicks only after
        // MapSelX and MapSelY name that tile. The 60 seconds cover Gord's own entry into the
        // world.
        steps.push_back({"Gord in view", [] { return Arrived() && InView("Gord"); },
                         [&p] {
                             const auto [x, y] = TilePoint(*InView("Gord"));
                             p.PointAt(x, y);
                         },
                         std::chrono::seconds(60)});
        steps.push_back({"his tile under the pointer",
                         [] {
                             const Tarn_PC* gord = InView("Gord");
                             return gord && MapSelX == gord->Pos.X && MapSelY == gord->Pos.Y;
                         },
                         [&p] {
                             const auto [x, y] = TilePoint(*InView("Gord"));
                             p.RightClickAt(x, y);
                         }});
        steps.push_back({"the player menu on Gord",
                         [] { return playermenu::PlayerMenu && playermenu::PlayerMenu->Name == "Gord"; },
                         [&p] { p.Click(playermenu::PlayerMenu->ReputationButtons[playermenu::kRaiseReputation]); }});
        // The question spans two text lines, which are reported joined by "|" before yes is
        // clicked.
        steps.push_back({"the question", [] { return OpenWindow<Tarn_PromptWindow>() != nullptr; },
                         [&p, &report] {
                             Tarn_PromptWindow* prompt = OpenWindow<Tarn_PromptWindow>();
                             report["question"] = prompt->TextLines[0]->Text + "|" + prompt->TextLines[1]->Text;
                             p.Click(prompt->YesButton);
                         }});
        // The whisper is sent only after the server confirmed the rating, and Gord waits for it
        // before renaming, so the rating is stored while he still has his old name; the ratings
        // row, joined by ids, still shows him as "Gordon".
        steps.push_back({"the rating taken",
                         [] { return Informs("[Information] Reputation adjustment has been successful."); },
                         [] { SubmitChatText("!Gord raised"); }});
        // Fina's client must see the old name disappear and the new one appear; the 60 seconds
        // cover Gord's way through the services dialogue and the name box.
        steps.push_back({"Gord under his new name", [] { return InView("Gordon") && !InView("Gord"); }, [] {},
                         std::chrono::seconds(60)});
        return steps;
    };
}

TScenario GordTakesANewName() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kGord);
        // "!Gord raised" arrives here as "Fina  raised": the name after the "!" picks the
        // recipient and is not part of the shown line.
        steps.push_back({"Fina's word that she rated him", [] { return Whispered("Fina  raised"); },
                         [&p] { p.ClickAt(kServicesButtonX, kServicesButtonY); }, std::chrono::seconds(60)});
        steps.push_back({"the services dialogue",
                         [] {
                             const auto* w = GlobalQuestDialogueWindow;
                             // Only the first answer is checked here; the full list is reported
                             // for the test to compare.
                             return w && !w->Answers.empty() && w->Answers.front() == "Change my name";
                         },
                         [&p, &report] {
                             const auto* w = GlobalQuestDialogueWindow;
                             std::string answers;
                             for (const std::string& a : w->Answers) answers += a + "|";
                             report["services"] = answers;
                             // Answer rows follow the page's lines and one empty row, so answer 0,
                             // "Change my name", sits at the row numbered by the line count plus
                             // one. For a two-line page that row is 3, and the click lands at
                             // Y+48+15*3+5 = Y+98.
                             const int row = static_cast<int>(w->Pages[static_cast<size_t>(w->CurrentPage)].size()) + 1;
                             p.ClickAt(static_cast<int>(w->Frame->X()) + 60,
                                       static_cast<int>(w->Frame->Y()) + 48 + 15 * row + 5);
                         }});
        steps.push_back({"the name box", [] { return renaming::NameBox && Shown(renaming::NameBox); },
                         [&p] {
                             // The name is written straight into the edit's text instead of being
                             // typed key by key.
                             p.Then([] { renaming::NameBox->Edit->Text = "Gordon"; });
                             p.Click(renaming::NameBox->OkButton);
                         }});
        // Nothing follows, so Gord's run ends once the notice shows.
        steps.push_back({"Changed name", [] { return NoticeShown("Changed name"); }, [] {}});
        return steps;
    };
}

using ReputationPlayThrough = E2eFixture;

TEST_P(ReputationPlayThrough, FinaRaisesGordsReputationAndHeTakesANewNameSheSees) {
    const auto [fina, gord] = PlayTogether(FinaRaisesGordsReputation(), GordTakesANewName(), "gord");
    ASSERT_TRUE(Completed(fina));
    ASSERT_TRUE(Completed(gord));
    EXPECT_EQ(fina.at("question"), "Are you sure that you want to|increase Gord's reputation?");
    EXPECT_EQ(gord.at("services"), "Change my name|My reputation|Close|");
    EXPECT_EQ(Query("SELECT rater.name, rated.name, rating FROM ratings JOIN characters rater ON rater.id = "
                    "ratings.rater_id JOIN characters rated ON rated.id = ratings.rated_id"),
              (std::vector<std::string>{"Fina|Gordon|2"}));
    // The comparison renamed_at > 0 reads 1 only for the renamed character; Fina keeps 0.
    EXPECT_EQ(Query("SELECT name, renamed_at > 0 FROM characters ORDER BY name"),
              (std::vector<std::string>{"Fina|0", "Gordon|1"}));
}

E2E_ON_BOTH_ENGINES(ReputationPlayThrough);

}  // namespace
}  // namespace E2e
