#pragma once
// The game's static content: items, the equipment class table, NPC kinds, spells and the effect
// lists of items. The tables are compiled in and never change while a program runs.
//
// Ids reach the program from the server and from files, in fields wider than the tables (a 10-bit
// item id can be 1023), so every lookup is checked: an id outside its table gives no record, and
// the caller ignores whatever carried it.

#include "content/ContentTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Content {

/// The item record of an id, or nullptr when the id lies outside 0..Tarn_ItemCount-1.
const Tarn_ItemData* Item(int itemId);
/// The equipment class entry of an item id, or nullptr outside the table.
const Tarn_EquipData* Equip(int itemId);
/// The NPC kind record, or nullptr outside 0..Tarn_NPCCount-1.
const Tarn_NPCData* NPC(int npcKind);
/// The spell record, or nullptr outside 0..Tarn_SpellCount-1. Spell 0 is the empty slot.
const Tarn_SpellData* Spell(int spellId);

/// Whole tables in id order, for tools and for code that walks them.
std::span<const Tarn_ItemData> Items();
std::span<const Tarn_NPCData> NPCs();
std::span<const Tarn_SpellData> Spells();

/// The item lists of a class, indexed by ordinal: entry 0 is NONE_ITEM, then the class's items
/// in id order. Empty for a class outside 0..kEquipClassCount-1.
std::span<const int16_t> ClassItems(int equipClass);
/// The item an equipped-item ordinal of a class stands for (ordinal 0: NONE_ITEM), or no value
/// when the class or the ordinal lies outside the table.
std::optional<int> ClassItem(int equipClass, int ordinal);

/// The effects of an item in list order (at most kMaxItemEffects); empty for items without
/// effects and for ids outside the table.
std::span<const Tarn_BuffEffect> ItemEffectList(int itemId);
/// A newly built copy of ItemEffectList, for callers that keep or change the list.
std::vector<Tarn_BuffEffect> ItemEffects(int itemId);

/// The item whose picture shows a pile of this much gold.
int GoldDisplayItem(int64_t amount);

/// The stat and element names effects refer to, or nothing for an index outside them.
std::optional<std::string_view> StatName(int index);
std::optional<std::string_view> ElementName(int index);

}  // namespace Content
