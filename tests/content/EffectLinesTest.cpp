/*
 * Tests that item effects become the text the game shows. EffectLines turns a list of effects into
 * lines in list order, dropping any effect that says nothing. FormatWhole and RateText supply the
 * number formatting those lines use. InfoBoxLines wraps an item's lines under its name and an
 * "Effects:" header. GoldDisplayItem chooses which gold pile item stands for an amount. The item
 * cases read the compiled tables through ItemEffectList, Items and Item.
 */
#include "content/Content.h"
#include "content/EffectLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(EffectLines, TellingItemsReadAsTheGameWritesThem) {
    struct Case {
        int item;
        Lines lines;
    };
    const Case kCases[] = {
        {31, {"+38% damage", "+1 STR"}},
        {71, {"-10% damage"}},
        {66, {"-5% damage", "+7% magic damage"}},
        {4, {"40% chance of reducing damage by 20%"}},
        {205, {"+5 TP", "+1 CHA"}},
        {476,
         {"+10% damage", "+5% fire damage", "+13 HP", "+4 TP",
          "40% chance of reducing damage by 20%", "5% chance of reducing damage by 300%"}},
        {375,
         {"+57% damage", "+4 CON", "50% chance of reducing damage by 16%",
          "+2% critical hit rate"}},
    };
    // Expected lines follow the order of the item's effect list in the compiled table.
    for (const Case& c : kCases)
        EXPECT_EQ(Content::EffectLines(Content::ItemEffectList(c.item)), c.lines) << c.item;
}

TEST(EffectLines, EachKindAndSign) {
    struct Case {
        Tarn_BuffEffect effect;
        const char* line;  // "" when the effect adds no line
    };
    const Case kCases[] = {
        // kind              param value factor
        {{kEffectDamage, 0, 0, 1.0}, ""},
        {{kEffectDamage, 0, 0, 0.75}, "-25% damage"},
        {{kEffectMagicDamage, 0, 0, 1.0}, ""},
        {{kEffectMagicDamage, 0, 0, 0.9}, "-10% magic damage"},
        {{kEffectElement, 0, 0, 1.1}, "+10% light damage"},
        {{kEffectElement, 2, 0, 0.8}, "-20% evil damage"},
        {{kEffectElement, 6, 0, 1.0}, ""},
        {{kEffectElement, 7, 0, 1.5}, ""},
        {{kEffectElement, -1, 0, 1.5}, ""},
        {{kEffectHP, -20, 0, 0}, "-20 HP"},
        {{kEffectHP, 0, 0, 0}, ""},
        {{kEffectTP, -3, 0, 0}, "-3 TP"},
        {{kEffectTP, 0, 0, 0}, ""},
        {{kEffectStat, 4, -1, 0}, "-1 CON"},
        {{kEffectStat, 3, 2, 0}, "+2 AGI"},
        {{kEffectStat, 1, 0, 0}, ""},
        {{kEffectStat, 6, 1, 0}, ""},
        {{kEffectCritical, 0, 0, 0.01}, "+1% critical hit rate"},
        {{kEffectCritical, 0, 0, 0.0}, ""},
        {{kEffectEvasion, 0, 0, -0.005}, "-0.5% evasion rate"},
        {{kEffectEvasion, 0, 0, 0.025}, "+2.5% evasion rate"},
        {{kEffectEvasion, 0, 0, -0.02}, "-2% evasion rate"},
        {{kEffectEvasion, 0, 0, 0.0}, ""},
        {{kEffectGuard, 25, 0, 1.5}, "25% chance of reducing damage by 50%"},
        {{kEffectDamage, 0, 0, 15.0}, "+1,400% damage"},
        {{4, 0, 0, 2.0}, ""},
        {{0, 0, 0, 2.0}, ""},
        {{kEffectDamage, 0, 0, std::numeric_limits<double>::quiet_NaN()}, ""},
        {{kEffectCritical, 0, 0, std::numeric_limits<double>::infinity()}, ""},
        {{kEffectGuard, 10, 0, std::numeric_limits<double>::infinity()}, ""},
    };
    for (const Case& c : kCases) {
        Lines lines = Content::EffectLines(std::vector<Tarn_BuffEffect>{c.effect});
        Lines expected;
        // An empty string in the table means the effect must produce nothing, so the expected list
        // stays empty.
        if (*c.line) expected.push_back(c.line);
        EXPECT_EQ(lines, expected) << "kind " << c.effect.Kind << " param " << c.effect.Param;
    }
}

TEST(EffectLines, SilentEffectsLeaveNoGapsInTheOrder) {
    const std::vector<Tarn_BuffEffect> list = {{kEffectHP, 5, 0, 0},
                                               {kEffectDamage, 0, 0, 1.0},
                                               {kEffectStat, 0, 0, 0},
                                               {kEffectTP, 2, 0, 0}};
    // Silent effects are dropped rather than leaving empty strings, and an empty list gives no
    // lines.
    EXPECT_EQ(Content::EffectLines(list), (Lines{"+5 HP", "+2 TP"}));
    EXPECT_TRUE(Content::EffectLines({}).empty());
}

TEST(EffectLines, WholeNumbersRoundAndGroupThousands) {
    struct Case {
        double value;
        const char* text;
    };
    // Halves round away from zero (0.5 becomes 1, -2.5 becomes -3), and 999.5 rounds to 1000
    // before commas are inserted. Values as large as 1e20 are still printed digit by digit.
    const Case kCases[] = {
        {37.99999999999999, "38"},
        {0.4, "0"},
        {0.5, "1"},
        {-0.4, "0"},
        {-2.5, "-3"},
        {999.5, "1,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {1e20, "100,000,000,000,000,000,000"},
    };
    for (const Case& c : kCases) EXPECT_EQ(Content::FormatWhole(c.value), c.text) << c.value;
}

TEST(EffectLines, RateTextUsesOneDecimalOnlyForFractions) {
    struct Case {
        double multiplier;
        const char* text;
    };
    // The multiplier is shown as a percent change: 0.995 is -0.5% and 1.025 is +2.5%. 1.001, a
    // 0.1% change, shows as +0%.
    const Case kCases[] = {
        {1.01, "+1%"}, {0.995, "-0.5%"}, {1.0, "+0%"},  {1.025, "+2.5%"},
        {0.98, "-2%"}, {1.5, "+50%"},    {0.5, "-50%"}, {1.001, "+0%"},
    };
    for (const Case& c : kCases) EXPECT_EQ(Content::RateText(c.multiplier), c.text) << c.multiplier;
}

TEST(InfoBox, ItemWithEffectsShowsNameHeaderAndLines) {
    // The box lists the name, a blank line, "Effects:", then one entry per line from EffectLines.
    EXPECT_EQ(Content::InfoBoxLines(71), (Lines{"Dagger", "", "Effects:", "-10% damage"}));
    EXPECT_EQ(Content::InfoBoxLines(31),
              (Lines{"Dark Blade", "", "Effects:", "+38% damage", "+1 STR"}));
}

TEST(InfoBox, ItemWithoutEffectLinesShowsItsNameAlone) {
    ASSERT_TRUE(Content::ItemEffectList(0).empty());
    EXPECT_EQ(Content::InfoBoxLines(0), Lines{"Gold"});
    // An item whose only effect says nothing (a factor of exactly 1) gets no header either.
    for (const Tarn_ItemData& item : Content::Items()) {
        auto list = Content::ItemEffectList(item.Id);
        if (list.empty() || !Content::EffectLines(list).empty()) continue;
        EXPECT_EQ(Content::InfoBoxLines(item.Id), Lines{std::string(item.Name)});
    }
    // Ids outside 0..Tarn_ItemCount-1 give an empty box.
    EXPECT_TRUE(Content::InfoBoxLines(-1).empty());
    EXPECT_TRUE(Content::InfoBoxLines(Tarn_ItemCount).empty());
}

TEST(GoldDisplay, PilesGrowAtTheThresholds) {
    struct Case {
        int64_t amount;
        int item;
    };
    // Thresholds as tested: negative amounts give 0, 0 and 1 give 6, 2..99 give 3, 100..9999 give
    // 7, 10000..99999 give 8, and 100000 or more give 9.
    const Case kCases[] = {
        {-1, 0},  {-100000, 0}, {0, 6},     {1, 6},     {2, 3},      {99, 3},
        {100, 7}, {9999, 7},    {10000, 8}, {99999, 8}, {100000, 9}, {16777215, 9},
    };
    for (const Case& c : kCases) EXPECT_EQ(Content::GoldDisplayItem(c.amount), c.item) << c.amount;
    // Every pile item shares the name "Gold" with item 0.
    for (int pile : {0, 3, 6, 7, 8, 9}) EXPECT_EQ(Content::Item(pile)->Name, "Gold");
}

}  // namespace
