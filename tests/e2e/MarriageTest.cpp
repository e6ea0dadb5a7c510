// Marriage against the real tarnel-server, two players at once: each walks with the arrow keys to
// the priest north of the road, buys an approval to marry the other through the priest's pages
// and the name box (the gold granted beforehand), and Hedda starts the ceremony at the altar
// beside him; both see 119 name the other. Then Hedda divorces Ivor at the priest (the server's
// day of waiting set to none) and both see 119 divorced. The marriage, approval and item log rows
// show every step.

#include <memory>
#include <string>

#include "E2eFixture.h"
#include "Walking.h"
#include "client/features/marriage/Marriage.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "protocol/action_messages.h"

namespace E2e {
namespace {

constexpr int kGold = 0, kPriestKind = 28, kAltarKind = 197;
constexpr uint32_t kGrant = 10000;
const TAccount kHedda{"hedda", "secret42"}, kIvor{"ivor", "secret42"};

std::string Entries() {
    std::string lines;
    const Tarn_NPC_InteractionWindow* w = marriage::PriestWindow();
    if (!w || !w->Points) return lines;
    for (auto* n = w->Points->FirstNode(); n; n = n->Next) {
        if (auto* p = dynamic_cast<Tarn_SymbolMenuPoint*>(n->Item))
            lines += p->Line1->Text + "|";
        else if (auto* s = dynamic_cast<Tarn_SmallMenuPoint*>(n->Item))
            lines += (s->TextLabel ? s->TextLabel->Text : "") + "|";
    }
    return lines;
}

void PressEntry(TPlayer& p, int index) {
    Tarn_NPC_InteractionWindow* w = marriage::PriestWindow();
    w->ScrollBar->Position = std::max(0, index - w->RowsPerPage() + 1);
    w->Layout();
    const Tarn_Interaction_MenuPoint* point = w->Points->Items(index);
    p.ClickAt(static_cast<int>(point->X()) + 80, static_cast<int>(point->Y()) + 6);
}

/// The approvals stored, read as the operator would (the scenario runs in the client's process).
int StoredApprovals(const std::string& data) {
    try {
        return std::stoi(OperatorRows(data, "SELECT COUNT(*) FROM marriage_approvals").at(0));
    } catch (const std::exception&) {
        return -1;
    }
}

std::string Information() { return InformationBar ? InformationBar->TextLabel->Text : ""; }

/// Talks to the priest, goes to the service's page, and asks with the name.
void AskPriest(TPlayer& p, TSteps& steps, TReport& report, const std::string& what, bool divorce,
               const std::string& name) {
    steps.push_back({"the priest (" + what + ")", [] { return NPCOfKind(kPriestKind) && !TopNotice(); },
                     [] { SendToServer(Protocol::Client::TalkToNPC{NPCOfKind(kPriestKind)->InstanceId}); }});
    steps.push_back({"the priest's main menu (" + what + ")", [] { return Entries() == "Registration service|"; },
                     [&p, &report] {
                         report["title"] = marriage::PriestWindow()->TitleLabel->Text;
                         PressEntry(p, 0);
                     }});
    steps.push_back({"the services (" + what + ")", [] { return Entries() == "Marriage|Divorce|"; },
                     [&p, divorce] { PressEntry(p, divorce ? 1 : 0); }});
    steps.push_back({"the page (" + what + ")",
                     [] {
                         const auto shown = marriage::ShownPriestMenu();
                         return shown == marriage::TPriestMenu::MarriagePage ||
                                shown == marriage::TPriestMenu::DivorcePage;
                     },
                     [&p] { PressEntry(p, marriage::PriestWindow()->Points->Count() - 1); }});
    steps.push_back({"the name box (" + what + ")", [] { return marriage::PriestInputBox() != nullptr; },
                     [&p, name] {
                         auto* box = static_cast<Tarn_InputBox*>(marriage::PriestInputBox());
                         p.Type(box->Edit, name);
                         p.Click(box->OkButton);
                     }});
    steps.push_back({"the priest's answer (" + what + ")", [] { return TopNotice() != nullptr; },
                     [&p, &report, what] {
                         report[what] = TopNotice()->CaptionLabel->Text;
                         p.Click(TopNotice()->OkButton);
                     }});
    // One NPC window at a time: the priest's is closed before the altar can open its prompt.
    steps.push_back({"the priest's window still open (" + what + ")",
                     [] { return !TopNotice() && marriage::PriestWindow() != nullptr; },
                     [&p] {
                         Tarn_NPC_InteractionWindow* w = marriage::PriestWindow();
                         p.Click(Shown(w->CancelButton) ? w->CancelButton : w->LeftCancelButton);
                     }});
    steps.push_back(
        {"the priest's window closed (" + what + ")", [] { return marriage::PriestWindow() == nullptr; }, [] {}});
}

TScenario Partner(std::string data, TAccount account, std::string name, std::string other, int x, int y, bool leads) {
    return [=](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        NewAccount(p, steps, account);
        CreateCharacter(p, steps, account.Name);
        EnterWithFirstSlot(p, steps, report, host);
        for (TPlayer::TStep& step : steps)
            if (step.Name == "a character in the first slot")
                step.Act = [act = step.Act, data, name, &report] {
                    report["grant"] = Grant(data, name, kGold, kGrant, 1) ? "granted" : "refused";
                    act();
                };
        auto walker = std::make_shared<TWalker>(p, x, y);
        // Each asks for the other once both stand there, so the other's character exists.
        steps.push_back({"by the priest", [walker, other] { return walker->Drive() && Arrived() && InView(other); },
                         [] {}, std::chrono::seconds(90)});
        AskPriest(p, steps, report, "approval", false, other);
        if (leads) {
            steps.push_back({other + " approved too, by the altar",
                             [other, data] {
                                 const Tarn_PC* partner = InView(other);
                                 return NPCOfKind(kAltarKind) && partner && !partner->Walking &&
                                        StoredApprovals(data) == 2;
                             },
                             [] { SendToServer(Protocol::Client::TalkToNPC{NPCOfKind(kAltarKind)->InstanceId}); },
                             std::chrono::seconds(90)});
            steps.push_back({"the wedding prompt", [] { return marriage::WeddingPrompt() != nullptr; },
                             [&p, &report] {
                                 report["prompt"] = marriage::WeddingPrompt()->CaptionLabel->Text;
                                 p.Click(marriage::WeddingPrompt()->YesButton);
                             }});
        }
        steps.push_back({"married (119)", [other] { return CharacterState.Partner == other; },
                         [&report] { report["married"] = Information(); }, std::chrono::seconds(90)});
        if (leads) AskPriest(p, steps, report, "divorce", true, other);
        steps.push_back({"divorced (119)", [] { return CharacterState.Partner.empty(); },
                         [&report] {
                             report["divorced"] = Information();
                             report["gold"] = std::to_string(Inventory.AmountOf(kGold));
                         },
                         std::chrono::seconds(90)});
        return steps;
    };
}

class MarriagePlayThrough : public E2eFixture {
protected:
    MarriagePlayThrough() { ServerConfig += "divorce_wait_hours = 0\nmarriage_level = 1\n"; }
};

TEST_P(MarriagePlayThrough, TwoPlayersApproveMarryAtTheAltarAndDivorce) {
    // Hedda's tile (25, 4) is reached only through (25, 5), so Ivor waits beside that, at (24, 5).
    // Hedda starts the ceremony once both approvals are stored: without his, the server refuses.
    const auto [hedda, ivor] = PlayTogether(Partner(Data, kHedda, "Hedda", "Ivor", 25, 4, true),
                                            Partner(Data, kIvor, "Ivor", "Hedda", 24, 5, false), "ivor");
    ASSERT_TRUE(Completed(hedda));
    ASSERT_TRUE(Completed(ivor));
    EXPECT_EQ(hedda.at("title"), "Father Anselm");
    EXPECT_EQ(hedda.at("approval"), "Registration successful");
    EXPECT_EQ(ivor.at("approval"), "Registration successful");
    EXPECT_EQ(hedda.at("prompt"), "Wedding ceremony");
    EXPECT_EQ(hedda.at("married"), "[Information] You are now married to Ivor");
    EXPECT_EQ(ivor.at("married"), "[Information] You are now married to Hedda");
    EXPECT_EQ(hedda.at("divorce"), "Divorce successful");
    EXPECT_EQ(ivor.at("divorced"), "[Information] You have been divorced");
    EXPECT_EQ(hedda.at("gold"), std::to_string(50 + kGrant - 500 - 7500));
    EXPECT_EQ(ivor.at("gold"), std::to_string(50 + kGrant - 500));
    EXPECT_TRUE(Query("SELECT * FROM marriages").empty());
    EXPECT_TRUE(Query("SELECT * FROM marriage_approvals").empty());
    EXPECT_EQ(
        Query("SELECT c.name, l.reason, l.amount FROM item_log l JOIN characters c ON l.from_place = "
              "'inventory:' || c.id WHERE l.reason IN ('marriage approval', 'divorce') ORDER BY c.name, l.id"),
        (std::vector<std::string>{"Hedda|marriage approval|500", "Hedda|divorce|7500", "Ivor|marriage approval|500"}));
}

E2E_ON_BOTH_ENGINES(MarriagePlayThrough);

}  // namespace
}  // namespace E2e
