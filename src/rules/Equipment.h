#pragma once
// Which paperdoll slot takes which items: the client picks a slot for a double-clicked item by it
// and the server refuses an equip request that breaks it.

#include "content/ContentTypes.h"
#include "protocol/content_widths.h"

namespace Rules {

constexpr bool IsArmourClass(int equipClass) {
    return equipClass == kClassFemaleArmour || equipClass == kClassMaleArmour;
}

/// Whether the slot takes items of the class; the armour slot takes either gender's armour (the
/// wrong gender is a refusal of its own).
constexpr bool SlotAccepts(int slot, int equipClass) {
    if (slot == Protocol::kArmourSlot) return IsArmourClass(equipClass);
    return slot >= 0 && slot < Protocol::kPaperdollSlotCount && Protocol::PaperdollSlotClass(slot, false) == equipClass;
}

}  // namespace Rules
