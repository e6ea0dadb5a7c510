/*
 * Turns an "equip this item" request into a paperdoll slot and sends the equip and unequip
 * messages to the server. The slot choice reads the current equipment array, but nothing here
 * changes it; the server's answer does, through SetEquipment.
 */
#include "client/player/Equipment.h"

#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "content/Content.h"
#include "protocol/inventory_messages.h"
#include "rules/Equipment.h"

int EquipSlotFor(int item, const std::array<int, Protocol::kPaperdollSlotCount>& equipment) {
    const Tarn_EquipData* equip = Content::Equip(item);
    // An item with no equip record, or with the not-equippable class, has no slot.
    if (!equip || equip->EquipClass == kNotEquippable) return -1;
    const int equipClass = equip->EquipClass;
    for (int slot = 0; slot < Protocol::kPaperdollSlotCount; ++slot) {
        // Slots are tried in order, and the first one whose class Rules::SlotAccepts takes decides
        // the result.
        if (!Rules::SlotAccepts(slot, equipClass)) continue;
        // Rings, bracelets and bracers have two slots: the second when the first is filled.
        const bool paired = equipClass == kClassRing || equipClass == kClassBracelet || equipClass == kClassBracer;
        // The pair's second slot is taken to follow the first directly. For example, a ring when
        // slot 0 already holds one goes to slot 1.
        if (paired && equipment[static_cast<size_t>(slot)] != NONE_ITEM) return slot + 1;
        return slot;
    }
    return -1;
}

void EquipThisItem(int item) {
    const int slot = EquipSlotFor(item, CharacterState.Equipment);
    if (slot < 0) return;
    // The item id is narrowed to 16 bits and the slot to 8 bits to fit the message fields.
    SendToServer(Protocol::Client::Equip{static_cast<uint16_t>(item), static_cast<uint8_t>(slot)});
}

void TakeOff(int item, int slot) {
    SendToServer(Protocol::Client::Unequip{static_cast<uint16_t>(item), static_cast<uint8_t>(slot)});
}

int ItemInSlot(int slot) {
    if (slot < 0 || slot >= Protocol::kPaperdollSlotCount) return NONE_ITEM;
    return CharacterState.Equipment[static_cast<size_t>(slot)];
}
