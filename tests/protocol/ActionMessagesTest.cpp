/*
 * Checks the bit layouts of client action messages and of several server character, world and
 * sound messages. Body encodes a message, and Layout packs the expected (value, width) fields for
 * comparison. Decode reads bodies back, where a cast's target part depends on a spell table passed
 * beside the message.
 */
#include "protocol/action_messages.h"
#include "protocol/character_messages.h"
#include "protocol/sound_messages.h"
#include "protocol/world_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

// Spells 3 and 7 are cast at a target in these tests; the real table is the content's.
bool TargetedSpell(uint8_t spell) { return spell == 3 || spell == 7; }

}  // namespace

TEST(ActionMessageLayout, WalkAndAttackCarryTheLoopTickSaturated) {
    EXPECT_EQ(Body(Client::WalkOrTurn{3, false, 10, 20, 5}), Layout({{2, 2}, {0, 1}, {10, 10}, {20, 10}, {5, 24}}));
    // tick               fields of the escalating integer (24, 30)
    const struct {
        uint32_t Tick;
        std::vector<Field> Fields;
        uint32_t ReadBack;
    } cases[] = {
        {16777214, {{16777214, 24}}, 16777214},
        {16777215, {{16777215, 24}, {0, 30}}, 16777215},
        {Client::kMaxLoopTick, {{16777215, 24}, {(1u << 30) - 2, 30}}, Client::kMaxLoopTick},
        {0xFFFFFFFFu, {{16777215, 24}, {(1u << 30) - 2, 30}}, Client::kMaxLoopTick},
    };
    // The tick is an escalating integer: a 24-bit field, followed by a 30-bit field only when the
    // first is all ones. For example, 16777215 is written as 16777215 then 0, and kMaxLoopTick as
    // 16777215 then 2^30 - 2. Larger ticks such as 0xFFFFFFFF are written as kMaxLoopTick and read
    // back as it.
    for (const auto& c : cases) {
        EXPECT_EQ(Body(Client::Attack{c.Tick}), Layout(c.Fields)) << c.Tick;
        Client::Attack back;
        ASSERT_TRUE(Decode(Body(Client::Attack{c.Tick}), back));
        EXPECT_EQ(back.LoopTick, c.ReadBack);
    }
}

TEST(ActionMessageLayout, FixedWidthRequests) {
    EXPECT_EQ(Body(Client::PickUp{7, 8, 9}), Layout({{7, 10}, {8, 10}, {9, 10}}));
    EXPECT_EQ(Body(Client::UseTile{7, 8, 9}), Layout({{7, 10}, {8, 10}, {9, 10}}));
    EXPECT_EQ(Body(Client::TalkToNPC{77}), Layout({{77, 30}}));
    EXPECT_EQ(Body(Client::Emote{9}), Layout({{9, 4}}));
    EXPECT_TRUE(Body(Client::SitOrStand{}).empty());
}

TEST(ActionMessageLayout, CastSpellHasItsTargetPartExactlyForTargetedSpells) {
    using Target = Client::CastSpell::Target;
    // Spell 5 is not targeted, so it carries no target.
    const Client::CastSpell self{5, std::nullopt};
    const Client::CastSpell atNPC{3, Target{true, 1000, ""}};
    const Client::CastSpell atCharacter{7, Target{false, 0, "Bob"}};

    EXPECT_EQ(Body(self, TargetedSpell), Layout({{5, 5}}));
    // A targeted cast adds a 1-bit flag after the 5-bit spell: 1 means an NPC with a 30-bit id, 0
    // means a character name.
    EXPECT_EQ(Body(atNPC, TargetedSpell), Layout({{3, 5}, {1, 1}, {1000, 30}}));
    std::vector<Field> f = {{7, 5}, {0, 1}};
    AppendName(f, "Bob");
    EXPECT_EQ(Body(atCharacter, TargetedSpell), Layout(f));
    for (const auto& sent : {self, atNPC, atCharacter}) ExpectRoundTrip(sent, TargetedSpell);

    // A reader whose table says "no target" stops after the spell.
    Client::CastSpell back;
    // Decoding succeeds and leaves At empty; the target bits in the body go unread.
    ASSERT_TRUE(Decode(
        Body(atNPC, TargetedSpell), back, +[](uint8_t) { return false; }));
    EXPECT_FALSE(back.At.has_value());

    // Spells 25..31 fit the field but have no table row, so nobody knows their layout.
    for (uint32_t spell : {25u, 31u}) EXPECT_FALSE(Decode(Layout({{spell, 5}}), back, TargetedSpell)) << spell;
    // 24 still decodes, so it is the highest spell the table covers, while 25 and 31 are refused.
    EXPECT_TRUE(Decode(Layout({{24, 5}}), back, TargetedSpell));
}

TEST(CharacterMessageLayout, ExperienceOf255OrMoreFollowsIn24Bits) {
    EXPECT_EQ(Body(Server::ExperienceGained{254}), Layout({{254, 8}}));
    // 255 in the byte means "see the 24-bit field", so 255 itself takes both fields while 254
    // needs only one.
    EXPECT_EQ(Body(Server::ExperienceGained{255}), Layout({{255, 8}, {255, 24}}));
    EXPECT_EQ(Body(Server::ExperienceGained{70000}), Layout({{255, 8}, {70000, 24}}));
    EXPECT_EQ(Body(Server::OwnStatusValues{1, 2, 3, 4, 5}), Layout({{1, 16}, {2, 16}, {3, 16}, {4, 16}, {5, 16}}));
}

TEST(WorldMessageLayout, FixedWidthWorldMessages) {
    EXPECT_EQ(Body(Server::DoorsOpen{3, 1000}), Layout({{3, 10}, {1000, 10}}));
    EXPECT_EQ(Body(Server::EntranceRefused{251, 4, 5}), Layout({{251, 8}, {4, 10}, {5, 10}}));
    std::vector<Field> f = {{1, 1}};
    AppendText(f, "Old Mill", 7);
    EXPECT_EQ(Body(Server::AreaEntered{true, "Old Mill"}), Layout(f));
    // NPC form: value + 1 in W(218) = 8 bits, so 0 is none.
    EXPECT_EQ(Body(Server::OwnLookChanged{{false, 0, 0, 0}, -1}), Layout({{0, 1}, {1, 3}, {1, 5}, {1, 4}, {0, 8}}));
    // Form 216 goes out as 217, and -1 as 0 in the line above.
    EXPECT_EQ(Body(Server::OwnLookChanged{{false, 0, 0, 0}, 216}), Layout({{0, 1}, {1, 3}, {1, 5}, {1, 4}, {217, 8}}));
}

TEST(SoundMessageLayout, KindThenNumber) {
    // Music has an 8-bit kind and a sound effect a 2-bit one, each followed by an 8-bit number.
    EXPECT_EQ(Body(Server::Music{1, 5}), Layout({{1, 8}, {5, 8}}));
    EXPECT_EQ(Body(Server::SoundEffect{0, 24}), Layout({{0, 2}, {24, 8}}));
}
