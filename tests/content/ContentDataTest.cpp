// Checks over the whole compiled data set: the counts and class lists the wire depends on, the
// rows other parts of the game name by id, and ranges the pictures and the inventory rely on.

#include "content/Content.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Items, NPCs and spells have 715, 217 and 25 rows. Item and spell ids equal their indexes, so an
// id can index the table directly.
TEST(ContentData, TablesHaveTheirCountsAndIdsEqualIndices) {
    ASSERT_EQ(Content::Items().size(), 715u);
    ASSERT_EQ(Content::NPCs().size(), 217u);
    ASSERT_EQ(Content::Spells().size(), 25u);
    for (int i = 0; i < Tarn_ItemCount; ++i) EXPECT_EQ(Content::Items()[i].Id, i);
    for (int i = 0; i < Tarn_SpellCount; ++i) EXPECT_EQ(Content::Spells()[i].Id, i);
}

// Each class list starts with NONE_ITEM at ordinal 0 and then lists items by ascending id, with
// list[n] having ordinal n. This makes ClassItem and Equip inverses of each other.
TEST(ContentData, ClassListsHaveTheirLengthsAndInvertTheOrdinals) {
    // class: weapon shield f-armour m-armour hat necklace gloves belt charm boots ring bracelet
    // bracer
    const int kLengths[] = {80, 23, 56, 60, 53, 3, 4, 3, 22, 56, 5, 4, 2};
    for (int c = 0; c < kEquipClassCount; ++c) {
        auto list = Content::ClassItems(c);
        ASSERT_EQ(list.size(), static_cast<size_t>(kLengths[c])) << "class " << c;
        EXPECT_EQ(list[0], NONE_ITEM);
        for (size_t n = 1; n < list.size(); ++n) {
            const Tarn_EquipData* equip = Content::Equip(list[n]);
            ASSERT_NE(equip, nullptr);
            EXPECT_EQ(equip->EquipClass, c);
            EXPECT_EQ(equip->Ordinal, static_cast<int>(n));
            // Order is checked from n equal to 2 on, since list[0] is NONE_ITEM and stands outside
            // id order.
            if (n > 1) {
                EXPECT_LT(list[n - 1], list[n]) << "class lists run in id order";
            }
        }
    }
    // Every item's equip class follows from its category. Unequippable items have ordinal 0, and
    // every other item round-trips through ClassItem.
    for (const Tarn_ItemData& item : Content::Items()) {
        const Tarn_EquipData* equip = Content::Equip(item.Id);
        EXPECT_EQ(equip->EquipClass, EquipClassOfCategory(item.Category)) << item.Id;
        if (equip->EquipClass == kNotEquippable) {
            EXPECT_EQ(equip->Ordinal, 0) << item.Id;
        } else {
            EXPECT_EQ(Content::ClassItem(equip->EquipClass, equip->Ordinal), item.Id);
        }
    }
}

// Ids that other code names directly keep their names and categories. Ids 0, 3, 6, 7, 8 and 9 are
// all "Gold".
TEST(ContentData, SpecialItemsKeepTheirMeaning) {
    struct Case {
        int id;
        const char* name;
        int category;
    };
    const Case kCases[] = {
        {0, "Gold", kCategoryGold},
        {3, "Gold", kCategoryGold},
        {6, "Gold", kCategoryGold},
        {7, "Gold", kCategoryGold},
        {8, "Gold", kCategoryGold},
        {9, "Gold", kCategoryGold},
        {4, "Gold Plate", kCategoryFemaleArmour},
        {31, "Dark Blade", kCategoryMelee},
        {52, "NONE", kCategoryNone},
        {53, "GOLD", kCategoryNone},
        {66, "Cava Staff", kCategoryMelee},
        {71, "Dagger", kCategoryMelee},
        {205, "Emerald Necklace", kCategoryNecklace},
        {375, "Twin Blades", kCategoryMelee},
        {476, "Fire Force Wings", kCategoryShield},
    };
    for (const Case& c : kCases) {
        const Tarn_ItemData* item = Content::Item(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Name, c.name) << c.id;
        EXPECT_EQ(item->Category, c.category) << c.id;
    }
    // Gold is 2 by 1 and weighs nothing.
    const Tarn_ItemData& gold = *Content::Item(0);
    EXPECT_EQ(gold.Width, 2);
    EXPECT_EQ(gold.Height, 1);
    EXPECT_EQ(gold.Weight, 0);
    EXPECT_EQ(Content::Item(393)->Category, kCategoryRanged);
    // Rows 52 and 53 are markers, with no pictures, no size and no equip class.
    for (int id : {52, 53}) {
        const Tarn_ItemData& marker = *Content::Item(id);
        EXPECT_EQ(marker.IconGraphic, 0) << id;
        EXPECT_EQ(marker.InventoryGraphic, 0) << id;
        EXPECT_EQ(marker.Width, 0) << id;
        EXPECT_EQ(marker.Height, 0) << id;
        EXPECT_EQ(Content::Equip(id)->EquipClass, kNotEquippable) << id;
    }
    // 614 and 615 stand on a tile and block it, so they must be things a player can set down.
    for (int id : {614, 615}) {
        const Tarn_ItemData& item = *Content::Item(id);
        EXPECT_GT(item.Width, 0) << id;
        EXPECT_GT(item.IconGraphic, 0) << id;
    }
}

TEST(ContentData, NamedExamplesExistWithTheirCategories) {
    const std::map<std::string, int> kExamples = {
        {"Event Item", kCategoryNone},
        {"Orb of Light", kCategoryNone},
        {"Royal Dress", kCategoryFemaleArmour},
        {"Elder Robes", kCategoryMaleArmour},
        {"Royal Suit", kCategoryMaleArmour},
        {"Fox Fur", kCategoryDrop},
        {"Spider Leg", kCategoryDrop},
        {"Frog Head", kCategoryHat},
        {"Gob Helm", kCategoryHat},
        {"Red Enchanted Boots", kCategoryBoots},
        {"Bow", kCategoryRanged},
        {"Crossbow", kCategoryRanged},
        {"Gun", kCategoryRanged},
        {"Golden Elf Braclet", kCategoryBracelet},
        {"Golden Ring", kCategoryRing},
        {"Small Heal Potion", kCategoryUsable},
        {"Scroll of Green Void", kCategoryUsable},
        {"Leather Gloves", kCategoryGloves},
        {"Leather Bracer", kCategoryBracer},
        {"Leather Belt", kCategoryBelt},
        {"Water Crystal", kCategoryCharm},
        {"Magic Charm", kCategoryCharm},
        {"Iron Shield", kCategoryShield},
        {"Chaos Wings", kCategoryShield},
        {"Harp", kCategoryInstrument},
        {"Guitar", kCategoryInstrument},
    };
    // A name counts as found only if an item has both that name and that category.
    for (const auto& [name, category] : kExamples) {
        bool found = false;
        for (const Tarn_ItemData& item : Content::Items())
            found = found || (item.Name == name && item.Category == category);
        EXPECT_TRUE(found) << name;
    }
    std::set<int> categories;
    for (const Tarn_ItemData& item : Content::Items()) categories.insert(item.Category);
    // The distinct categories must number kCategoryCount, so no category is left without an item.
    EXPECT_EQ(categories.size(), static_cast<size_t>(kCategoryCount)) << "every category is used";
}

// Every item fits the inventory grid, and its width and height are either both zero or both
// positive. Items other than the markers have icon and inventory pictures from 1 to
// kItemPictureLimit.
TEST(ContentData, PicturesAndSizesStayInsideTheirRanges) {
    for (const Tarn_ItemData& item : Content::Items()) {
        SCOPED_TRACE(item.Id);
        EXPECT_FALSE(item.Name.empty());
        EXPECT_GE(item.Width, 0);
        EXPECT_LE(item.Width, kInventoryColumns);
        EXPECT_GE(item.Height, 0);
        EXPECT_LE(item.Height, kInventoryRows);
        EXPECT_EQ(item.Width == 0, item.Height == 0);
        EXPECT_GE(item.Weight, 0);
        EXPECT_GE(item.WornGraphic, -1);
        EXPECT_LT(item.WornGraphic, 255) << "255 means no picture in a look record";
        EXPECT_LT(item.Category, kCategoryCount);
        // The markers are skipped here because their pictures and sizes are zero.
        if (item.Id == 52 || item.Id == 53) continue;
        EXPECT_GE(item.IconGraphic, 1);
        EXPECT_LE(item.IconGraphic, kItemPictureLimit);
        EXPECT_GE(item.InventoryGraphic, 1);
        EXPECT_LE(item.InventoryGraphic, kItemPictureLimit);
        EXPECT_GT(item.Width, 0) << "everything but the markers can be carried";
        // What is drawn on the character has an appearance; what is not, has none.
        const bool drawn = item.Category == kCategoryFemaleArmour ||
                           item.Category == kCategoryMaleArmour ||
                           item.Category == kCategoryMelee || item.Category == kCategoryRanged ||
                           item.Category == kCategoryHat || item.Category == kCategoryBoots ||
                           item.Category == kCategoryShield || item.Category == kCategoryInstrument;
        // The drawn categories need a WornGraphic of 0 or more. Every other item has -1, the only
        // negative value allowed.
        EXPECT_EQ(item.WornGraphic >= 0, drawn);
    }
}

// Each item has at most kMaxItemEffects effects. A stat effect names a valid stat, an element
// effect a valid element, and a guard effect a value from 1 to 100.
TEST(ContentData, EffectListsAreShortAndWellFormed) {
    for (int id = 0; id < Tarn_ItemCount; ++id) {
        auto list = Content::ItemEffectList(id);
        EXPECT_LE(list.size(), static_cast<size_t>(kMaxItemEffects)) << id;
        for (const Tarn_BuffEffect& e : list) {
            if (e.Kind == kEffectStat) {
                EXPECT_TRUE(Content::StatName(e.Param)) << id;
            } else if (e.Kind == kEffectElement) {
                EXPECT_TRUE(Content::ElementName(e.Param)) << id;
            } else if (e.Kind == kEffectGuard) {
                EXPECT_TRUE(e.Param > 0 && e.Param <= 100) << id;
            }
        }
    }
}

// The world makes sense to a player: weapons change damage, potions named for healing heal,
// heavier armour weighs more than cloth.
TEST(ContentData, ItemsMakeSenseToAPlayer) {
    // Weapons lead with a damage effect and have weight. Heal potions lead with a positive HP
    // effect. Drops carry no effects.
    for (const Tarn_ItemData& item : Content::Items()) {
        auto effects = Content::ItemEffectList(item.Id);
        if (item.Category == kCategoryMelee || item.Category == kCategoryRanged) {
            ASSERT_FALSE(effects.empty()) << item.Name;
            EXPECT_EQ(effects[0].Kind, kEffectDamage) << item.Name;
            EXPECT_GT(item.Weight, 0) << item.Name;
        }
        const std::string name(item.Name);
        if (item.Category == kCategoryUsable && name.find("Heal Potion") != std::string::npos) {
            ASSERT_FALSE(effects.empty()) << name;
            EXPECT_EQ(effects[0].Kind, kEffectHP) << name;
            EXPECT_GT(effects[0].Param, 0) << name;
        }
        if (item.Category == kCategoryDrop) {
            EXPECT_TRUE(effects.empty()) << name;
        }
    }
    // Returns the weight of the first item with that name and category, or -1 if there is none.
    auto weightOf = [](const char* name, int category) {
        for (const Tarn_ItemData& item : Content::Items())
            if (item.Name == name && item.Category == category) return item.Weight;
        return -1;
    };
    EXPECT_LT(weightOf("Small Heal Potion", kCategoryUsable), weightOf("Dagger", kCategoryMelee));
    EXPECT_LT(weightOf("Cloth Shirt", kCategoryMaleArmour),
              weightOf("Chain Mail", kCategoryMaleArmour));
    EXPECT_LT(weightOf("Dagger", kCategoryMelee), weightOf("Battle Axe", kCategoryMelee));
}

// Each NPC's picture set lies from 0 to kNPCSetCount - 1, and every set is used. Seven rows share
// the name "Blobsie".
TEST(ContentData, NPCKindsUseThePictureSetsAndNamesTheGameNames) {
    std::set<int> sets;
    int blobsies = 0;
    for (const Tarn_NPCData& npc : Content::NPCs()) {
        EXPECT_FALSE(npc.Name.empty());
        EXPECT_GE(npc.Graphic, 0);
        EXPECT_LT(npc.Graphic, kNPCSetCount);
        sets.insert(npc.Graphic);
        blobsies += npc.Name == "Blobsie";
    }
    EXPECT_EQ(blobsies, 7);
    EXPECT_EQ(sets.size(), static_cast<size_t>(kNPCSetCount)) << "every picture set is used";
    bool rat = false, cyclops = false;
    for (const Tarn_NPCData& npc : Content::NPCs()) {
        rat = rat || npc.Name == "Rat";
        cyclops = cyclops || npc.Name == "Cyclops Guardian";
    }
    EXPECT_TRUE(rat);
    EXPECT_TRUE(cyclops);
}

// Sample rows pin each field of a spell. Every spell except row 0 has a cast delay from 650 to
// 10000, a positive cost and an effect graphic from 1 to kSpellEffectCount.
TEST(ContentData, SpellTableHasItsTellingRows) {
    struct Row {
        int id;
        const char* name;
        const char* alias;
        int icon, effect, delay, cost, target;
    };
    const Row kRows[] = {
        // id name             alias            icon effect delay  cost target
        {0, "None", "none", 0, 0, 0, 0, 0},
        {1, "Small Thunder", "small thunder", 4, 15, 750, 1, 1},
        {3, "Self Heal", "heal self", 0, 13, 1100, 1, 0},
        {10, "Group Heal", "group heal", 2, 13, 1000, 3, 0},
        {19, "Aura", "protection", 6, 32, 1000, 3, 0},
        {24, "Doom", "doom", 9, 43, 10000, 50, 1},
    };
    for (const Row& r : kRows) {
        const Tarn_SpellData& s = *Content::Spell(r.id);
        EXPECT_EQ(s.Name, r.name);
        EXPECT_EQ(s.Alias, r.alias);
        EXPECT_EQ(s.IconNumber, r.icon) << r.name;
        EXPECT_EQ(s.EffectGraphic, r.effect) << r.name;
        EXPECT_EQ(s.CastDelay, r.delay) << r.name;
        EXPECT_EQ(s.TPCost, r.cost) << r.name;
        EXPECT_EQ(s.NeedsTarget, r.target) << r.name;
    }
    // Names are collected from every row, row 0 included, so the size check covers all
    // Tarn_SpellCount spells.
    std::set<std::string> names;
    for (const Tarn_SpellData& s : Content::Spells()) {
        names.insert(std::string(s.Name));
        if (s.Id == 0) continue;
        EXPECT_GE(s.CastDelay, 650) << s.Name;
        EXPECT_LE(s.CastDelay, 10000) << s.Name;
        EXPECT_GT(s.TPCost, 0) << s.Name;
        EXPECT_GE(s.EffectGraphic, 1) << s.Name;
        EXPECT_LE(s.EffectGraphic, kSpellEffectCount) << s.Name;
    }
    // "Forget" finds a spell by its name, so names must tell spells apart.
    EXPECT_EQ(names.size(), static_cast<size_t>(Tarn_SpellCount));
}

}  // namespace
