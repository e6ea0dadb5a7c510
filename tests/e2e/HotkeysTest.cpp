// Item hotkeys against the real server: Hilde, given three small heal potions by the operator,
// drags them from her inventory onto the first hotkey slot and her wooden sword onto the second;
// F8 drinks a potion and F9 puts the sword on. She logs in again the next evening and finds both
// slots as she left them (the sword worn: no amount shown), and F8 drinks another.

#include <string>

#include "E2eFixture.h"
#include "client/features/hotkeys/Hotkeys.h"
#include "client/features/hotkeys/Tarn_HotkeyUsable.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/Equipment.h"
#include "client/player/Inventory.h"
#include "client/ui/Tarn_Label.h"
#include "platform/platform.h"

namespace E2e {
namespace {

using hotkeys::HotkeySlots;

const TAccount kHilde{"hilde", "secret42"};
constexpr int kPotion = 45, kWoodenSword = 1, kWeaponSlot = 8;
constexpr uint32_t kPotions = 3;
/// The potions go to the grid's column 5 of the first row (position 6).
constexpr int kPotionPosition = 6;
constexpr int kInventoryButtonX = 80, kInventoryButtonY = 339;
constexpr int kPotionInGridX = 102 + 13 + 5 * 26 + 13, kPotionInGridY = 330 + 9 + 13;
constexpr int kSwordInGridX = 102 + 13 + 3 * 26 + 13, kSwordInGridY = 330 + 9 + 39;
/// The middles of the first two hotkey slots.
constexpr int kSlotX = 14 + 22, kFirstSlotY = 331 + 22, kSecondSlotY = 331 + 47 + 22;
constexpr uint16_t kF8 = Platform::VK_F1 + 7, kF9 = Platform::VK_F1 + 8;

/// A slot as the player sees it: "item:amount text" ("-" for an empty slot).
std::string Slot(size_t i) {
    const hotkeys::Tarn_HotkeyUsable* slot = HotkeySlots[i];
    if (!slot || slot->ItemType == Protocol::kNoneItem) return "-";
    return std::to_string(slot->ItemType) + ":" + slot->AmountLabel->Text;
}

/// Drags the grid's stack at (x, y) onto the hotkey slot at (slotX, slotY).
void DragToSlot(TPlayer& p, int x, int y, int slotX, int slotY) {
    p.PressAt(x, y);
    p.PointAt(x - 30, y + 10);
    p.ReleaseAt(slotX, slotY);
}

TScenario FirstEvening(std::string data) {
    return [data](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        NewAccount(p, steps, kHilde);
        CreateCharacter(p, steps, kHilde.Name);
        EnterWithFirstSlot(p, steps, report, host);
        // The potions come from the operator between the creation and the entering.
        for (TPlayer::TStep& step : steps)
            if (step.Name == "a character in the first slot")
                step.Act = [act = step.Act, data, &report] {
                    report["grant"] = Grant(data, "Hilde", kPotion, kPotions, kPotionPosition) ? "granted" : "refused";
                    act();
                };
        steps.push_back({"in the street", [] { return Arrived() && HotkeySlots[0]; },
                         [&p, &report] {
                             report["empty"] = Slot(0) + " " + Slot(1);
                             p.ClickAt(kInventoryButtonX, kInventoryButtonY);
                         }});
        steps.push_back({"the potions in the grid",
                         [] { return Shown(GameScreen.InventoryPanel) && Inventory.AmountOf(kPotion) == kPotions; },
                         [&p] { DragToSlot(p, kPotionInGridX, kPotionInGridY, kSlotX, kFirstSlotY); }});
        steps.push_back({"the potions on the first slot", [] { return HotkeySlots[0]->ItemType == kPotion; },
                         [&p] { DragToSlot(p, kSwordInGridX, kSwordInGridY, kSlotX, kSecondSlotY); }});
        steps.push_back({"the sword on the second slot", [] { return HotkeySlots[1]->ItemType == kWoodenSword; },
                         [&p, &report] {
                             report["assigned"] = Slot(0) + " " + Slot(1);
                             p.Press(kF8);
                         }});
        steps.push_back({"a potion drunk", [] { return Inventory.AmountOf(kPotion) == kPotions - 1; },
                         [&p, &report] {
                             report["after_f8"] = Slot(0);
                             p.Press(kF9);
                         }});
        steps.push_back({"the sword worn", [] { return ItemInSlot(kWeaponSlot) == kWoodenSword; },
                         [&report] { report["after_f9"] = Slot(0) + " " + Slot(1); }});
        return steps;
    };
}

TScenario NextEvening() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        LogIn(p, steps, kHilde);
        EnterWithFirstSlot(p, steps, report, host);
        steps.push_back({"in the street again", [] { return Arrived() && HotkeySlots[0]; },
                         [&p, &report] {
                             report["kept"] = Slot(0) + " " + Slot(1) + " " + Slot(2);
                             p.Press(kF8);
                         }});
        steps.push_back({"another potion drunk", [] { return Inventory.AmountOf(kPotion) == kPotions - 2; },
                         [&report] { report["after_f8"] = Slot(0); }});
        return steps;
    };
}

class HotkeysPlayThrough : public E2eFixture {};

TEST_P(HotkeysPlayThrough, AssignedSlotsUseTheirItemsWithTheKeysAndComeBackTheNextEvening) {
    const TReport first = PlayClient(FirstEvening(Data));
    ASSERT_TRUE(Completed(first));
    EXPECT_EQ(first.at("grant"), "granted");
    EXPECT_EQ(first.at("empty"), "- -");
    // A usable shows its amount; a weapon held in the grid shows none.
    EXPECT_EQ(first.at("assigned"), "45:3 1:");
    EXPECT_EQ(first.at("after_f8"), "45:2");
    EXPECT_EQ(first.at("after_f9"), "45:2 1:");
    EXPECT_EQ(Query("SELECT slot, item FROM hotkeys ORDER BY slot"), (std::vector<std::string>{"0|45", "1|1"}));

    const TReport next = PlayClient(NextEvening());
    ASSERT_TRUE(Completed(next));
    EXPECT_EQ(next.at("kept"), "45:2 1: -");
    EXPECT_EQ(next.at("after_f8"), "45:1");
    EXPECT_EQ(Query("SELECT i.amount FROM inventory i JOIN characters c ON c.id = i.character_id "
                    "WHERE c.name = 'Hilde' AND i.item = 45"),
              (std::vector<std::string>{"1"}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM item_log WHERE reason = 'use' AND item = 45"),
              (std::vector<std::string>{"2"}));
    EXPECT_EQ(Query("SELECT e.item FROM equipment e JOIN characters c ON c.id = e.character_id "
                    "WHERE c.name = 'Hilde' AND e.slot = 8"),
              (std::vector<std::string>{"1"}));
}

E2E_ON_BOTH_ENGINES(HotkeysPlayThrough);

}  // namespace
}  // namespace E2e
