// The wire sizes its id and ordinal fields from counts it keeps itself; they must be the counts
// of the compiled tables, or ids would be cut or padded on the wire.

#include "content/Content.h"
#include "protocol/content_widths.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentAndProtocol, AgreeOnCountsAndClassLists) {
    EXPECT_EQ(Protocol::kItemCount, Content::Items().size());
    EXPECT_EQ(Protocol::kNPCCount, Content::NPCs().size());
    EXPECT_EQ(Protocol::kSpellCount, Content::Spells().size());
    EXPECT_EQ(Protocol::kNoneItem, NONE_ITEM);
    ASSERT_EQ(static_cast<int>(Protocol::kEquipClassCount), static_cast<int>(kEquipClassCount));
    for (int c = 0; c < kEquipClassCount; ++c)
        EXPECT_EQ(Protocol::kEquipClassListLength[c], Content::ClassItems(c).size()) << c;
    // Class values name the same classes on both sides.
    EXPECT_EQ(+Protocol::kEquipWeapon, +kClassWeapon);
    EXPECT_EQ(+Protocol::kEquipFemaleArmour, +kClassFemaleArmour);
    EXPECT_EQ(+Protocol::kEquipCharm, +kClassCharm);
    EXPECT_EQ(+Protocol::kEquipBracer, +kClassBracer);
}

}  // namespace
