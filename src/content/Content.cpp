/*
 * Bounds-checked access to the content tables of ContentData. An id outside its table gives
 * nullptr, an empty span or std::nullopt instead of an element. Equipment class lists and item
 * effects are each ranges cut from one shared array, by start and length.
 */
#include "content/Content.h"

#include "content/ContentData.h"

namespace Content {

namespace {

// True for 0 to count − 1; a count of 0 admits nothing.
bool InRange(int id, int count) { return id >= 0 && id < count; }

}  // namespace

const Tarn_ItemData* Item(int itemId) {
    return InRange(itemId, Tarn_ItemCount) ? &Data::kItems[itemId] : nullptr;
}

const Tarn_EquipData* Equip(int itemId) {
    return InRange(itemId, Tarn_ItemCount) ? &Data::kEquip[itemId] : nullptr;
}

const Tarn_NPCData* NPC(int npcKind) {
    return InRange(npcKind, Tarn_NPCCount) ? &Data::kNPCs[npcKind] : nullptr;
}

const Tarn_SpellData* Spell(int spellId) {
    return InRange(spellId, Tarn_SpellCount) ? &Data::kSpells[spellId] : nullptr;
}

std::span<const Tarn_ItemData> Items() { return Data::kItems; }
std::span<const Tarn_NPCData> NPCs() { return Data::kNPCs; }
std::span<const Tarn_SpellData> Spells() { return Data::kSpells; }

std::span<const int16_t> ClassItems(int equipClass) {
    if (!InRange(equipClass, kEquipClassCount)) return {};
    // A class's items start at kClassStart[equipClass] in kClassItems and run for
    // kClassListLength[equipClass] entries.
    return {Data::kClassItems + Data::kClassStart[equipClass],
            static_cast<size_t>(kClassListLength[equipClass])};
}

std::optional<int> ClassItem(int equipClass, int ordinal) {
    std::span<const int16_t> list = ClassItems(equipClass);
    // An unknown class gives an empty list, so every ordinal yields nullopt.
    if (ordinal < 0 || static_cast<size_t>(ordinal) >= list.size()) return std::nullopt;
    return list[ordinal];
}

std::span<const Tarn_BuffEffect> ItemEffectList(int itemId) {
    if (!InRange(itemId, Tarn_ItemCount)) return {};
    const Data::EffectRange& range = Data::kItemEffects[itemId];
    // An item's effects are the Count entries of kEffects starting at First.
    return {Data::kEffects + range.First, static_cast<size_t>(range.Count)};
}

std::vector<Tarn_BuffEffect> ItemEffects(int itemId) {
    std::span<const Tarn_BuffEffect> list = ItemEffectList(itemId);
    // A copy of the span that the caller owns.
    return {list.begin(), list.end()};
}

int GoldDisplayItem(int64_t amount) {
    // Checked from the largest amount down: for example, 150 gives 7, 5 gives 3, 0 or 1 gives 6,
    // and any negative amount gives 0.
    if (amount >= 100000) return 9;
    if (amount >= 10000) return 8;
    if (amount >= 100) return 7;
    if (amount >= 2) return 3;
    if (amount < 0) return 0;
    return 6;
}

std::optional<std::string_view> StatName(int index) {
    if (!InRange(index, static_cast<int>(kStatNames.size()))) return std::nullopt;
    return kStatNames[index];
}

std::optional<std::string_view> ElementName(int index) {
    if (!InRange(index, static_cast<int>(kElementNames.size()))) return std::nullopt;
    return kElementNames[index];
}

}  // namespace Content
