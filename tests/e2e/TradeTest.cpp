// Two players trade against the real server with the mouse: Fina opens the player menu on Gord
// with a right click and asks to trade; Gord accepts in the prompt; each releases a stack over
// the view (her 20 of 50 gold through the amount window, his sword at once); she agrees when she
// sees his sword, he when he sees her agreed; both get "Trade successful" and the rows moved in
// one transaction.

#include <string>

#include "E2eFixture.h"
#include "client/features/playermenu/PlayerMenu.h"
#include "client/features/trade/Trade.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/World.h"

namespace E2e {
namespace {

using trade::TradeWindow;

// Item type numbers as used by Inventory.AmountOf and by the trade rows' ItemType, so Fina's gold
// offer reads "0x20 " and Gord's sword "1x1 ".
constexpr int kGold = 0, kWoodenSword = 1;
// Each account's name is also used for its character's name by NewPlayer.
const TAccount kFina{"fina", "secret42"}, kGord{"gord", "secret42"};
/// The menu's inventory button; a new character's gold (2 × 1 at cell 1) and sword (1 × 3 at
/// column 3) in the grid; a point of the view, where a released stack goes to the trade.
constexpr int kInventoryButtonX = 80, kInventoryButtonY = 339;
// Grid cells are 26 pixels from (102, 339); adding 13 lands in a cell's middle, so this is column
// 1, row 0: (141, 352), the gold's first cell.
constexpr int kGoldInGridX = 102 + 13 + 26, kGoldInGridY = 330 + 9 + 13;
// Column 3, row 1: (193, 378), the middle cell of the three-tall sword.
constexpr int kSwordInGridX = 102 + 13 + 3 * 26 + 13, kSwordInGridY = 330 + 9 + 39;
constexpr int kViewX = 320, kViewY = 150;

// Every player here runs at real time, creating a character named after the account and entering
// the world with it.
void NewPlayer(TPlayer& p, TSteps& steps, TReport& report, Platform::THeadlessPlatform& host, const TAccount& account) {
    p.RealTime = true;
    NewAccount(p, steps, account);
    CreateCharacter(p, steps, account.Name);
    EnterWithFirstSlot(p, steps, report, host);
}

/// The middle of the tile where the character stands, on the screen.
std::pair<int, int> TilePoint(const Tarn_PC& pc) {
    // Offsets from the own character; the own tile's middle is (320, 192). Each tile of dx moves
    // left 32 and down 16, each tile of dy right 32 and down 16, e.g. dx = 1, dy = 0 gives (288,
    // 208).
    const int dx = pc.Pos.X - MainChar->Pos.X, dy = pc.Pos.Y - MainChar->Pos.Y;
    return {288 + 32 * (dy - dx) + 32, 176 + 16 * (dx + dy) + 16};
}

template <typename W>
W* OpenWindow() {
    // Walks the control list from its first node and stops at a null node or a node without an
    // item; the first control whose dynamic type is W wins, else nullptr.
    for (auto* n = ControlList.FirstNode(); n && n->Item; n = n->Next)
        if (auto* w = dynamic_cast<W*>(n->Item)) return w;
    return nullptr;
}

// Each row as "type x amount " with a trailing space, in row order, so "0x20 " means exactly one
// row of 20 gold.
std::string Offer(const std::vector<Tarn_TradeItem*>& rows) {
    std::string text;
    for (const Tarn_TradeItem* row : rows)
        text += std::to_string(row->ItemType) + "x" + std::to_string(row->Amount) + " ";
    return text;
}

/// Opens the inventory panel and drags the stack at (x, y) of the grid over the view.
void OfferFromGrid(TPlayer& p, TSteps& steps, int x, int y) {
    // The inventory button is clicked only once the trade window exists, so the panel opens for
    // the trade.
    steps.push_back({"the trade window open", [] { return TradeWindow != nullptr; },
                     [&p] { p.ClickAt(kInventoryButtonX, kInventoryButtonY); }});
    steps.push_back({"the inventory panel shown", [] { return Shown(GameScreen.InventoryPanel); },
                     [&p, x, y] {
                         // The stack is pressed in the grid, moved through a point between grid
                         // and view, and released over the view, where a released stack goes to
                         // the trade.
                         p.PressAt(x, y);
                         p.PointAt(x + 30, y - 60);
                         p.ReleaseAt(kViewX, kViewY);
                     }});
}

void Finished(TSteps& steps, TReport& report) {
    // Done only when the trade window is gone and the notice is shown; the amounts are then read
    // from the client's inventory.
    steps.push_back({"Trade successful", [] { return !TradeWindow && NoticeShown("Trade successful"); },
                     [&report] {
                         report["gold"] = std::to_string(Inventory.AmountOf(kGold));
                         report["swords"] = std::to_string(Inventory.AmountOf(kWoodenSword));
                     }});
}

TScenario FinaAsksAndGivesGold() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kFina);
        // Up to 60 seconds, since Gord may enter the world later.
        steps.push_back({"Gord in view", [] { return Arrived() && InView("Gord"); },
                         [&p] {
                             const auto [x, y] = TilePoint(*InView("Gord"));
                             p.PointAt(x, y);
                         },
                         std::chrono::seconds(60)});
        // The right click waits until the pointer has selected Gord's tile.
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
                         [&p] { p.Click(playermenu::PlayerMenu->Buttons[playermenu::kRequestTrade]); }});
        OfferFromGrid(p, steps, kGoldInGridX, kGoldInGridY);
        // Dropping part of a stack brings up the amount window.
        steps.push_back({"the amount window", [] { return OpenWindow<Tarn_DropWindow>() != nullptr; },
                         [&p] {
                             Tarn_DropWindow* w = OpenWindow<Tarn_DropWindow>();
                             // Queued through p.Then so the text is set in the player's order of
                             // actions, before the OK click.
                             p.Then([w] { w->Edit->Text = "20"; });
                             p.Click(w->OkButton);
                         }});
        // Fina agrees only once both offers are visible: her 20 gold and his one sword.
        steps.push_back({"her gold and his sword offered",
                         [] {
                             return TradeWindow && Offer(TradeWindow->OwnItems) == "0x20 " &&
                                    Offer(TradeWindow->PartnerItems) == "1x1 ";
                         },
                         [&p] { p.Click(TradeWindow->AgreeButton); }});
        Finished(steps, report);
        return steps;
    };
}

TScenario GordAcceptsAndGivesHisSword() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kGord);
        // Up to 60 seconds for Fina's request; the caption and first line are recorded before Yes
        // is clicked.
        steps.push_back({"the trade request", [] { return OpenWindow<Tarn_PromptWindow>() != nullptr; },
                         [&p, &report] {
                             Tarn_PromptWindow* prompt = OpenWindow<Tarn_PromptWindow>();
                             report["prompt"] = prompt->CaptionLabel->Text + "|" + prompt->TextLines[0]->Text;
                             p.Click(prompt->YesButton);
                         },
                         std::chrono::seconds(60)});
        OfferFromGrid(p, steps, kSwordInGridX, kSwordInGridY);
        // Gord agrees only after both offers are in place and Fina's status reads "Agreed".
        steps.push_back({"Fina agreed to his sword for her gold",
                         [] {
                             return TradeWindow && Offer(TradeWindow->OwnItems) == "1x1 " &&
                                    Offer(TradeWindow->PartnerItems) == "0x20 " &&
                                    TradeWindow->PartnerStatus->Text == "Agreed";
                         },
                         [&p, &report] {
                             report["partner"] = TradeWindow->PartnerName->Text;
                             p.Click(TradeWindow->AgreeButton);
                         }});
        Finished(steps, report);
        return steps;
    };
}

using TradePlayThrough = E2eFixture;

TEST_P(TradePlayThrough, FinaAsksFromThePlayerMenuAndTheyExchangeGoldForASword) {
    const auto [fina, gord] = PlayTogether(FinaAsksAndGivesGold(), GordAcceptsAndGivesHisSword(), "gord");
    ASSERT_TRUE(Completed(fina));
    ASSERT_TRUE(Completed(gord));
    EXPECT_EQ(gord.at("prompt"), "Trade request|Fina requests to trade with you.");
    EXPECT_EQ(gord.at("partner"), "Fina");
    // Fina 50 − 20 = 30 gold and 1 + 1 = 2 swords; Gord 50 + 20 = 70 and no sword.
    EXPECT_EQ(fina.at("gold"), "30");
    EXPECT_EQ(fina.at("swords"), "2");
    EXPECT_EQ(gord.at("gold"), "70");
    EXPECT_EQ(gord.at("swords"), "0");
    // Gord has no sword row at all, not one with amount 0.
    EXPECT_EQ(Query("SELECT characters.name, item, amount FROM inventory JOIN characters ON characters.id = "
                    "inventory.character_id ORDER BY characters.name, item"),
              (std::vector<std::string>{"Fina|0|30", "Fina|1|2", "Gord|0|70"}));
    // Two trade log rows in id order: the 20 gold, then the one sword.
    EXPECT_EQ(Query("SELECT item, amount FROM item_log WHERE reason = 'trade' ORDER BY id"),
              (std::vector<std::string>{"0|20", "1|1"}));
}

// Runs the whole trade on both engines.
E2E_ON_BOTH_ENGINES(TradePlayThrough);

}  // namespace
}  // namespace E2e
