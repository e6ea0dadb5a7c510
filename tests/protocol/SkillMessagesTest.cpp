/*
 * Checks the bit layouts of the hotkey, experience, stat-raise and spell messages. It compares
 * Body of a built message with Layout of value and width pairs, and decodes some bodies back to
 * show cleared slots and saturated values.
 */
#include "protocol/hotkey_messages.h"
#include "protocol/skill_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

TEST(HotkeyAssignmentLayout, AClearedSlotSendsNoItem) {
    // A cleared slot sends its 3-bit slot and a 0 flag; a filled slot sends a 1 flag and the item
    // in 10 bits.
    EXPECT_EQ(Body(Client::HotkeyAssignment{4, kNoneItem}), Layout({{4, 3}, {0, 1}}));
    EXPECT_EQ(Body(Client::HotkeyAssignment{5, 714}), Layout({{5, 3}, {1, 1}, {714, 10}}));
    // m starts with item 1, so the check shows that a clear flag makes Decode set the item to
    // kNoneItem rather than leave it unchanged.
    Client::HotkeyAssignment m{3, 1};
    ASSERT_TRUE(Decode(Layout({{2, 3}, {0, 1}}), m));
    EXPECT_EQ(m, (Client::HotkeyAssignment{2, kNoneItem}));
}

TEST(ExperienceDetailsLayout, EachValueHasItsOwnWidths) {
    // Every value at its first escape: all ones in its first width, then 0 in its second.
    const int widths[][2] = {{20, 24}, {20, 24}, {18, 22}, {18, 22}, {12, 16}, {14, 18}, {11, 16}, {8, 16}};
    Server::ExperienceDetails m;
    std::vector<Field> f;
    for (size_t i = 0; i < m.Values.size(); ++i) {
        // For the first value, 2^20 - 1 fills its 20 bits and a 24-bit 0 follows.
        m.Values[i] = (1u << widths[i][0]) - 1;
        f.push_back({m.Values[i], widths[i][0]});
        f.push_back({0, widths[i][1]});
    }
    EXPECT_EQ(Body(m), Layout(f));
    // The largest value fills the last width with all ones but one.
    Server::ExperienceDetails largest;
    largest.Values[7] = 0xFFFFFFFFu;  // saturates
    Server::ExperienceDetails back;
    ASSERT_TRUE(Decode(Body(largest), back));
    // The last value comes back as MaxValue(7), not as the saturated input.
    EXPECT_EQ(back.Values[7], Server::ExperienceDetails::MaxValue(7));
}

TEST(SkillMessageLayout, ResultsCarryTheirFields) {
    using Raise = Server::StatRaiseOutcome;
    // Raised adds a 3-bit field after the 4-bit outcome; Refused sends the outcome alone.
    EXPECT_EQ(Body(Server::StatRaiseResult{Raise::Raised, 5}), Layout({{0, 4}, {5, 3}}));
    EXPECT_EQ(Body(Server::StatRaiseResult{Raise::Refused, 5}), Layout({{1, 4}}));
    // 1 << 30 is more than 24 bits carry, so it is sent as 16777215, the largest they can.
    EXPECT_EQ(Body(Server::SpellLearnResult{Server::SpellLearnOutcome::Learned, 24, 15, 1u << 30}),
              Layout({{0, 4}, {24, 5}, {15, 4}, {16777215, 24}}));
    EXPECT_EQ(Body(Client::LearnSpell{(1u << 30) - 1, 3}), Layout({{(1u << 30) - 1, 30}, {3, 5}}));
    EXPECT_EQ(Body(Client::MoveSpell{15, 7}), Layout({{15, 4}, {7, 4}}));
}

}  // namespace
