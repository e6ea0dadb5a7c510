// The item hotkey slots in the game: filled from the enter-game message, the amount shown by the
// kind of item, a left press using or putting on the item, a right press clearing the slot
// (client 57), Alt showing the second row, F8..F10, and a stack released over a slot.

#include "support/GameScreenFixture.h"

#include "client/features/hotkeys/Hotkeys.h"
#include "client/features/hotkeys/Tarn_HotkeyUsable.h"
#include "client/features/inventory/InventoryFeature.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_Label.h"
#include "content/Content.h"
#include "library/TPixelSurface.h"
#include "protocol/hotkey_messages.h"
#include "protocol/inventory_messages.h"
#include "support/GoldenImage.h"

using namespace hotkeys;
using namespace screenstest;
using golden::MatchesGolden;

namespace {

constexpr int kGold = 0, kSword = 1, kPotion = 45, kBow = 99, kBronzeHelm = 116, kLeatherGloves = 219,
              kSilkGloves = 482;

uint8_t Ordinal(int item) { return static_cast<uint8_t>(Content::Equip(item)->Ordinal); }

class HotkeysTest : public GameScreenTest {
protected:
    // The inventory's messages change what the slots count.
    std::vector<const TClientModule*> Features() const override {
        return {&hotkeys::HotkeysFeature, &inventory::InventoryFeature};
    }

    /// Annabel wields the wooden sword and carries a bow and three potions; her hotkeys: the bow,
    /// the sword, a helm she has not got, then the potions in the second row.
    static Server::EnterGame Annabel() {
        Server::EnterGame m = Entering();
        m.Worn.Weapon = Ordinal(kSword);
        m.Inventory = {{kGold, 120, 1}, {kBow, 1, 3}, {kPotion, 3, 5}};
        m.Hotkeys = {kBow, kSword, kBronzeHelm, kPotion, kNoneItem, kNoneItem};
        return m;
    }

    void SetUp() override {
        GameScreenTest::SetUp();
        EnterTheGame(Annabel());
    }

    static Tarn_HotkeyUsable& SlotAt(int i) { return *HotkeySlots[static_cast<size_t>(i)]; }
    /// The middle of slot i's place (the second row shares the first's places).
    static std::pair<int, int> Middle(int i) { return {14 + 22, 331 + 47 * (i % 3) + 22}; }
    void PressSlot(int i, uint8_t button = Input::kLeftButton) {
        auto [x, y] = Middle(i);
        Click(x, y, button);
        FlushMouse();
        Settle();
    }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (Tarn_HotkeyUsable* slot : HotkeySlots) shown.push_back(slot && slot->Visible);
        return shown;
    }
};

TEST_F(HotkeysTest, TheAmountShowsForUsableItemsAndForWhatIsNeitherHeldNorWorn) {
    // slot, item, amount text, red
    const std::tuple<int, int, const char*, bool> kExpected[] = {
        {0, kBow, "", false},         // held once: no number
        {1, kSword, "", false},       // worn, not held
        {2, kBronzeHelm, "0", true},  // neither held nor worn
        {3, kPotion, "3", false},     // usable: always counted
        {4, kNoneItem, "0", false},   // empty: nothing shows
    };
    for (const auto& [slot, item, text, red] : kExpected) {
        const Tarn_HotkeyUsable& s = SlotAt(slot);
        EXPECT_EQ(s.ItemType, item) << slot;
        EXPECT_EQ(s.AmountLabel->Text, text) << slot;
        if (item == kNoneItem) {
            EXPECT_FALSE(s.AmountLabel->Visible || s.Picture->Visible) << slot;
            continue;
        }
        EXPECT_TRUE(s.Picture->Visible) << slot;
        if (*text) {
            EXPECT_EQ(s.AmountLabel->Colour, red ? kColourRed : kColourWhite) << slot;
        }
    }
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false}));
    DrawFrame();
    EXPECT_TRUE(MatchesGolden(golden::Crop(golden::ScreenImage(), 0, 320, 80, 150), "hotkeys-row", "screens"));

    // The last potions used: a red "0"; the sword taken off into the bag: a held sword shows no
    // number either.
    Receive(Server::ItemTaken{kPotion, 3});
    EXPECT_EQ(SlotAt(3).AmountLabel->Text, "0");
    EXPECT_EQ(SlotAt(3).AmountLabel->Colour, kColourRed);
    Receive(Server::Unequipped{kSword, 8, true});
    EXPECT_EQ(SlotAt(1).AmountLabel->Text, "");
    EXPECT_EQ(SlotAt(1).Amount, 1);
}

TEST_F(HotkeysTest, PressesUseOrPutOnTheItemAndARightPressClearsTheSlot) {
    // The bow goes on in the sword's place: the sword comes off first.
    PressSlot(0);
    ASSERT_EQ(SentTypes().size() >= 2, true);
    EXPECT_EQ(LastSent<Client::Unequip>(), (Client::Unequip{kSword, 8}));
    EXPECT_EQ(LastSent<Client::Equip>(), (Client::Equip{kBow, 8}));
    // The sword is not held and the helm is not there: nothing to do.
    const size_t before = SentTypes().size();
    PressSlot(1);
    PressSlot(2);
    EXPECT_EQ(SentTypes().size(), before);
    // A right press clears the slot, and the server keeps that.
    PressSlot(2, Input::kOtherButton);
    EXPECT_EQ(CountSent(ClientType::HotkeyAssignment), 1u);
    EXPECT_EQ(LastSent<Client::HotkeyAssignment>(), (Client::HotkeyAssignment{2, kNoneItem}));
    EXPECT_EQ(SlotAt(2).ItemType, kNoneItem);
    EXPECT_FALSE(SlotAt(2).Picture->Visible);
    // An empty slot takes no press at all.
    PressSlot(2, Input::kOtherButton);
    EXPECT_EQ(CountSent(ClientType::HotkeyAssignment), 1u);
}

TEST_F(HotkeysTest, GlovesGoOnInTheGlovesPlaceTheWornPairComingOffFirst) {
    Receive(Server::ItemGiven{kLeatherGloves, 1});
    SlotAt(4).SetItem(kLeatherGloves, false);
    UseItemHotkey(5);
    Settle();
    EXPECT_EQ(LastSent<Client::Equip>(), (Client::Equip{kLeatherGloves, 14}));
    Receive(Server::Equipped{kLeatherGloves, 14});
    Receive(Server::ItemGiven{kSilkGloves, 1});
    SlotAt(5).SetItem(kSilkGloves, false);
    UseItemHotkey(6);
    Settle();
    EXPECT_EQ(LastSent<Client::Unequip>(), (Client::Unequip{kLeatherGloves, 14}));
    EXPECT_EQ(LastSent<Client::Equip>(), (Client::Equip{kSilkGloves, 14}));
}

TEST_F(HotkeysTest, AltShowsTheSecondRowAndTheFunctionKeysFollowIt) {
    Input::Key(Platform::VK_MENU, true);
    Settle();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true, true, true}));
    // F8 with Alt held uses slot 3: the potions.
    PressKey(Platform::VK_F1 + 7);
    Settle();
    EXPECT_EQ(LastSent<Client::UseItem>().Item, kPotion);
    // A press in the shared place reaches the slot in view.
    PressSlot(3);
    EXPECT_EQ(CountSent(ClientType::UseItem), 2u);
    EXPECT_EQ(CountSent(ClientType::Equip), 0u);
    Input::Key(Platform::VK_MENU, false);
    Settle();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false}));
    // Without Alt, F8 is the bow's key.
    PressKey(Platform::VK_F1 + 7);
    Settle();
    EXPECT_EQ(LastSent<Client::Equip>(), (Client::Equip{kBow, 8}));

    // A window that blocks Tab (the paperdoll, the trade) keeps the first row in view.
    auto* window = new Tarn_BlankLabel();
    TGameWindowKind kind;
    kind.BlocksTab = true;
    JoinGameWindows(window, kind);
    Input::Key(Platform::VK_MENU, true);
    Settle();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false}));
    Input::Key(Platform::VK_MENU, false);
    Settle();
}

TEST_F(HotkeysTest, AStackReleasedOverASlotInViewIsAssignedThere) {
    auto targetAt = [](int x, int y) -> std::optional<TDropTarget> {
        for (const TDropTarget& t : OpenDropTargets())
            if (t.Over(x, y)) return t;
        return std::nullopt;
    };
    auto [x, y] = Middle(4);
    auto target = targetAt(x, y);
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->AsksAmount);
    EXPECT_FALSE(target->Takes(kGold)) << "gold is no hotkey";
    ASSERT_TRUE(target->Takes(kPotion));
    target->Take(kPotion, 3);
    Settle();
    // Slot 1 lies there while the first row shows.
    EXPECT_EQ(LastSent<Client::HotkeyAssignment>(), (Client::HotkeyAssignment{1, kPotion}));
    EXPECT_EQ(SlotAt(1).ItemType, kPotion);
    EXPECT_EQ(SlotAt(1).AmountLabel->Text, "3");
    EXPECT_FALSE(targetAt(14 + 44, y)) << "outside the 44 pixels";
}

}  // namespace
