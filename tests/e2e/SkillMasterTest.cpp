// The skill master against the real tarnel-server: a new character talks to the master beside
// the town's start, learns Small Thunder and Self Heal through the learn list and its prompt
// (paying with the gold a new character brings), forgets Small Thunder through the forget box,
// and after a new login still holds Self Heal alone. The stored spell rows, the gold and the item
// log show every step.

#include <string>

#include "E2eFixture.h"
#include "client/features/skillmaster/SkillMaster.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "protocol/action_messages.h"

namespace E2e {
namespace {

class SkillMasterPlayThrough : public E2eFixture {};

constexpr int kGold = 0, kMasterKind = 29;
constexpr int kThunder = 1, kSelfHeal = 3;

/// The skill master beside the town's start, once the client lists him.
const Tarn_NPC* Master() {
    for (int i = 0; i < AwarenessList.Count(); ++i)
        if (const auto* npc = dynamic_cast<const Tarn_NPC*>(AwarenessList.At(i));
            npc && npc->Record.Number == kMasterKind)
            return npc;
    return nullptr;
}

/// The entries' first lines, "|" between them.
std::string Entries() {
    std::string lines;
    const Tarn_NPC_InteractionWindow* w = skillmaster::SkillMasterWindow();
    if (!w || !w->Points) return lines;
    for (auto* n = w->Points->FirstNode(); n; n = n->Next)
        lines += (lines.empty() ? "" : "|") + static_cast<Tarn_SymbolMenuPoint*>(n->Item)->Line1->Text;
    return lines;
}

/// Presses an entry at its first line (a learn entry's name half).
void PressEntry(TPlayer& p, int index) {
    const Tarn_Interaction_MenuPoint* point = skillmaster::SkillMasterWindow()->Points->Items(index);
    p.ClickAt(static_cast<int>(point->X()) + 80, static_cast<int>(point->Y()) + 6);
}

template <typename T>
T* Modal() {
    return ModalControl ? dynamic_cast<T*>(ModalControl->Parent) : nullptr;
}

std::string Slots() {
    std::string slots;
    for (int spell : CharacterState.Spells) slots += std::to_string(spell) + " ";
    return slots;
}

/// Talks to the master, opens the learn list and learns the entry at index with the prompt's yes.
void Learn(TPlayer& p, TSteps& steps, TReport& report, const std::string& what, int index, const std::string& list) {
    steps.push_back({"the master in view (" + what + ")", [] { return Master() && !TopNotice(); },
                     [] { SendToServer(Protocol::Client::TalkToNPC{Master()->InstanceId}); }});
    steps.push_back({"the master's main menu (" + what + ")", [] { return Entries() == "Learn|Forget|Forget all"; },
                     [&p, &report, what] {
                         report["title"] = skillmaster::SkillMasterWindow()->TitleLabel->Text;
                         PressEntry(p, 0);
                     }});
    steps.push_back({"the learn list (" + what + ")", [list] { return Entries() == list; },
                     [&p, &report, index, what] {
                         report["list_" + what] = Entries();
                         PressEntry(p, index);
                     }});
    steps.push_back({"the learn prompt (" + what + ")", [] { return Modal<Tarn_PromptWindow>() != nullptr; },
                     [&p] { p.Click(Modal<Tarn_PromptWindow>()->YesButton); }});
}

TSteps LearnTwoForgetOne(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    TSteps steps;
    p.RealTime = true;  // three talks to the master: the server allows two a second
    NewAccount(p, steps, TAccount{"sage", "secret42"});
    CreateCharacter(p, steps, "selma");
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the gold a new character brings", [] { return Inventory.AmountOf(kGold) == 50; }, [] {}});
    Learn(p, steps, report, "thunder", 0, "Small Thunder|Fire Bolt|Self Heal|Heal|Ice Spike|Cure");
    steps.push_back(
        {"learned Small Thunder (89)",
         [] { return CharacterState.Spells[0] == kThunder && TopNotice() && Inventory.AmountOf(kGold) == 30; },
         [&p, &report] {
             report["learned_notice"] = TopNotice()->CaptionLabel->Text;
             report["window_after_learning"] = skillmaster::SkillMasterWindow() ? "open" : "closed";
             p.Click(TopNotice()->OkButton);
         }});
    Learn(p, steps, report, "self heal", 1, "Fire Bolt|Self Heal|Heal|Ice Spike|Cure");
    steps.push_back(
        {"learned Self Heal (89)",
         [] { return CharacterState.Spells[1] == kSelfHeal && TopNotice() && Inventory.AmountOf(kGold) == 5; },
         [&p] { p.Click(TopNotice()->OkButton); }});
    steps.push_back({"the master in view (forget)", [] { return Master() && !TopNotice(); },
                     [] { SendToServer(Protocol::Client::TalkToNPC{Master()->InstanceId}); }});
    steps.push_back({"the master's main menu (forget)", [] { return Entries() == "Learn|Forget|Forget all"; },
                     [&p] { PressEntry(p, 1); }});
    steps.push_back({"the forget box", [] { return Modal<Tarn_InputBox>() != nullptr; },
                     [&p] {
                         p.Type(Modal<Tarn_InputBox>()->Edit, "small thunder");
                         p.Click(Modal<Tarn_InputBox>()->OkButton);
                     }});
    steps.push_back({"forgot Small Thunder (90)", [] { return CharacterState.Spells[0] == 0 && TopNotice(); },
                     [&p, &report] {
                         report["forgot_notice"] = TopNotice()->CaptionLabel->Text;
                         report["slots"] = Slots();
                         p.Click(TopNotice()->OkButton);
                     }});
    return steps;
}

TSteps ComeBack(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    TSteps steps;
    LogIn(p, steps, TAccount{"sage", "secret42"});
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back(
        {"the slots entered", [] { return Inventory.AmountOf(kGold) == 5; }, [&report] { report["slots"] = Slots(); }});
    return steps;
}

TEST_P(SkillMasterPlayThrough, TwoSpellsLearnedOneForgottenAndTheOtherKeptAcrossALogin) {
    const TReport run = PlayClient(LearnTwoForgetOne);
    ASSERT_TRUE(Completed(run));
    EXPECT_EQ(run.at("title"), "Skill Master");
    EXPECT_EQ(run.at("learned_notice"), "Skill learned");
    EXPECT_EQ(run.at("window_after_learning"), "closed");
    EXPECT_EQ(run.at("forgot_notice"), "Forgot skill");
    EXPECT_EQ(run.at("slots"), "0 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
    EXPECT_EQ(Query("SELECT slot, spell FROM spells ORDER BY slot"), (std::vector<std::string>{"1|3"}));
    EXPECT_EQ(Query("SELECT item, amount FROM inventory WHERE item = 0"), (std::vector<std::string>{"0|5"}));
    EXPECT_EQ(Query("SELECT item, amount, from_place = 'outside', to_place = 'outside' FROM item_log "
                    "WHERE reason = 'learn' ORDER BY id"),
              (std::vector<std::string>{"0|20|0|1", "0|25|0|1"}));

    const TReport again = PlayClient(ComeBack);
    ASSERT_TRUE(Completed(again));
    EXPECT_EQ(again.at("slots"), "0 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
}

E2E_ON_BOTH_ENGINES(SkillMasterPlayThrough);

}  // namespace
}  // namespace E2e
