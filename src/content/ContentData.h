#pragma once
// The compiled tables. The build writes their definitions (ContentData.cpp in the build folder)
// from content/*.tsv; everything else reaches them through the checked accessors of Content.h.

#include "content/ContentTypes.h"

namespace Content::Data {

/// Where an item's effects start in kEffects and how many there are.
struct EffectRange {
    int16_t First;
    int8_t Count;
};

extern const Tarn_ItemData kItems[Tarn_ItemCount];
extern const Tarn_EquipData kEquip[Tarn_ItemCount];
extern const EffectRange kItemEffects[Tarn_ItemCount];
extern const Tarn_BuffEffect kEffects[];
extern const int kEffectCount;
extern const Tarn_NPCData kNPCs[Tarn_NPCCount];
extern const Tarn_SpellData kSpells[Tarn_SpellCount];
/// The item lists of every class back to back, in class order; class c starts at
/// kClassStart[c] and has kClassListLength[c] entries.
extern const int16_t kClassItems[];
extern const int16_t kClassStart[kEquipClassCount];

}  // namespace Content::Data
