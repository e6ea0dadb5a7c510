#pragma once
// Table sizes of the game's content that fix the width of id fields on the wire. The content
// tables themselves live elsewhere; these counts must match them.

#include "protocol/encodings.h"

#include <array>
#include <cstdint>

namespace Protocol {

inline constexpr uint32_t kItemCount = 715;
inline constexpr uint32_t kNPCCount = 217;
inline constexpr uint32_t kSpellCount = 25;

/// W(715) = 10: an item id (`ItemType`).
inline constexpr int kItemIdBits = BitWidth(kItemCount);
/// W(217) = 8: an NPC kind.
inline constexpr int kNPCIdBits = BitWidth(kNPCCount);
/// W(25) = 5: a spell id.
inline constexpr int kSpellIdBits = BitWidth(kSpellCount);

/// The item of an empty equipment slot or hotkey.
inline constexpr uint16_t kNoneItem = 52;

/// Equipment classes; an equipped item travels as its ordinal within its class (0 = none).
enum EquipClass : uint8_t {
    kEquipWeapon,
    kEquipShield,
    kEquipFemaleArmour,
    kEquipMaleArmour,
    kEquipHat,
    kEquipNecklace,
    kEquipGloves,
    kEquipBelt,
    kEquipCharm,
    kEquipBoots,
    kEquipRing,
    kEquipBracelet,
    kEquipBracer,
    kEquipClassCount
};

/// Length of each class's item list, entry 0 (nothing equipped) included.
inline constexpr std::array<uint32_t, kEquipClassCount> kEquipClassListLength = {
    80, 23, 56, 60, 53, 3, 4, 3, 22, 56, 5, 4, 2};

/// The armour class of a wearer of this gender.
constexpr EquipClass ArmourClass(bool female) {
    return female ? kEquipFemaleArmour : kEquipMaleArmour;
}

/// The paperdoll slots (`PDSlots`), one numbering for the client, the server and the wire: 0, 1
/// rings; 2, 3 bracelets; 4, 5 bracers; 6 boots; 7 hat; 8 weapon; 9 shield; 10 charm; 11 necklace;
/// 12 belt; 13 armour; 14 gloves.
inline constexpr int kPaperdollSlotCount = 15;
/// The slots the five drawn items are worn in.
inline constexpr int kBootsSlot = 6, kHatSlot = 7, kWeaponSlot = 8, kShieldSlot = 9,
                     kArmourSlot = 13;
/// The class a slot takes; slot 13 takes the armour of the wearer's gender. Slots outside
/// 0..14 have no class (kEquipClassCount).
constexpr EquipClass PaperdollSlotClass(int slot, bool female) {
    constexpr EquipClass kClasses[kPaperdollSlotCount] = {
        kEquipRing,   kEquipRing,     kEquipBracelet, kEquipBracelet,   kEquipBracer,
        kEquipBracer, kEquipBoots,    kEquipHat,      kEquipWeapon,     kEquipShield,
        kEquipCharm,  kEquipNecklace, kEquipBelt,     kEquipMaleArmour, kEquipGloves};
    if (slot < 0 || slot >= kPaperdollSlotCount) return kEquipClassCount;
    return slot == 13 ? ArmourClass(female) : kClasses[slot];
}

/// Width of an ordinal of the class: W(list length - 1).
constexpr int OrdinalBits(EquipClass c) { return BitWidth(kEquipClassListLength[c] - 1); }

/// An ordinal of the class, in the class's width.
uint8_t ReadOrdinal(TBitStream& stream, EquipClass c);
void WriteOrdinal(TBitStream& stream, EquipClass c, uint8_t ordinal);

}  // namespace Protocol
