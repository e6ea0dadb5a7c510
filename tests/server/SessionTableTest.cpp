// The session table as the server builds it (the session's rows, the world's and every feature's):
// every client message type in every session state reaches its row or ends the session as a
// protocol violation (or, in the world's states, passes), and never anything else.

#include "ServerFixture.h"

#include <stdexcept>

namespace ServerTest {
namespace {

using Protocol::ClientType;

constexpr SessionState kStates[] = {SessionState::AwaitHello,      SessionState::Lobby,
                                    SessionState::CharacterScreen, SessionState::AwaitMapAnswer,
                                    SessionState::AwaitEntered,    SessionState::AwaitArrival,
                                    SessionState::InGame};

class SessionTableTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        AnnabelWithAlpha();
    }
};

TEST_F(SessionTableTest, EveryTypeInEveryStateReachesItsRowOrEndsTheSessionOrPassesInTheWorld) {
    std::vector<uint8_t> types = {0, 1, 80, 255};  // numbers no client message uses
    for (int t = 0; t < 256; ++t)
        if (Protocol::FindClientMessage(static_cast<uint8_t>(t)))
            types.push_back(static_cast<uint8_t>(t));
    const TSessionTable& table = Server->Table();
    for (SessionState state : kStates) {
        for (uint8_t type : types) {
            SCOPED_TRACE("type " + std::to_string(type) + " in state " +
                         std::to_string(static_cast<int>(state)));
            auto peer = InState(state);
            ASSERT_EQ(peer->Session->State(), state);
            ASSERT_FALSE(peer->Session->IsClosing());
            peer->End.SendRaw(type, {});
            peer->Pump();
            const std::string reason = peer->Session->CloseReason();
            const bool refused = reason.find("out of order") != std::string::npos ||
                                 reason.find("before the hello") != std::string::npos ||
                                 reason.find("unknown message type") != std::string::npos;
            if (table.Find(type, state)) {
                // The row ran: it served the message or found its (empty) body malformed; a row
                // answers what it reads in full with a refusal at most, never a close.
                EXPECT_FALSE(refused) << reason;
                if (peer->Session->IsClosing()) {
                    EXPECT_NE(reason.find("malformed message"), std::string::npos) << reason;
                }
            } else if (const TSessionRow* repeat = table.Repeat(type, state)) {
                // A request the session moved past: dropped when well-formed, else malformed.
                const bool wellFormed = repeat->WellFormed({type, {}});
                EXPECT_EQ(peer->Session->IsClosing(), !wellFormed) << reason;
                EXPECT_FALSE(refused) << reason;
                EXPECT_TRUE(peer->End.Received.empty());
            } else if (table.Passes(type, state)) {
                EXPECT_FALSE(peer->Session->IsClosing()) << reason;
                EXPECT_TRUE(peer->End.Received.empty());
            } else {
                EXPECT_TRUE(refused) << reason;
            }
        }
    }
}

TEST_F(SessionTableTest, WhatTheRuleMeansForTheCellsThatMatter) {
    const TSessionTable& table = Server->Table();
    using S = SessionState;
    struct Cell {
        ClientType type;
        SessionState state;
        bool row, passes, repeat;
    } cells[] = {
        // type                        state              row    passes repeat
        {ClientType::Hello, S::AwaitHello, true, false, false},
        {ClientType::Hello, S::InGame, false, false, true},  // long answered: dropped
        {ClientType::Login, S::Lobby, true, false, false},
        {ClientType::Login, S::CharacterScreen, false, false, true},  // clicked twice
        {ClientType::Login, S::InGame, false, false, true},
        {ClientType::SelectCharacter, S::AwaitMapAnswer, false, false, true},
        {ClientType::SelectCharacter, S::Lobby, false, false, false},  // before its state
        {ClientType::ChangePassword, S::AwaitEntered, false, false, true},
        {ClientType::PingRequest, S::AwaitHello, false, false, false},
        {ClientType::PingRequest, S::AwaitMapAnswer, true, false, false},
        {ClientType::WalkOrTurn, S::Lobby, false, false, false},
        // The world's requests count from client 18 on; before that they pass unread.
        {ClientType::WalkOrTurn, S::AwaitEntered, false, true, false},
        {ClientType::ChatText, S::AwaitArrival, false, true, false},
        {ClientType::WalkOrTurn, S::InGame, true, false, false},
        {ClientType::CastSpell, S::InGame, true, false, false},
        {ClientType::MapAnswer, S::CharacterScreen, false, false, false},
        {ClientType::MapAnswer, S::AwaitMapAnswer, true, false, false},
        {ClientType::MapAnswer, S::InGame, true, false, false},  // the world's map change
        {ClientType::StartWedding, S::InGame, true, false, false},
        {ClientType::MarketPurchase, S::InGame, true, false, false},
        {ClientType::RaiseStat, S::InGame, true, false, false},
        {ClientType::MarketSale, S::AwaitArrival, false, true, false},
        {ClientType::LearnSpell, S::InGame, true, false, false},
        {ClientType::ResetCharacter, S::AwaitArrival, false, true, false},
        {ClientType::EnteredGame, S::AwaitMapAnswer, false, false, false},
        {ClientType::EnteredGame, S::InGame, true, false, false},  // a repeat: read and ignored
        {ClientType::ArrivedOnMap, S::AwaitEntered, true, false, false},  // read and ignored
        {ClientType::ArrivedOnMap, S::AwaitArrival, true, false, false},
        {ClientType::ArrivedOnMap, S::InGame, true, false, false},  // ends the world's placing
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(Protocol::TypeByte(c.type)) + " in " +
                     std::to_string(static_cast<int>(c.state)));
        EXPECT_EQ(table.Find(Protocol::TypeByte(c.type), c.state) != nullptr, c.row);
        EXPECT_EQ(table.Passes(Protocol::TypeByte(c.type), c.state), c.passes);
        EXPECT_EQ(table.Repeat(Protocol::TypeByte(c.type), c.state) != nullptr, c.repeat);
    }
}

TEST(SessionTable, ASecondRowForATypeInAStateIsRefused) {
    TSessionTable table;
    auto nothing = [](TSession&, const Protocol::TClientLink::Message&) {};
    const TRate rate{2, 1000};
    table.Add({ClientType::WalkOrTurn, {SessionState::InGame}, nothing, nullptr, rate});
    table.Add({ClientType::WalkOrTurn, {SessionState::AwaitArrival}, nothing, nullptr, rate});
    EXPECT_THROW(table.Add({ClientType::WalkOrTurn, kInWorld, nothing, nullptr, rate}),
                 std::logic_error);
    EXPECT_NE(table.Find(Protocol::TypeByte(ClientType::WalkOrTurn), SessionState::InGame),
              nullptr);
    EXPECT_EQ(table.Find(Protocol::TypeByte(ClientType::WalkOrTurn), SessionState::AwaitEntered),
              nullptr);
}

TEST(SessionTable, ARowServedInTheWorldWithoutARateIsRefused) {
    TSessionTable table;
    auto nothing = [](TSession&, const Protocol::TClientLink::Message&) {};
    table.Add({ClientType::Login, {SessionState::Lobby}, nothing});  // paced by the front door
    EXPECT_THROW(table.Add({ClientType::SitOrStand, {SessionState::InGame}, nothing}),
                 std::logic_error);
    EXPECT_EQ(table.Find(Protocol::TypeByte(ClientType::SitOrStand), SessionState::InGame),
              nullptr);
}

}  // namespace
}  // namespace ServerTest
