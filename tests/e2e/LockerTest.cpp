// The locker against the real tarnel-server: a new character talks to the banker two tiles from
// the town's start, drags his gold over the view (the amount window asks, and the banker refuses
// gold), then the sword (stored at once), and takes it back with a click on its row; the stored
// locker and inventory rows and the item log show both moves.

#include <string>

#include "E2eFixture.h"
#include "client/features/lockers/Lockers.h"
#include "client/hud/GameScreenParts.h"
#include "client/net/Net.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/world/AwarenessList.h"
#include "client/world/Tarn_Actor.h"
#include "protocol/action_messages.h"

namespace E2e {
namespace {

// Carries no members of its own; E2E_ON_BOTH_ENGINES at the end runs the test once per engine.
class LockerPlayThrough : public E2eFixture {};

// Item types: the new character starts with 50 gold and one sword, as the final inventory query
// expects.
constexpr int kGold = 0, kSword = 1;
/// A point of the map view above the locker window.
constexpr int kViewX = 320, kViewY = 60;

// Null until the banker is known to the client, so the first step waits on it before talking to
// her.
const Tarn_NPC* Orla() { return NPCNamed("Orla"); }

// Each locker row becomes "Line1 Line2", joined by "|"; it gives an empty string when no locker
// window or row list exists, which the last step reads as an empty locker.
std::string Entries() {
    std::string lines;
    const Tarn_NPC_InteractionWindow* w = lockers::LockerWindow();
    if (!w || !w->Points) return lines;
    for (auto* n = w->Points->FirstNode(); n; n = n->Next) {
        const auto* p = static_cast<Tarn_SymbolMenuPoint*>(n->Item);
        lines += (lines.empty() ? "" : "|") + p->Line1->Text + " " + p->Line2->Text;
    }
    return lines;
}

// The stack's picture starts 13 px into the panel horizontally and 9 px down, at 26 px per cell,
// and half the stack's size (13 px per cell) is added to reach its middle: a 1x1 stack at column
// 0, row 0 gives (kPanelX + 26, kPanelY + 22). An item not held gives (0, 0).
std::pair<int, int> StackMiddle(int item) {
    const TInventoryEntry* e = Inventory.Find(item);
    if (!e) return {0, 0};
    return {kPanelX + 13 + 26 * e->Column + 13 * e->Width, kPanelY + 9 + 26 * e->Row + 13 * e->Height};
}

// The pointer passes over the view before the release, so the drop lands on the map view above the
// locker window and not back in the grid.
void DragToTheView(TPlayer& p, int item) {
    const auto [x, y] = StackMiddle(item);
    p.PressAt(x, y);
    p.PointAt(kViewX, kViewY);
    p.ReleaseAt(kViewX, kViewY);
}

// Null when no control is modal or when the modal control's parent is not a drop window.
Tarn_DropWindow* AmountWindow() {
    return ModalControl ? dynamic_cast<Tarn_DropWindow*>(ModalControl->Parent) : nullptr;
}

// Empty when no information bar exists, so the step's comparison simply stays false.
std::string Bar() { return InformationBar ? InformationBar->TextLabel->Text : std::string(); }

TSteps StoreAndTake(TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
    TSteps steps;
    NewAccount(p, steps, TAccount{});
    CreateCharacter(p, steps, "dora");
    EnterWithFirstSlot(p, steps, report, host);
    steps.push_back({"the banker in view", [] { return Inventory.AmountOf(kSword) == 1 && Orla(); },
                     [&p] {
                         // The talk request and the click on the inventory button go out together,
                         // so the next step waits for both the locker window and the panel.
                         SendToServer(Protocol::Client::TalkToNPC{Orla()->InstanceId});
                         p.ClickAt(62 + 18, 330 + 9);  // the menu's inventory button
                     }});
    steps.push_back({"the empty locker and the inventory",
                     [] { return lockers::LockerWindow() && Shown(GameScreen.InventoryPanel); },
                     [&p, &report] {
                         report["title"] = lockers::LockerWindow()->TitleLabel->Text;
                         DragToTheView(p, kGold);
                     }});
    steps.push_back({"how much gold to store", [] { return AmountWindow() != nullptr; },
                     [&p, &report] {
                         Tarn_DropWindow* w = AmountWindow();
                         report["question"] = w->Text1Label->Text + " / " + w->Text2Label->Text;
                         // The amount is written straight into the edit, then the OK button is
                         // clicked 10 px inside its top-left corner.
                         w->Edit->Text = "20";
                         p.ClickAt(static_cast<int>(w->OkButton->X()) + 10, static_cast<int>(w->OkButton->Y()) + 10);
                     }});
    steps.push_back({"gold refused (72 reason 4)",
                     [] { return Bar() == "[Warning] You can't store gold in your locker"; },
                     [&p] { DragToTheView(p, kSword); }});
    // Unlike the gold, the sword is stored without any amount window.
    steps.push_back({"the sword stored (42, 72)",
                     [] { return Inventory.AmountOf(kSword) == 0 && Entries() == "Wooden Sword x 1"; },
                     [&p, &report] {
                         report["stored_title"] = lockers::LockerWindow()->TitleLabel->Text;
                         // Taking back means clicking the first row, 30 px right and 10 px down
                         // from its corner.
                         const Tarn_Interaction_MenuPoint* row = lockers::LockerWindow()->Points->Items(0);
                         p.ClickAt(static_cast<int>(row->X()) + 30, static_cast<int>(row->Y()) + 10);
                     }});
    // The window itself is checked because the action reads its title.
    steps.push_back({"the sword taken back (41, 72)",
                     [] { return Inventory.AmountOf(kSword) == 1 && lockers::LockerWindow() && Entries().empty(); },
                     [&report] { report["taken_title"] = lockers::LockerWindow()->TitleLabel->Text; }});
    return steps;
}

TEST_P(LockerPlayThrough, TheSwordStoredAtTheBankerAndTakenBack) {
    const TReport run = PlayClient(StoreAndTake);
    ASSERT_TRUE(Completed(run));
    EXPECT_EQ(run.at("title"), "Dora's Locker [0/40]");
    EXPECT_EQ(run.at("question"), "How many Gold / would you like to store?");
    EXPECT_EQ(run.at("stored_title"), "Dora's Locker [1/40]");
    EXPECT_EQ(run.at("taken_title"), "Dora's Locker [0/40]");
    // Once the sword is taken back, the locker table is empty and both items are back in the
    // inventory. The two log rows show the sword going into the locker and then coming out of it.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM locker"), std::vector<std::string>{"0"});
    EXPECT_EQ(Query("SELECT item, amount FROM inventory ORDER BY item"), (std::vector<std::string>{"0|50", "1|1"}));
    EXPECT_EQ(Query("SELECT item, amount, from_place LIKE 'locker:%', to_place LIKE 'locker:%' FROM item_log "
                    "WHERE reason = 'locker' ORDER BY id"),
              (std::vector<std::string>{"1|1|0|1", "1|1|1|0"}));
}

E2E_ON_BOTH_ENGINES(LockerPlayThrough);

}  // namespace
}  // namespace E2e
