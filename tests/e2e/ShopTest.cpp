// A shop against the real tarnel-server: a new character talks to the general store's keeper
// beside the town's start, buys two potions through the buy list and the amount window, then
// sells one back through the sell list the purchase made appear; the stored inventory and the
// item log show both exchanges. And the smith: a character the operator gave a rusty sword and two
// fox furs walks into the smith's reach and crafts a short sword from them.

#include <cstdlib>
#include <string>

#include "E2eFixture.h"
#include "client/features/shops/Shops.h"
#include "client/net/Net.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"
#include "protocol/action_messages.h"
#include "protocol/catalogue.h"
#include "rules/InventoryGrid.h"

namespace E2e {
namespace {

using Protocol::ServerType;
using Protocol::TypeByte;

class ShopPlayThrough : public E2eFixture {};

constexpr int kGold = 0, kPotion = 45, kRustySword = 2, kFoxFur = 59, kShortSword = 12;

const Tarn_NPC* NPCNamed(const char* name) {
    for (int i = 0; i < AwarenessList.Count(); ++i)
        if (const auto* npc = dynamic_cast<const Tarn_NPC*>(AwarenessList.At(i)); npc && npc->Name == name) return npc;
    return nullptr;
}
/// The shopkeeper standing two tiles from the town's start, once the client lists her.
const Tarn_NPC* Greta() { return NPCNamed("Greta"); }
/// The smith, six tiles west of the start.
const Tarn_NPC* Brann() { return NPCNamed("Brann"); }

/// The entries' first lines, "|" between them.
std::string Entries() {
    std::string lines;
    if (!NPC_InteractionWindow || !NPC_InteractionWindow->Points) return lines;
    for (auto* n = NPC_InteractionWindow->Points->FirstNode(); n; n = n->Next)
        lines += (lines.empty() ? "" : "|") + static_cast<Tarn_SymbolMenuPoint*>(n->Item)->Line1->Text;
    return lines;
}

void PressEntry(TPlayer& p, int index) {
    const Tarn_Interaction_MenuPoint* point = NPC_InteractionWindow->Points->Items(index);
    p.ClickAt(static_cast<int>(point->X()) + 30, static_cast<int>(point->Y()) + 10);
}

Tarn_DropWindow* AmountWindow() {
    return ModalControl ? dynamic_cast<Tarn_DropWindow*>(ModalControl->Parent) : nullptr;
}

void Confirm(TPlayer& p, const std::string& amount) {
    Tarn_DropWindow* window = AmountWindow();
    window->Edit->Text = amount;
    p.ClickAt(static_cast<int>(window->OkButton->X()) + 10, static_cast<int>(window->OkButton->Y()) + 10);
}

TSteps BuyAndSell(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    TSteps steps;
    NewAccount(p, steps, TAccount{});
    CreateCharacter(p, steps, "dora");
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the shopkeeper in view", [] { return Inventory.AmountOf(kGold) == 50 && Greta(); },
                     [] { SendToServer(Protocol::Client::TalkToNPC{Greta()->InstanceId}); }});
    steps.push_back({"the shop's main menu", [] { return shops::ShopWindow() && Entries() == "Buy item(s)"; },
                     [&p, &report] {
                         report["title"] = NPC_InteractionWindow->TitleLabel->Text;
                         PressEntry(p, 0);
                     }});
    steps.push_back({"the buy list", [] { return Entries() == "Small Heal Potion|Small Mana Potion|Heal Potion"; },
                     [&p] { PressEntry(p, 0); }});
    steps.push_back({"the amount window at 1", [] { return AmountWindow() && AmountWindow()->Edit->Text == "1"; },
                     [&p] { Confirm(p, "2"); }});
    steps.push_back({"bought (53)", [] { return Inventory.AmountOf(kPotion) == 2 && Inventory.AmountOf(kGold) == 30; },
                     [&p] {
                         p.ClickAt(static_cast<int>(NPC_InteractionWindow->BackButton->X()) + 10,
                                   static_cast<int>(NPC_InteractionWindow->BackButton->Y()) + 10);
                     }});
    steps.push_back({"the main menu offers selling", [] { return Entries() == "Buy item(s)|Sell item(s)"; },
                     [&p] { PressEntry(p, 1); }});
    steps.push_back({"the sell list", [] { return Entries() == "Small Heal Potion"; }, [&p] { PressEntry(p, 0); }});
    steps.push_back({"the amount window at what is held",
                     [] { return AmountWindow() && AmountWindow()->Edit->Text == "2"; }, [&p] { Confirm(p, "1"); }});
    steps.push_back({"sold (54)", [] { return Inventory.AmountOf(kPotion) == 1 && Inventory.AmountOf(kGold) == 35; },
                     [&report] { report["sell_list"] = Entries(); }});
    return steps;
}

TEST_P(ShopPlayThrough, APotionBoughtAtTheGeneralStoreAndOneSoldBack) {
    const TReport run = PlayClient(BuyAndSell);
    ASSERT_TRUE(Completed(run));
    EXPECT_EQ(run.at("title"), "Tarnel General Store");
    EXPECT_EQ(run.at("sell_list"), "Small Heal Potion");
    EXPECT_EQ(Query("SELECT item, amount FROM inventory WHERE item IN (0, 45) ORDER BY item"),
              (std::vector<std::string>{"0|35", "45|1"}));
    EXPECT_EQ(Query("SELECT reason, item, amount, from_place = 'outside', to_place = 'outside' FROM item_log "
                    "WHERE reason IN ('buy', 'sell') ORDER BY id"),
              (std::vector<std::string>{"buy|0|20|0|1", "buy|45|2|1|0", "sell|45|1|0|1", "sell|0|5|1|0"}));
}

TScenario CraftAtTheSmith(std::string data) {
    return [data](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        NewAccount(p, steps, TAccount{"cora", "secret42"});
        CreateCharacter(p, steps, "cora");
        EnterWithFirstSlot(p, steps, report, host);
        // The ingredients come from the operator between the creation and the entering, in free
        // cells of the first row (gold and the wooden sword take columns 0, 1 and 3).
        for (TPlayer::TStep& step : steps)
            if (step.Name == "a character in the first slot")
                step.Act = [act = step.Act, data, &report] {
                    using Rules::InventoryGrid;
                    const bool granted = Grant(data, "Cora", kRustySword, 1, InventoryGrid::Position(5, 0)) &&
                                         Grant(data, "Cora", kFoxFur, 2, InventoryGrid::Position(7, 0));
                    report["grant"] = granted ? "granted" : "refused";
                    act();
                };
        // West along the street (the up arrow) until the smith is within 4 tiles.
        steps.push_back(
            {"the smith in view", [] { return Arrived() && Brann(); }, [&p] { p.KeyDown(Platform::VK_UP); }});
        // The key is let go as soon as a step leads into reach; the step under way ends there or
        // one tile on, still in reach (the street goes on west to the gate).
        steps.push_back({"a step into the smith's reach", [] { return MainChar->Pos.X <= Brann()->Pos.X + 4; },
                         [&p] { p.KeyUp(Platform::VK_UP); }, std::chrono::seconds(30)});
        steps.push_back({"standing in reach",
                         [] { return !MainChar->Walking && std::abs(MainChar->Pos.X - Brann()->Pos.X) <= 4; },
                         [] { SendToServer(Protocol::Client::TalkToNPC{Brann()->InstanceId}); }});
        steps.push_back({"the smithy's main menu",
                         [] { return shops::ShopWindow() && Entries() == "Buy item(s)|Sell item(s)|Craft item(s)"; },
                         [&p] { PressEntry(p, 2); }});
        steps.push_back(
            {"the craft list", [] { return Entries().rfind("Short Sword|", 0) == 0; }, [&p] { PressEntry(p, 0); }});
        steps.push_back({"the craft prompt",
                         [] { return ModalControl && dynamic_cast<Tarn_PromptWindow*>(ModalControl->Parent); },
                         [&p] {
                             auto* prompt = static_cast<Tarn_PromptWindow*>(ModalControl->Parent);
                             p.Click(prompt->YesButton);
                         }});
        steps.push_back({"crafted (42, 41, 55)",
                         [] {
                             return Inventory.AmountOf(kShortSword) == 1 && Inventory.AmountOf(kRustySword) == 0 &&
                                    Inventory.AmountOf(kFoxFur) == 0 && Seen(TypeByte(ServerType::CraftResult)) == 1;
                         },
                         [&report] {
                             report["bar"] = InformationBar->TextLabel->Text;
                             report["answers"] = std::to_string(Seen(TypeByte(ServerType::ItemTaken))) + " taken, " +
                                                 std::to_string(Seen(TypeByte(ServerType::ItemGiven))) + " given";
                         }});
        return steps;
    };
}

TEST_P(ShopPlayThrough, TheSmithCraftsAShortSwordFromTheIngredientsHeld) {
    const TReport run = PlayClient(CraftAtTheSmith(Data));
    ASSERT_TRUE(Completed(run));
    EXPECT_EQ(run.at("grant"), "granted");
    EXPECT_EQ(run.at("bar"), "[Information] You crafted 1 Short Sword");
    EXPECT_EQ(run.at("answers"), "2 taken, 1 given");
    EXPECT_EQ(Query("SELECT item, amount FROM inventory ORDER BY item"),
              (std::vector<std::string>{"0|50", "1|1", "12|1"}));
    EXPECT_EQ(Query("SELECT item, amount, from_place = 'outside', to_place = 'outside' FROM item_log "
                    "WHERE reason = 'craft' ORDER BY id"),
              (std::vector<std::string>{"2|1|0|1", "59|2|0|1", "12|1|1|0"}));
}

E2E_ON_BOTH_ENGINES(ShopPlayThrough);

}  // namespace
}  // namespace E2e
