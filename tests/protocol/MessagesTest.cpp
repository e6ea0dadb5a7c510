/*
 * Tests the login, enter-game and map messages. A typed test feeds every message random and
 * all-ones bodies to check that Read never faults, whatever it returns. The layout tests compare
 * written bodies with expected field lists and sample messages. Other cases cover lists capped by
 * their count field, data cut short, and look fields stored plus one.
 */
#include "protocol/enter_game.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"

#include "MessageTestSupport.h"
#include "samples/EnterGameSamples.h"
#include "samples/LoginSamples.h"
#include "samples/MapSamples.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

// An empty fixture that only carries the message type for the typed test.
template <typename M>
class MessageTest : public ::testing::Test {};

using AllMessages = ::testing::Types<
    Client::Hello, Client::Login, Client::CreateAccount, Client::CreateCharacter, Client::DeleteCharacter,
    Client::SelectCharacter, Client::ChangePassword, Client::PingRequest, Client::KeepAliveAnswer, Client::EnteredGame,
    Client::MapAnswer, Client::ArrivedOnMap, Server::LostConnection, Server::Handshake, Server::LoginRefused,
    Server::LoginAccepted, Server::AccountCreated, Server::AccountRefused, Server::CharacterCreated,
    Server::CharacterRefused, Server::CharacterDeleted, Server::ClientOutdated, Server::CharacterLoginRefused,
    Server::EnterGame, Server::KeepAlive, Server::PingAnswer, Server::PasswordChangeResult, Server::NewClientIdentifier,
    Server::MiniMapPermission, Server::NPCIdentifierWidth, Server::MapCheck, Server::MapData, Server::MapComplete>;
TYPED_TEST_SUITE(MessageTest, AllMessages);

}  // namespace

TYPED_TEST(MessageTest, ReadsAnyBodyWithoutFault) {
    // Each type's own kType seeds the generator, so every message gets a different but repeatable
    // set of bodies.
    std::mt19937 random(static_cast<uint32_t>(TypeParam::kType) * 7919u);
    for (int round = 0; round < 200; ++round) {
        // Body lengths run from 0 to 79 bytes.
        std::vector<uint8_t> bytes(random() % 80);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        if (round % 4 == 0) std::fill(bytes.begin(), bytes.end(), 0xFF);  // every count at its top
        TBitStream body(0, 420, 420);
        if (!bytes.empty()) body.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
        body.Seek(0);
        TypeParam m;
        // Read's result is ignored; the test only requires that no body faults.
        m.Read(body);
    }
}

TEST(MessageLayout, CharacterList) {
    CharacterList list;
    list.Characters.push_back({"Ab", 5, SampleLook(), {1, 2, 3, 4, 5}});
    // count; name "Ab"; level; look (female, skin+1, style+1, colour+1); armour boots hat weapon shield
    auto expected = Layout({{1, 2},
                            {2, 4},
                            {0, 5},
                            {1, 5},
                            {5, 7},
                            {1, 1},
                            {6, 3},
                            {20, 5},
                            {10, 4},
                            {1, 6},
                            {2, 6},
                            {3, 6},
                            {4, 7},
                            {5, 5}});
    EXPECT_EQ(Body(Server::LoginAccepted{list}), expected);
}

TEST(MessageLayout, HelloAndLoginRequests) {
    auto hello = SampleHello();
    EXPECT_EQ(Body(hello), Layout({{0x11223344, 32},
                                   {0, 8},
                                   {36, 8},
                                   {1, 8},
                                   {555555, 32},
                                   {0xCAFEBABE, 32},
                                   {2, 4},
                                   {0x0011, 16},
                                   {0x2233, 16},
                                   {0x4455, 16},
                                   {1, 16},
                                   {2, 16},
                                   {3, 16}}));

    Client::Hello many;
    many.Adapters.resize(20);
    TBitStream s;
    many.Write(s);
    s.Seek(0);
    Client::Hello back;
    back.Read(s);
    // The adapter count is the 4-bit field written as 2 above, so at most 15 fit.
    EXPECT_EQ(back.Adapters.size(), 15u);  // at most 15 addresses are sent

    std::vector<Field> fields;
    AppendText(fields, "Newbie", 4);
    fields.insert(fields.end(), {{1, 1}, {5, 3}, {19, 5}, {9, 4}});
    EXPECT_EQ(Body(SampleCreateCharacter()), Layout(fields));

    fields.clear();
    AppendText(fields, "account", 4);
    AppendText(fields, "secret", 4);
    AppendText(fields, "Full Name", 5);
    AppendText(fields, "Somewhere", 4);
    AppendText(fields, "someone@example.org", 5);
    EXPECT_EQ(Body(SampleCreateAccount()), Layout(fields));

    // KeepAliveAnswer has an empty body.
    EXPECT_TRUE(Body(Client::KeepAliveAnswer{}).empty());
}

TEST(MessageLayout, EnterGame) {
    // Letter codes: T is 19, O is 14, M is 12.
    std::vector<Field> f = {{3, 4}, {19, 5}, {14, 5}, {12, 5}};  // "Tom"
    AppendText(f, "Sir", 5);
    f.insert(f.end(), {{42, 7}, {100, 16}, {120, 16}, {30, 16}, {40, 16}, {123456, 28}});
    f.insert(f.end(), {{0, 1}, {2, 3}, {5, 5}, {10, 4}});                 // look
    f.insert(f.end(), {{7, 6}, {8, 6}, {9, 6}, {79, 7}, {22, 5}});        // worn, male armour
    f.insert(f.end(), {{4, 3}, {1, 3}, {3, 2}, {2, 2}, {1, 1}, {0, 1}});  // rings, bracelets, bracers
    f.insert(f.end(), {{2, 2}, {1, 2}, {3, 2}, {21, 5}});                 // belt, necklace, gloves, charm
    f.push_back({7, 16});
    for (uint32_t stat = 10; stat <= 15; ++stat) f.push_back({stat, 8});
    f.push_back({1, 1});
    AppendText(f, "Ash", 5);
    AppendText(f, "Lord", 5);
    f.insert(f.end(), {{1, 1}, {0, 5}, {18, 5}, {7, 5}, {9, 4}});  // tag "ASH", rank
    // The spell ids 1 and 25 are written as 0 and 24 behind their presence bits; the other 14
    // slots each send only a clear bit.
    f.insert(f.end(), {{1, 1}, {0, 5}, {1, 1}, {24, 5}});          // spells 1 and 25
    for (int slot = 2; slot < 16; ++slot) f.push_back({0, 1});
    f.insert(f.end(), {{1000, 12}, {17, 12}, {4000, 12}, {2, 2}, {1, 2}, {1, 1}, {216, 8}});
    f.insert(f.end(), {{2, 8}, {714, 10}, {16777215, 24}, {63, 6}, {0, 10}, {5, 24}, {0, 6}});
    f.insert(f.end(), {{500, 16}, {1000, 16}, {9, 5}});
    f.insert(f.end(), {{1, 1}, {3, 4}, {0, 5}, {13, 5}, {13, 5}});  // partner "Ann"
    f.insert(f.end(), {{1, 1}, {0, 10}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {714, 10}});
    f.insert(f.end(), {{1, 8}, {1, 1}});
    AppendText(f, "Hi", 7);
    EXPECT_EQ(Body(SampleEnterGame()), Layout(f));
}

TEST(MessageLayout, EnterGameWithoutGuildPartnerOrForm) {
    auto m = SampleEnterGame();
    m.GuildMember = false;
    m.GuildName = m.RankName = m.GuildTag = "";
    m.GuildRank = 0;
    m.HasPartner = false;
    m.Partner.clear();
    m.NPCForm = -1;
    TBitStream s;
    m.Write(s);
    s.Seek(0);
    Server::EnterGame back;
    back.Read(s);
    // Clearing the guild, the partner and the form must survive a round trip, including NPCForm
    // −1.
    EXPECT_TRUE(back == m);
    EXPECT_EQ(back.NPCForm, -1);
}

TEST(MessageLayout, MapMessages) {
    // A 10-bit map number and a 24-bit length, then padding to a byte, then the raw data bytes.
    std::vector<uint8_t> expected = Layout({{77, 10}, {6, 24}});  // then padding to the byte
    for (uint8_t b : {1, 2, 3, 0, 255, 9}) expected.push_back(b);
    EXPECT_EQ(Body(SampleMapData()), expected);
    EXPECT_EQ(Body(Client::MapAnswer{513, 1}), Layout({{513, 10}, {1, 4}}));
    EXPECT_EQ(Body(Server::MapCheck{3, 0x01020304, 70000}), Layout({{3, 10}, {0x01020304, 32}, {70000, 24}}));
}

TEST(MessageLayout, MapDataShorterThanAnnouncedIsMarkedTruncated) {
    TBitStream s;
    s.WriteBits(12, 10);
    // The announced 1000000 bytes far exceed the single 0xAB that follows.
    s.WriteBits(1000000, 24);  // far more than follows
    s.PadToByte();
    s.WriteBits(0xAB, 8);
    s.Seek(0);
    Server::MapData m;
    m.Read(s);
    EXPECT_EQ(m.MapNumber, 12);
    EXPECT_TRUE(m.Truncated);
    // Read keeps the bytes that arrived and marks the rest missing through Truncated.
    EXPECT_EQ(m.Data, std::vector<uint8_t>{0xAB});
}

TEST(MessageLayout, LookOutsideTheGameIsReportedInvalid) {
    // Each field 0 on the wire is -1 after the receiver's subtraction.
    TBitStream s;
    // 13 zero bits cover the look: 1 + 3 + 5 + 4, the widths the layout tests use.
    s.WriteBits(0, 13);
    s.PadToByte();
    s.Seek(0);
    Look look;
    look.Read(s);
    EXPECT_EQ(look.Skin, -1);
    EXPECT_FALSE(look.IsValid());
    EXPECT_TRUE(SampleLook().IsValid());
    Look tooHigh = SampleLook();
    // A Skin of 6 is out of range, the same as one below zero.
    tooHigh.Skin = 6;
    EXPECT_FALSE(tooHigh.IsValid());
}
