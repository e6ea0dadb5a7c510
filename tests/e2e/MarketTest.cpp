// The market against the real server, two players at once: Sella, whom the operator gave five rat
// tails, opens the market at the clerk beside the town's start and lists them at 12 each through
// the sell form; Bert, given gold, opens it too, chooses the rat tails' row, the lot of five and
// buys it through the prompt; Sella sees her 60 gold to collect and retrieves them. The rows moved
// in the database, and the offer and the market gold are gone.

#include <memory>
#include <string>

#include "E2eFixture.h"
#include "client/features/market/Market.h"
#include "client/features/market/Tarn_MarketWindow.h"
#include "client/net/Net.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "protocol/action_messages.h"
#include "rules/InventoryGrid.h"

namespace E2e {
namespace {

using market::MarketWindow;

// These are the item kinds as the inventory and the database store them. The test's queries filter
// on the same 0 and 57.
constexpr int kGold = 0, kRatTail = 57;
const TAccount kSella{"sella", "secret42"}, kBert{"bert", "secret42"};

// This is null until the NPC named Vazad is in view, so every use below first checks it.
const Tarn_NPC* Clerk() { return NPCNamed("Vazad"); }

template <typename W>
W* Modal() {
    // A modal control is a child of its dialog, so the dialog is its Parent. The result is nullptr
    // when nothing is modal or the parent is another window type.
    return ModalControl ? dynamic_cast<W*>(ModalControl->Parent) : nullptr;
}

/// A new character whom the operator gives a stack before he enters, then at the clerk with the
/// market open.
void AtTheMarket(TPlayer& p, TSteps& steps, TReport& report, Platform::THeadlessPlatform& host, const TAccount& account,
                 const std::string& data, uint16_t item, uint32_t amount, int position) {
    p.RealTime = true;
    NewAccount(p, steps, account);
    CreateCharacter(p, steps, account.Name);
    EnterWithFirstSlot(p, steps, report, host);
    std::string name = account.Name;
    // The grant names the character with a capital first letter, as the database rows show:
    // "sella" becomes "Sella". This only holds for a lowercase ASCII first letter.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    // The existing action of that step is wrapped so the grant runs first, before the character
    // enters. The old action is captured by value so it survives being replaced.
    for (TPlayer::TStep& step : steps)
        if (step.Name == "a character in the first slot")
            step.Act = [act = step.Act, data, name, item, amount, position, &report] {
                // The grant's result is recorded rather than asserted here. The test expects
                // "granted" for both players.
                report["grant"] = Grant(data, name, item, amount, position) ? "granted" : "refused";
                act();
            };
    // The step waits up to 60 seconds for the clerk to come into view, then talks to him by
    // instance id, which opens the market.
    steps.push_back({"the clerk in view", [] { return Arrived() && Clerk(); },
                     [] { SendToServer(Protocol::Client::TalkToNPC{Clerk()->InstanceId}); }, std::chrono::seconds(60)});
}

TScenario SellaSellsAndCollects(std::string data) {
    return [data](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        // Sella's five rat tails go to grid position Rules::InventoryGrid::Position(5, 0). Bert's
        // gold goes to position 1.
        AtTheMarket(p, steps, report, host, kSella, data, kRatTail, 5, Rules::InventoryGrid::Position(5, 0));
        // Model.Loaded keeps the Sell click from landing before the market's data has arrived.
        steps.push_back({"the market open", [] { return MarketWindow() && MarketWindow()->Model.Loaded; },
                         [&p] { p.Click(MarketWindow()->SellButton); }});
        steps.push_back({"the sell form", [] { return Modal<Tarn_MultipleInputBox>() != nullptr; },
                         [&p, &report] {
                             auto* form = Modal<Tarn_MultipleInputBox>();
                             report["form"] = form->CaptionLabel->Text;
                             // The three edits are filled directly rather than typed, and this is
                             // queued before the OK click. The price of 12 each on 5 tails gives
                             // the 60 gold Sella later collects.
                             p.Then([form] {
                                 form->Edits[0]->Text = "rat tail";
                                 form->Edits[1]->Text = "5";
                                 form->Edits[2]->Text = "12";
                             });
                             p.Click(form->OkButton);
                         }});
        steps.push_back({"listed (42, 99)",
                         [] {
                             // The listing counts only once her rat tails have left the inventory
                             // and she has exactly one offer of her own. Its price label is
                             // expected to read "12g".
                             return Inventory.AmountOf(kRatTail) == 0 && MarketWindow() &&
                                    MarketWindow()->Model.Own.size() == 1;
                         },
                         [&report] { report["own"] = MarketWindow()->OwnEntries[0]->PriceLabel->Text; }});
        // The 90-second timeout covers Bert's scenario, which runs at the same time and has to
        // find and buy the lot first.
        steps.push_back({"sold: 60 gold to collect",
                         [] { return MarketWindow() && MarketWindow()->Model.OwnGold == 60; },
                         [&p] {
                             const Tarn_Control* gold = MarketWindow()->GoldEntry;
                             // A right click inside the gold entry opens the retrieve prompt.
                             p.RightClickAt(static_cast<int>(gold->X()) + 30, static_cast<int>(gold->Y()) + 20);
                         },
                         std::chrono::seconds(90)});
        steps.push_back({"the retrieve prompt", [] { return Modal<Tarn_PromptWindow>() != nullptr; },
                         [&p, &report] {
                             auto* prompt = Modal<Tarn_PromptWindow>();
                             report["retrieve"] = prompt->CaptionLabel->Text + "|" + prompt->TextLines[0]->Text;
                             p.Click(prompt->YesButton);
                         }});
        // Bert starts with his 100 granted gold and ends with 90 after paying 60, so a new
        // character holds 50. For Sella, 50 plus the 60 retrieved gives 110.
        steps.push_back({"retrieved (41, 101)", [] { return Inventory.AmountOf(kGold) == 110; },
                         [&report] { report["bar"] = InformationBar ? InformationBar->TextLabel->Text : ""; }});
        return steps;
    };
}

TScenario BertBuys(std::string data) {
    return [data](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        // Bert is given 100 gold at grid position 1. That covers the 60 he pays for the lot.
        AtTheMarket(p, steps, report, host, kBert, data, kGold, 100, 1);
        steps.push_back({"rat tails on sale",
                         [] {
                             // The step waits up to 90 seconds because Sella lists her tails while
                             // Bert is already at the market.
                             if (!MarketWindow()) return false;
                             for (const auto* row : MarketWindow()->ItemRows)
                                 if (row->Visible && row->Kind.Item == kRatTail) return true;
                             return false;
                         },
                         [&p] {
                             // The click goes to every visible rat tail row. Only one such row is
                             // expected, so only one click should happen.
                             for (const auto* row : MarketWindow()->ItemRows)
                                 if (row->Visible && row->Kind.Item == kRatTail)
                                     p.ClickAt(static_cast<int>(row->X()) + 30, static_cast<int>(row->Y()) + 20);
                         },
                         std::chrono::seconds(90)});
        steps.push_back({"the lot of five (100)",
                         [] {
                             // The item must be selected and the first buy entry shown before the
                             // lot is clicked.
                             return MarketWindow() && MarketWindow()->Model.SelectedItem == kRatTail &&
                                    MarketWindow()->BuyEntries[0]->Visible;
                         },
                         [&p, &report] {
                             const Tarn_Control* entry = MarketWindow()->BuyEntries[0];
                             // The second lot tab's text is recorded. The test expects "5  (1)".
                             report["tab"] = MarketWindow()->LotTabs[1]->Text->Text;
                             p.ClickAt(static_cast<int>(entry->X()) + 30, static_cast<int>(entry->Y()) + 20);
                         }});
        steps.push_back({"the buy prompt", [] { return Modal<Tarn_PromptWindow>() != nullptr; },
                         [&p, &report] {
                             auto* prompt = Modal<Tarn_PromptWindow>();
                             // The caption and first text line are joined by "|". With 5 tails at
                             // 12 each, the line reads "Buy 5 Rat Tail for 60 gold?".
                             report["buy"] = prompt->CaptionLabel->Text + "|" + prompt->TextLines[0]->Text;
                             p.Click(prompt->YesButton);
                         }});
        steps.push_back({"bought (42, 41, 102)",
                         [] { return Inventory.AmountOf(kRatTail) == 5 && Inventory.AmountOf(kGold) == 90; },
                         [&report] { report["bar"] = InformationBar ? InformationBar->TextLabel->Text : ""; }});
        return steps;
    };
}

using MarketPlayThrough = E2eFixture;

TEST_P(MarketPlayThrough, SellaListsFiveRatTailsBertBuysThemAndSellaCollectsTheGold) {
    const auto [sella, bert] = PlayTogether(SellaSellsAndCollects(Data), BertBuys(Data), "bert");
    ASSERT_TRUE(Completed(sella));
    ASSERT_TRUE(Completed(bert));
    EXPECT_EQ(sella.at("grant"), "granted");
    EXPECT_EQ(bert.at("grant"), "granted");
    EXPECT_EQ(sella.at("form"), "Sell items [temporary window]");
    EXPECT_EQ(sella.at("own"), "12g");
    EXPECT_EQ(bert.at("tab"), "5  (1)");
    EXPECT_EQ(bert.at("buy"), "Buy Rat Tail|Buy 5 Rat Tail for 60 gold?");
    EXPECT_EQ(bert.at("bar"), "[Information] Bought 5 Rat Tail for 60 gold");
    EXPECT_EQ(sella.at("retrieve"), "Retrieve Gold|Retrieve 60 Gold?");
    EXPECT_EQ(sella.at("bar"), "[Information] Retrieved 60 Gold");
    EXPECT_EQ(Query("SELECT characters.name, item, amount FROM inventory JOIN characters ON characters.id = "
                    "inventory.character_id WHERE item IN (0, 57) ORDER BY characters.name, item"),
              (std::vector<std::string>{"Bert|0|90", "Bert|57|5", "Sella|0|110"}));
    // Once the lot is sold its offer row is gone. Once Sella retrieves the money, the market gold
    // row stays with 0.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM market_offers"), std::vector<std::string>{"0"});
    EXPECT_EQ(Query("SELECT gold FROM market_gold"), std::vector<std::string>{"0"});
    // The four log rows come in id order: Sella's sale of the tails, Bert's 60 gold paid and 5
    // tails received, and Sella's retrieval of 60.
    EXPECT_EQ(Query("SELECT reason, item, amount FROM item_log WHERE reason LIKE 'market%' ORDER BY id"),
              (std::vector<std::string>{"market sale|57|5", "market purchase|0|60", "market purchase|57|5",
                                        "market retrieve|0|60"}));
}

E2E_ON_BOTH_ENGINES(MarketPlayThrough);

}  // namespace
}  // namespace E2e
