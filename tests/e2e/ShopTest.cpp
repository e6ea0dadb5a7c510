// A shop against the real tarnel-server: a new character talks to the general store's keeper
// beside the town's start, buys two potions through the buy list and the amount window, then
// sells one back through the sell list the purchase made appear; the stored inventory and the
// item log show both exchanges.

#include <string>

#include "E2eFixture.h"
#include "client/features/shops/Shops.h"
#include "client/net/Net.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "protocol/action_messages.h"

namespace E2e {
namespace {

class ShopPlayThrough : public E2eFixture {};

constexpr int kGold = 0, kPotion = 45;

/// The shopkeeper standing two tiles from the town's start, once the client lists her.
const Tarn_NPC* Greta() {
    for (int i = 0; i < AwarenessList.Count(); ++i)
        if (const auto* npc = dynamic_cast<const Tarn_NPC*>(AwarenessList.At(i)); npc && npc->Name == "Greta")
            return npc;
    return nullptr;
}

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

TEST_F(ShopPlayThrough, APotionBoughtAtTheGeneralStoreAndOneSoldBack) {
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

}  // namespace
}  // namespace E2e
