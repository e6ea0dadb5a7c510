// Ids from the wire and from files are untrusted: every accessor rejects an id outside its table.

#include "content/Content.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ContentAccess, IdsOutsideTheTablesGiveNothing) {
    // id           what it stands for
    const int kItemIds[] = {-1, Tarn_ItemCount, 1023, INT_MIN, INT_MAX};
    for (int id : kItemIds) {
        EXPECT_EQ(Content::Item(id), nullptr) << id;
        EXPECT_EQ(Content::Equip(id), nullptr) << id;
        EXPECT_TRUE(Content::ItemEffectList(id).empty()) << id;
        EXPECT_TRUE(Content::ItemEffects(id).empty()) << id;
    }
    for (int id : {-1, Tarn_NPCCount, 255, INT_MIN}) EXPECT_EQ(Content::NPC(id), nullptr) << id;
    for (int id : {-1, Tarn_SpellCount, 31, INT_MAX}) EXPECT_EQ(Content::Spell(id), nullptr) << id;

    EXPECT_NE(Content::Item(Tarn_ItemCount - 1), nullptr);
    EXPECT_NE(Content::NPC(Tarn_NPCCount - 1), nullptr);
    EXPECT_NE(Content::Spell(Tarn_SpellCount - 1), nullptr);
}

TEST(ContentAccess, OrdinalsOutsideAClassListGiveNothing) {
    struct Case {
        int equipClass, ordinal;
    };
    // The widest ordinal field of each class can carry values past the list's end (a 7-bit
    // weapon ordinal reaches 127, a 1-bit bracer ordinal is always inside).
    const Case kCases[] = {
        {kClassWeapon, 80},    {kClassWeapon, 127},
        {kClassNecklace, 3},   {kClassRing, 7},
        {kClassWeapon, -1},    {-1, 0},
        {kEquipClassCount, 0}, {255, 1},
    };
    for (const Case& c : kCases)
        EXPECT_FALSE(Content::ClassItem(c.equipClass, c.ordinal))
            << c.equipClass << "/" << c.ordinal;
    EXPECT_TRUE(Content::ClassItems(kEquipClassCount).empty());
    for (int c = 0; c < kEquipClassCount; ++c) EXPECT_EQ(Content::ClassItem(c, 0), NONE_ITEM);
    EXPECT_EQ(Content::ClassItem(kClassBracer, 1), Content::ClassItems(kClassBracer)[1]);
}

TEST(ContentAccess, EffectListCopiesAreTheCallersOwn) {
    auto copy = Content::ItemEffects(31);
    ASSERT_EQ(copy.size(), 2u);
    copy[0].Factor = 9.0;
    EXPECT_DOUBLE_EQ(Content::ItemEffectList(31)[0].Factor, 1.38);
}

TEST(ContentAccess, NamesOfStatsAndElements) {
    EXPECT_EQ(Content::StatName(0), "STR");
    EXPECT_EQ(Content::StatName(5), "CHA");
    EXPECT_FALSE(Content::StatName(6));
    EXPECT_EQ(Content::ElementName(6), "fire");
    EXPECT_FALSE(Content::ElementName(-1));
}

}  // namespace
