/*
 * Checks the bit layouts of guild requests and server answers, built as expected field lists. Each
 * message starts with an action selector: 2 bits for membership and state changes, 4 bits for
 * management. The action decides which texts, tags and ranks follow. Decoding refuses selector
 * values that have no layout, and tag letters past Z.
 */
#include "protocol/guild_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

using Client::GuildManagement;
using Client::GuildMembership;

// a is taken by value and returned extended, so expected layouts chain as Join(Join(x, y), z).
std::vector<Field> Join(std::vector<Field> a, const std::vector<Field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "AB" and "ABC" as tags: the length bit, then 5 bits per letter.
const std::vector<Field> kTagAB = {{0, 1}, {0, 5}, {1, 5}};
// The length bit is 1 for three letters and 0 for two, with A written as 0.
const std::vector<Field> kTagABC = {{1, 1}, {0, 5}, {1, 5}, {2, 5}};

std::vector<Field> Text(const std::string& text, int lengthBits) {
    std::vector<Field> f;
    AppendText(f, text, lengthBits);
    return f;
}

TEST(GuildMessageLayout, EachActionCarriesItsOwnFields) {
    using MA = GuildMembershipAction;
    using GA = GuildManagementAction;
    // The length prefix of a text differs by message and field: 4 bits here for the name, and 5
    // and 8 bits for the register texts below.
    EXPECT_EQ(Body(GuildMembership{MA::Join, "AB", "Bob", "", ""}),
              Layout(Join(Join({{0, 2}}, kTagAB), Text("Bob", 4))));
    EXPECT_EQ(Body(GuildMembership{MA::Leave, "", "", "", ""}), Layout({{1, 2}}));
    EXPECT_EQ(Body(GuildMembership{MA::Register, "ABC", "", "Tamers", "We tame."}),
              Layout(Join(Join(Join({{2, 2}}, kTagABC), Text("Tamers", 5)), Text("We tame.", 8))));

    EXPECT_EQ(Body(GuildManagement{GA::SetDescription, "Ours", {}, "", 0}), Layout(Join({{0, 4}}, Text("Ours", 8))));
    // The count 2 is followed by each rank name, and an empty name still writes its 5-bit length
    // of 0.
    EXPECT_EQ(Body(GuildManagement{GA::RenameRanks, "", {"Boss", ""}, "", 0}),
              Layout(Join(Join({{1, 4}, {2, 4}}, Text("Boss", 5)), Text("", 5))));
    EXPECT_EQ(Body(GuildManagement{GA::AssignRank, "", {}, "Ann", 11}),
              Layout(Join(Join({{2, 4}}, Text("Ann", 4)), {{11, 4}})));
    EXPECT_EQ(Body(GuildManagement{GA::RemoveMember, "", {}, "Ann", 0}), Layout(Join({{3, 4}}, Text("Ann", 4))));
    EXPECT_EQ(Body(GuildManagement{GA::Disband, "", {}, "", 0}), Layout({{4, 4}}));

    using C = Server::GuildStateChange;
    EXPECT_EQ(Body(Server::GuildStateChanged{C::Joined, "Tamers", "AB", 6, "Recruit"}),
              Layout(Join(Join(Join(Join({{1, 2}}, Text("Tamers", 5)), kTagAB), {{6, 4}}), Text("Recruit", 5))));
    EXPECT_EQ(Body(Server::GuildStateChanged{C::RankChanged, "", "", 2, "Elder"}),
              Layout(Join({{2, 2}, {2, 4}}, Text("Elder", 5))));
    // Left writes nothing after its 2-bit selector.
    EXPECT_EQ(Body(Server::GuildStateChanged{C::Left, "", "", 0, ""}), Layout({{0, 2}}));
}

TEST(GuildMessages, AnActionWithoutALayoutIsRefused) {
    GuildMembership membership;
    // Thirty zero bits follow the selector, so the refusal comes from selector 3 itself and not
    // from running out of body.
    EXPECT_FALSE(Decode(Layout({{3, 2}, {0, 30}}), membership));
    GuildManagement management;
    // 5 is checked because it follows the last used value, 4 (Disband), and 15 because it is the
    // top of the 4-bit selector.
    for (uint32_t action : {5u, 15u}) EXPECT_FALSE(Decode(Layout({{action, 4}, {0, 28}}), management)) << action;
    Server::GuildStateChanged state;
    EXPECT_FALSE(Decode(Layout({{3, 2}, {0, 30}}), state));
}

TEST(GuildLookupResult, OnlyAFoundGuildCarriesLines) {
    Server::GuildLookupResult m;
    // NoSuchGuild is followed by 12 set bits that must not be read as a line count.
    ASSERT_TRUE(Decode(Layout({{1, 4}, {0xFFF, 12}}), m));
    EXPECT_EQ(m.Result, Server::GuildLookupOutcome::NoSuchGuild);
    EXPECT_TRUE(m.Lines.empty());
    ASSERT_TRUE(Decode(Layout(Join({{0, 4}, {1, 16}}, Text("Tag: AB", 6))), m));
    EXPECT_EQ(m.Lines, std::vector<std::string>{"Tag: AB"});
    // A count of 65535 with no lines behind it must fail.
    EXPECT_FALSE(Decode(Layout({{0, 4}, {65535, 16}}), m));
}

}  // namespace

namespace {

// A tag letter is 5 bits: 26..31 are no letter, and a body holding one is refused (the server writes
// what it read back to check it, which such a letter would stop).
TEST(GuildTags, ALetterPastZIsRefused) {
    Client::GuildLookup lookup;
    // Letters are 0 for A through 25 for Z, giving "AZ".
    EXPECT_TRUE(Decode(Layout({{0, 1}, {0, 1}, {0, 5}, {25, 5}}), lookup));
    EXPECT_EQ(lookup.Tag, "AZ");
    for (uint32_t letter : {26u, 31u})
        EXPECT_FALSE(Decode(Layout({{0, 1}, {1, 1}, {0, 5}, {letter, 5}, {2, 5}}), lookup)) << letter;
}

}  // namespace
