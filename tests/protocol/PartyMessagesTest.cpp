/*
 * Checks the bit layouts and decode rules of the party messages. Each expected body is built from
 * value and width pairs through Layout and AppendName, then compared with Body of a constructed
 * message. Hand-built layouts show what Decode refuses: a missing accept bit, more health values
 * than the body holds, and a member count with no members after it. PartyHealth reads with a
 * PartySize passed to Decode, which sets how many values it takes.
 */
#include "protocol/party_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

// An id is written in an 8-bit field. Only when that field is all ones (255) does a 16-bit field
// add to it, and only when that one is all ones (65535) does a 24-bit one follow. For example, 255
// + 65534 writes 255, then 65534, and stops.
TEST(PartyMessageLayout, MemberIdIsEscalating8_16_24) {
    struct Case {
        uint32_t Id;
        std::vector<Field> Fields;
    };
    const Case cases[] = {
        {0, {{0, 8}}},
        {254, {{254, 8}}},
        {255, {{255, 8}, {0, 16}}},
        {255 + 65534, {{255, 8}, {65534, 16}}},
        {255 + 65535, {{255, 8}, {65535, 16}, {0, 24}}},
        {kMaxMemberId, {{255, 8}, {65535, 16}, {16777214, 24}}},
        {0xFFFFFFFFu, {{255, 8}, {65535, 16}, {16777214, 24}}},  // saturates
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Body(Client::PartyRemove{c.Id}), Layout(c.Fields)) << c.Id;
        EXPECT_EQ(Body(Server::PartyMemberLeft{c.Id}), Layout(c.Fields)) << c.Id;
    }
}

TEST(PartyMessageLayout, JoinedPartyCountsMembersIn4_8_24) {
    // The first value 255 fills its 8-bit field, so a 16-bit 0 follows. The one member is counted
    // in 4 bits, then come its name and its values at 5, 7 and 8 bits.
    std::vector<Field> f = {{255, 8}, {0, 16}, {1, 4}};
    AppendName(f, "Ann");
    f.insert(f.end(), {{20, 5}, {99, 7}, {3, 8}});
    EXPECT_EQ(Body(Server::JoinedParty{255, {{"Ann", 20, 99, 3}}}), Layout(f));
}

TEST(PartyMessages, RequestAcceptedWithoutItsAcceptBitIsRefused) {
    // The first bit decodes as the Invite kind; the second is the accept bit, which must be 1.
    std::vector<Field> f = {{1, 1}, {0, 1}};
    AppendName(f, "Bob");
    Client::PartyRequestAccepted m;
    EXPECT_FALSE(Decode(Layout(f), m));
    f[1] = {1, 1};
    EXPECT_TRUE(Decode(Layout(f), m));
    EXPECT_EQ(m, (Client::PartyRequestAccepted{PartyRequestKind::Invite, "Bob"}));
}

TEST(PartyHealth, ReadsOneValuePerMemberOfTheParty) {
    Server::PartyHealth m;
    ASSERT_TRUE(Decode(Layout({{20, 5}, {4, 5}, {31, 5}}), m, Server::PartySize{3}));
    EXPECT_EQ(m.Health, (std::vector<uint8_t>{20, 4, 31}));
    // Three values fill 15 of the body's 16 bits; a fourth lies past its end.
    EXPECT_FALSE(Decode(Layout({{20, 5}, {4, 5}, {31, 5}}), m, Server::PartySize{4}));
}

TEST(JoinedParty, ACountBeyondTheBodyFails) {
    Server::JoinedParty m;
    // The count escalates through all its widths to its largest value, yet no member follows it.
    EXPECT_FALSE(Decode(Layout({{0, 8}, {15, 4}, {255, 8}, {0xFFFFFE, 24}}), m));
}

}  // namespace
