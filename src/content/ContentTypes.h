#pragma once
// The records of the game's static content and the fixed facts about them. The tables themselves
// are compiled from content/*.tsv at build time (docs/content.md describes the files); this header
// is shared by that build step and by every program that links the tables.

#include <array>
#include <cstdint>
#include <string_view>

/// Table sizes; an id at or beyond them is an error.
inline constexpr int Tarn_ItemCount = 715;
inline constexpr int Tarn_NPCCount = 217;
inline constexpr int Tarn_SpellCount = 25;

/// The item of an empty equipment slot, entry 0 of every class item list.
inline constexpr int NONE_ITEM = 52;
/// The gold the player carries.
inline constexpr int GOLD_ITEM = 0;

/// Picture numbers of item pictures lie in 1..kItemPictureLimit of group 23; 0 means none.
inline constexpr int kItemPictureLimit = 2 * Tarn_ItemCount;
/// The NPC picture sets of group 21: an NPC kind's `Graphic` is below this.
inline constexpr int kNPCSetCount = 179;
/// Spell effect graphics are 1..58 (0: none).
inline constexpr int kSpellEffectCount = 58;
/// An item has at most this many effects.
inline constexpr int kMaxItemEffects = 7;
/// The inventory grid; an item that enters it fits it.
inline constexpr int kInventoryColumns = 14;
inline constexpr int kInventoryRows = 4;

enum ItemCategory : uint8_t {
    kCategoryNone = 0,  ///< event items, markers
    kCategoryGold = 1,
    kCategoryFemaleArmour = 2,
    kCategoryMaleArmour = 3,
    kCategoryDrop = 4,  ///< creature drops and materials
    kCategoryMelee = 5,
    kCategoryHat = 6,
    kCategoryBoots = 7,
    kCategoryRanged = 8,
    kCategoryBracelet = 9,
    kCategoryRing = 10,
    kCategoryUsable = 11,  ///< the one category a double click uses
    kCategoryGloves = 12,
    kCategoryBracer = 13,
    kCategoryBelt = 14,
    kCategoryCharm = 15,
    kCategoryNecklace = 16,
    kCategoryShield = 17,  ///< shields and wings
    kCategoryInstrument = 18,
    kCategoryCount = 19,
};

enum EquipClass : uint8_t {
    kClassWeapon = 0,
    kClassShield = 1,
    kClassFemaleArmour = 2,
    kClassMaleArmour = 3,
    kClassHat = 4,
    kClassNecklace = 5,
    kClassGloves = 6,
    kClassBelt = 7,
    kClassCharm = 8,
    kClassBoots = 9,
    kClassRing = 10,
    kClassBracelet = 11,
    kClassBracer = 12,
    kEquipClassCount = 13,
    kNotEquippable = 255,
};

/// Length of each class's item list, entry 0 (nothing equipped) included. These fix the width of
/// an equipped item on the wire, so the data must produce exactly them.
inline constexpr std::array<int, kEquipClassCount> kClassListLength = {80, 23, 56, 60, 53, 3, 4,
                                                                       3,  22, 56, 5,  4,  2};

/// The class that wears items of a category. Instruments are drawn in the hand but never equipped.
constexpr uint8_t EquipClassOfCategory(int category) {
    switch (category) {
    case kCategoryMelee:
    case kCategoryRanged: return kClassWeapon;
    case kCategoryShield: return kClassShield;
    case kCategoryFemaleArmour: return kClassFemaleArmour;
    case kCategoryMaleArmour: return kClassMaleArmour;
    case kCategoryHat: return kClassHat;
    case kCategoryNecklace: return kClassNecklace;
    case kCategoryGloves: return kClassGloves;
    case kCategoryBelt: return kClassBelt;
    case kCategoryCharm: return kClassCharm;
    case kCategoryBoots: return kClassBoots;
    case kCategoryRing: return kClassRing;
    case kCategoryBracelet: return kClassBracelet;
    case kCategoryBracer: return kClassBracer;
    default: return kNotEquippable;
    }
}

/// Effect kinds the item data uses.
enum EffectKind : int16_t {
    kEffectStat = 1,          ///< Param stat index, Value signed change
    kEffectHP = 2,            ///< Param amount
    kEffectTP = 3,            ///< Param amount
    kEffectDamage = 10,       ///< Factor multiplier
    kEffectMagicDamage = 11,  ///< Factor multiplier
    kEffectGuard = 12,        ///< Param chance in percent, Factor multiplier of the reduction
    kEffectEvasion = 13,      ///< Factor signed rate change as a fraction
    kEffectCritical = 14,     ///< Factor signed rate change as a fraction
    kEffectElement = 15,      ///< Param element index, Factor multiplier
};

inline constexpr std::array<std::string_view, 6> kStatNames = {"STR", "INT", "WIS",
                                                               "AGI", "CON", "CHA"};
inline constexpr std::array<std::string_view, 7> kElementNames = {"light", "shadow", "evil", "air",
                                                                  "earth", "water",  "fire"};

struct Tarn_ItemData {
    std::string_view Name;
    int32_t IconGraphic;       ///< small picture in group 23 (map, lists); 0 none
    int32_t InventoryGraphic;  ///< large picture in group 23 (inventory, paperdoll); 0 none
    int32_t Width;             ///< inventory cells; 0 for items that never enter the inventory
    int32_t Height;
    int32_t Weight;       ///< tenths of a weight unit
    int32_t WornGraphic;  ///< appearance number while worn, -1 when not drawn on the character
    int32_t Id;
    uint8_t Category;  ///< ItemCategory
    uint8_t Blocks;    ///< 1: lying on a tile, it stops walking there (the barricades)
};

/// Equipment class table entry: the class and the item's 1-based place in its class list.
struct Tarn_EquipData {
    uint8_t EquipClass;  ///< EquipClass, kNotEquippable when the item cannot be worn
    int32_t Ordinal;     ///< 0 when not equippable
};

struct Tarn_NPCData {
    std::string_view Name;
    int16_t Graphic;   ///< picture set in group 21
    uint8_t Passable;  ///< 1: it never stops anyone walking onto its tile
};

struct Tarn_SpellData {
    std::string_view Name;
    std::string_view Alias;
    int32_t IconNumber;     ///< icon pair (normal, highlighted)
    int32_t EffectGraphic;  ///< carried as data
    int32_t CastDelay;      ///< least milliseconds since the previous cast
    int32_t TPCost;
    uint8_t NeedsTarget;  ///< 1: selected, then cast at a target; 0: cast on oneself at once
    int32_t Id;
};

/// One line of an item's effect list.
struct Tarn_BuffEffect {
    int16_t Kind;
    int16_t Param;
    int16_t Value;
    double Factor;
};
