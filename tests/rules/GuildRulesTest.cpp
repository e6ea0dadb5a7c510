// The guild rules both programs apply: tags, the lengths of names and descriptions, what each rank
// may manage, and typed numbers that must neither wrap nor travel as another rank.

#include "rules/Guilds.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using Rules::TTagCheck;

// Each case checks UpperTag, then CheckGuildTag on UpperTag's output, so a tag is judged as it is
// sent; "A1CD" expects WrongLength rather than NotLetters, so length is judged before letters.
TEST(GuildRules, TagsAreUpperCasedThenCheckedForLengthAndLetters) {
    // typed    sent    check
    const struct {
        const char* Typed;
        const char* Upper;
        TTagCheck Check;
    } kCases[] = {
        {"ab", "AB", TTagCheck::Valid},           {"wRd", "WRD", TTagCheck::Valid},
        {"A1", "A1", TTagCheck::NotLetters},      {"A-", "A-", TTagCheck::NotLetters},
        {"ABCD", "ABCD", TTagCheck::WrongLength}, {"a", "A", TTagCheck::WrongLength},
        {"", "", TTagCheck::WrongLength},         {"A1CD", "A1CD", TTagCheck::WrongLength},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Rules::UpperTag(c.Typed), c.Upper) << c.Typed;
        EXPECT_EQ(Rules::CheckGuildTag(Rules::UpperTag(c.Typed)), c.Check) << c.Typed;
    }
}

// The boundaries give guild names 5 to 25 characters, descriptions 3 to 250 and member names 4 to
// 15, each tested at both sides of its limit.
TEST(GuildRules, TextLengths) {
    EXPECT_FALSE(Rules::IsValidGuildName("Owls"));
    EXPECT_TRUE(Rules::IsValidGuildName("Night"));
    EXPECT_TRUE(Rules::IsValidGuildName(std::string(25, 'x')));
    EXPECT_FALSE(Rules::IsValidGuildName(std::string(26, 'x')));
    EXPECT_FALSE(Rules::IsValidGuildDescription("ab"));
    EXPECT_TRUE(Rules::IsValidGuildDescription("a b"));
    EXPECT_TRUE(Rules::IsValidGuildDescription(std::string(250, '!')));
    EXPECT_FALSE(Rules::IsValidGuildDescription(std::string(251, '!')));
    EXPECT_FALSE(Rules::IsValidMemberName("Bob"));
    EXPECT_TRUE(Rules::IsValidMemberName("Bobo"));
    EXPECT_TRUE(Rules::IsValidMemberName(std::string(15, 'b')));
    EXPECT_FALSE(Rules::IsValidMemberName(std::string(16, 'b')));
}

// The table reads row by row: rank 0 keeps every right; each rank down loses one (disband, then
// modify, then rename, then remove); ranks 5 and above manage nothing and have no lowest managed
// rank.
TEST(GuildRules, WhatEachRankMayManage) {
    // rank  lowest managed  manage modify rename assign remove disband
    const struct {
        int Rank;
        std::optional<int> Lowest;
        bool Manage, Modify, Rename, Assign, Remove, Disband;
    } kCases[] = {
        {0, 0, true, true, true, true, true, true},
        {1, 2, true, true, true, true, true, false},
        {2, 4, true, false, true, true, true, false},
        {3, 7, true, false, false, true, true, false},
        {4, 7, true, false, false, true, false, false},
        {5, std::nullopt, false, false, false, false, false, false},
        {11, std::nullopt, false, false, false, false, false, false},
        {15, std::nullopt, false, false, false, false, false, false},
    };
    for (const auto& c : kCases) {
        // Tags every failure in the loop with the rank being checked.
        SCOPED_TRACE(c.Rank);
        EXPECT_EQ(Rules::LowestManagedRank(c.Rank), c.Lowest);
        EXPECT_EQ(Rules::MayManage(c.Rank), c.Manage);
        EXPECT_EQ(Rules::MayModifyGuild(c.Rank), c.Modify);
        EXPECT_EQ(Rules::MayRenameRanks(c.Rank), c.Rename);
        EXPECT_EQ(Rules::MayAssignRanks(c.Rank), c.Assign);
        EXPECT_EQ(Rules::MayRemoveMembers(c.Rank), c.Remove);
        EXPECT_EQ(Rules::MayDisband(c.Rank), c.Disband);
    }
}

// Digit strings above uint32's largest value clamp to it, even with thirteen digits; an empty
// string, a letter, a minus sign or a leading space yields no value.
TEST(GuildRules, TypedAmountsSaturateInsteadOfWrapping) {
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    // typed             value
    const struct {
        const char* Typed;
        std::optional<uint32_t> Value;
    } kCases[] = {
        {"0", 0u},
        {"25000", 25000u},
        {"4294967295", kMax},
        {"4294967296", kMax},
        {"1234567890123", kMax},
        {"9999999999999", kMax},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"-5", std::nullopt},
        {" 5", std::nullopt},
    };
    for (const auto& c : kCases) EXPECT_EQ(Rules::ParseTypedAmount(c.Typed), c.Value) << c.Typed;
}

// The typed rank is one above the index sent: "3" from lowest 2 gives index 2. It must exceed the
// lowest managed rank and be at most 12, so "2" and "13" fail from 2, and "0" fails from 0.
TEST(GuildRules, AssignableRanksStayWithinTwelveAndAtOrBelowTheLowest) {
    // typed  lowest  index sent
    const struct {
        const char* Typed;
        int Lowest;
        std::optional<uint8_t> Index;
    } kCases[] = {
        {"3", 2, 2},
        {"12", 2, 11},
        {"2", 2, std::nullopt},
        {"13", 2, std::nullopt},
        // 18 would travel in 4 bits as index 1.
        {"18", 0, std::nullopt},
        {"1", 0, 0},
        {"0", 0, std::nullopt},
        {"8", 7, 7},
        {"7", 7, std::nullopt},
        {"", 0, std::nullopt},
        {"99999999999999", 0, std::nullopt},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Rules::ParseAssignableRank(c.Typed, c.Lowest), c.Index) << c.Typed << " from " << c.Lowest;
}

// Shows the index plus one, padded to two digits: index 11 gives "12".
TEST(GuildRules, RankNumbersHaveTwoDigits) {
    EXPECT_EQ(Rules::RankNumberText(0), "01");
    EXPECT_EQ(Rules::RankNumberText(1), "02");
    EXPECT_EQ(Rules::RankNumberText(11), "12");
}

}  // namespace
