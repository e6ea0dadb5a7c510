#pragma once
// What the player wears, as requests: the slot an item goes to, and the messages that put it on
// and take it off. The equipment itself is CharacterState.Equipment, which the server's answers
// change (SetEquipment).

#include <array>

#include "protocol/content_widths.h"

/// The paperdoll slot "equip this item" picks for an item (its class's first slot, the second
/// ring, bracelet or bracer slot when the first is filled; female armour is armour), or -1 when
/// the item is not worn.
int EquipSlotFor(int item, const std::array<int, Protocol::kPaperdollSlotCount>& equipment);
/// Sends client 21 for the slot EquipSlotFor picks; nothing for an item that is not worn.
void EquipThisItem(int item);
/// Sends client 20: the item worn in slot comes off.
void TakeOff(int item, int slot);
/// Two left presses on an item (a stack or a worn one) within this many ticks are a double press.
inline constexpr int kItemDoublePressTicks = 15;
/// The item worn in a paperdoll slot, 52 for an empty slot or a slot outside 0..14.
int ItemInSlot(int slot);
