// Paperdolls between two players and the real server, all with the mouse except Ewan's request
// (the player menu comes later): Dora puts on her sword with a double click, Ewan sees it on her
// character, asks for her paperdoll (29) and sees it worn there (51); he closes her window and
// opens his own with the inventory panel's button, which asks the server nothing. Once he has
// gone, Dora opens her own paperdoll and drags the sword from it back to the grid (20 → 35).

#include <string>

#include "E2eFixture.h"
#include "client/features/paperdoll/Paperdoll.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/world/Tarn_Actor.h"
#include "protocol/catalogue.h"

using namespace paperdoll;

namespace E2e {
namespace {

using Protocol::ServerType;
using Protocol::TypeByte;

constexpr int kWoodenSword = 1, kWeaponSlot = 8;
const TAccount kDora{"dora", "secret42"}, kEwan{"ewan", "secret42"};
/// The screen's places: the menu's inventory button, the panel's paperdoll button, the middle of
/// a new character's sword (1 × 3 at column 3) and where a 1 × 3 item aims at column 10, row 0.
constexpr int kInventoryButtonX = 80, kInventoryButtonY = 339;
constexpr int kPaperdollButtonX = 490, kPaperdollButtonY = 342;
constexpr int kSwordInGridX = 102 + 13 + 3 * 26 + 13, kSwordInGridY = 330 + 9 + 39;
constexpr int kGridColumn10X = 102 + 13 + 10 * 26 + 13, kGridRow0Y = 330 + 9 + 39;

void NewPlayer(TPlayer& p, TSteps& steps, TReport& report, Platform::THeadlessPlatform& host, const TAccount& account) {
    p.RealTime = true;
    NewAccount(p, steps, account);
    CreateCharacter(p, steps, account.Name);
    EnterWithFirstSlot(p, steps, report, host);
}

/// The open window's slots as "slot:item" for the filled ones, and its labels joined by "|".
std::string Slots() {
    std::string slots;
    for (const Tarn_Paperdoll_Item* item : PaperdollWindow->Items)
        if (item->ItemType != Protocol::kNoneItem)
            slots += std::to_string(item->Slot) + ":" + std::to_string(item->ItemType) + " ";
    return slots;
}
std::string Labels() {
    std::string labels;
    for (const Tarn_TextLabel* label : PaperdollWindow->Labels) labels += label->Text + "|";
    return labels;
}

TScenario DoraPutsOnHerSword() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kDora);
        steps.push_back({"Ewan in view", [] { return Arrived() && InView("Ewan"); },
                         [&p] { p.ClickAt(kInventoryButtonX, kInventoryButtonY); }});
        // A double click on the sword's stack puts it on.
        steps.push_back({"the inventory panel shown", [] { return Shown(GameScreen.InventoryPanel); },
                         [&p] {
                             p.ClickAt(kSwordInGridX, kSwordInGridY);
                             p.ClickAt(kSwordInGridX, kSwordInGridY);
                         }});
        steps.push_back({"the sword worn (34)", [] { return ItemInSlot(kWeaponSlot) == kWoodenSword; },
                         [&report] { report["sword_worn"] = "1"; }});
        steps.push_back({"Ewan gone", [] { return !InView("Ewan"); },
                         [&p] { p.ClickAt(kPaperdollButtonX, kPaperdollButtonY); }, std::chrono::seconds(120)});
        steps.push_back({"her own paperdoll with the sword",
                         [] {
                             return PaperdollWindow && PaperdollWindow->Own &&
                                    PaperdollWindow->Items[kWeaponSlot]->ItemType == kWoodenSword;
                         },
                         [&p, &report] {
                             report["own_slots"] = Slots();
                             // Pressed on the sword, moved, and let go over the grid's column 10.
                             const Tarn_Control* sword = PaperdollWindow->Items[kWeaponSlot];
                             const int x = static_cast<int>(sword->X()) + sword->Width() / 2;
                             const int y = static_cast<int>(sword->Y()) + sword->Height() / 2;
                             p.PressAt(x, y);
                             p.PointAt(x + 40, y + 40);
                             p.ReleaseAt(kGridColumn10X, kGridRow0Y);
                         }});
        steps.push_back(
            {"the sword back in the grid (35)",
             [] {
                 return ItemInSlot(kWeaponSlot) == Protocol::kNoneItem && Inventory.AmountOf(kWoodenSword) == 1 &&
                        PaperdollWindow && PaperdollWindow->Items[kWeaponSlot]->ItemType == Protocol::kNoneItem;
             },
             [&report] { report["sword_cell"] = std::to_string(Inventory.Find(kWoodenSword)->Position()); }});
        return steps;
    };
}

TScenario EwanLooksAtHer() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        NewPlayer(p, steps, report, host, kEwan);
        steps.push_back({"Dora in view wearing her sword",
                         [] {
                             const Tarn_PC* dora = Arrived() ? InView("Dora") : nullptr;
                             return dora && dora->Look.Worn[Tarn_Look::kWeapon].Item == kWoodenSword;
                         },
                         [] { RequestPaperdoll("Dora"); }, std::chrono::seconds(60)});
        steps.push_back({"her paperdoll (51)", [] { return PaperdollWindow && PaperdollWindow->Name == "Dora"; },
                         [&p, &report] {
                             report["dora_slots"] = Slots();
                             report["dora_labels"] = Labels();
                             report["dora_own"] = PaperdollWindow->Own ? "1" : "0";
                             p.Click(PaperdollWindow->CloseButton);
                         }});
        steps.push_back({"her window closed", [] { return !PaperdollWindow; },
                         [&p] { p.ClickAt(kInventoryButtonX, kInventoryButtonY); }});
        steps.push_back({"the inventory panel shown", [] { return Shown(GameScreen.InventoryPanel); },
                         [&p] { p.ClickAt(kPaperdollButtonX, kPaperdollButtonY); }});
        steps.push_back({"his own paperdoll", [] { return PaperdollWindow && PaperdollWindow->Own; },
                         [&report] {
                             report["own_labels"] = Labels();
                             report["own_slots"] = Slots();
                             report["paperdolls_received"] = std::to_string(Seen(TypeByte(ServerType::Paperdoll)));
                         }});
        return steps;
    };
}

using PaperdollPlayThrough = E2eFixture;

TEST_P(PaperdollPlayThrough, HeSeesHerSwordAndHisOwnWithoutAskingThenSheDragsItBackToTheGrid) {
    const auto [dora, ewan] = PlayTogether(DoraPutsOnHerSword(), EwanLooksAtHer(), "ewan");
    ASSERT_TRUE(Completed(dora));
    ASSERT_TRUE(Completed(ewan));

    EXPECT_EQ(dora.at("sword_worn"), "1");
    EXPECT_EQ(dora.at("own_slots"), std::to_string(kWeaponSlot) + ":" + std::to_string(kWoodenSword) + " ");
    // The server puts it back where the free-place search finds room: under the gold.
    EXPECT_EQ(dora.at("sword_cell"), "15");
    // Her sword in the weapon slot, no armour on a new character; his window shows only his own.
    EXPECT_EQ(ewan.at("dora_slots"), std::to_string(kWeaponSlot) + ":" + std::to_string(kWoodenSword) + " ");
    EXPECT_EQ(ewan.at("dora_labels"), "Dora|Wanderer|||Peasant||||");
    EXPECT_EQ(ewan.at("dora_own"), "0");
    EXPECT_EQ(ewan.at("own_labels"), "Ewan|Wanderer|||Peasant||||");
    EXPECT_EQ(ewan.at("own_slots"), "");
    EXPECT_EQ(ewan.at("paperdolls_received"), "1") << "the own window asks the server nothing";
    EXPECT_EQ(Query("SELECT COUNT(*) FROM equipment JOIN characters ON characters.id = equipment.character_id "
                    "WHERE characters.name = 'Dora' AND item <> 52"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(Query("SELECT reason, item FROM item_log WHERE reason IN ('equip', 'unequip') ORDER BY id"),
              (std::vector<std::string>{"equip|1", "unequip|1"}));
    EXPECT_EQ(Query("SELECT position FROM inventory JOIN characters ON characters.id = inventory.character_id "
                    "WHERE characters.name = 'Dora' AND item = 1"),
              std::vector<std::string>{"15"});
}

E2E_ON_BOTH_ENGINES(PaperdollPlayThrough);

}  // namespace
}  // namespace E2e
