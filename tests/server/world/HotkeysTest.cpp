// Client 57: a hotkey assignment is kept at once and comes back with the character; what no
// hotkey can hold is refused and changes nothing.

#include "WorldFixture.h"

#include "server/game/hotkeys/Hotkeys.h"

namespace {

using namespace WorldTest;

constexpr uint16_t kSword = 1, kPotion = 45, kGold = 0;

class HotkeysTest : public WorldFixture {
protected:
    THotkeys& Hotkeys() { return *World->Feature<THotkeys>(); }
    std::array<uint16_t, 6> Stored(const TPlayer& p) {
        return Accounts.LoadCharacter(p.Character.AccountId, p.Character.Id)->Hotkeys;
    }
};

TEST_F(HotkeysTest, AnAssignmentIsStoredAtOnceAndWhatNoHotkeyHoldsIsRefused) {
    TPlayer& p = Join("Alice", 3, 3);
    const uint16_t none = Protocol::kNoneItem;
    // slot, item, the six slots stored after it
    struct Case {
        const char* What;
        uint8_t Slot;
        uint16_t Item;
        std::array<uint16_t, 6> After;
    } const kCases[] = {
        {"a potion", 0, kPotion, {kPotion, none, none, none, none, none}},
        {"a sword in the last slot", 5, kSword, {kPotion, none, none, none, none, kSword}},
        {"slot 6 does not exist", 6, kSword, {kPotion, none, none, none, none, kSword}},
        {"gold is no hotkey", 1, kGold, {kPotion, none, none, none, none, kSword}},
        {"nor a rat tail", 1, 57, {kPotion, none, none, none, none, kSword}},
        {"cleared", 0, none, {none, none, none, none, none, kSword}},
    };
    for (const Case& c : kCases) {
        Hotkeys().Assign(*World, p, c.Slot, c.Item);
        EXPECT_EQ(p.Character.Hotkeys, c.After) << c.What;
        EXPECT_EQ(Stored(p), c.After) << c.What;
    }
}

}  // namespace
