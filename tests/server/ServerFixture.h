#pragma once
// Sessions of a real server (SQLite in memory, cheap password hashing on the calling thread, the
// world and every feature's rows) driven by the client's end of the protocol, byte for byte,
// without sockets.

#include "protocol/enter_game.h"
#include "protocol/login_messages.h"
#include "protocol/map_messages.h"
#include "server/clientend/TClientEnd.h"
#include "server/core/CharacterStore.h"
#include "server/core/Database.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"
#include "server/core/MapStore.h"
#include "server/core/PasswordHasher.h"
#include "server/core/Session.h"
#include "server/game/CreatureTable.h"
#include "server/game/WorldSessions.h"
#include "server/game/features/Features.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace ServerTest {

using namespace TarnelServer;
using TarnelClientEnd::TClientEnd;
namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using Protocol::TypeByte;

/// A 4 x 3 map: walkable grass with one tree, start at (1, 1).
inline const char* const kSmallMap = R"(map 7
start 1 1 3
legend
,  ground 1 walk
T  ground 1 scenery 20
end
grid
,,,T
,,,,
,,,,
end
)";

inline ServerMap SmallMap() {
    ServerMap map;
    EXPECT_TRUE(ParseMapSource(kSmallMap, map).empty());
    std::string error;
    EXPECT_TRUE(EncodeServerMap(map, error)) << error;
    return map;
}

/// One client connection: a session and the client's end, joined by Pump().
struct Peer {
    std::unique_ptr<TSession> Session;
    TClientEnd End;

    /// Carries bytes both ways until neither side has anything left to say.
    void Pump() {
        for (int round = 0; round < 8; ++round) {
            bool moved = false;
            if (!End.Outgoing.empty() && !Session->IsClosing()) {
                std::vector<uint8_t> bytes;
                bytes.swap(End.Outgoing);
                Session->Receive(bytes.data(), bytes.size());
                moved = true;
            }
            if (!Session->Outgoing().empty()) {
                std::vector<uint8_t> bytes;
                bytes.swap(Session->Outgoing());
                End.Receive(bytes.data(), bytes.size());
                moved = true;
            }
            if (!moved) return;
        }
    }
    template <typename M>
    void Send(const M& message) {
        End.Send(message);
        Pump();
    }
    template <typename M>
    std::optional<M> Take() {
        return End.Take<M>();
    }
    bool Got(ServerType type) { return End.Take(TypeByte(type)).has_value(); }
};

class ServerFixture : public ::testing::Test {
protected:
    ServerFixture() { SetLogEnabled(false); }
    ~ServerFixture() override { SetLogEnabled(true); }

    void SetUp() override {
        Maps.Add(SmallMap());
        MakeServer();
    }

    /// Rebuilds the server and its world with the current Settings, Maps and Creatures (the
    /// database is kept).
    void MakeServer() {
        World.reset();
        Server.reset();
        Server = std::make_unique<TGameServer>(Settings, Db, Maps, Hasher);
        Server->SetNowMs(Now);
        World = std::make_unique<TWorldSessions>(*Server, Creatures, Store, Seed);
        AddGameFeatures(*Server, *World);
    }

    void Advance(int64_t ms) {
        Now += ms;
        Server->SetNowMs(Now);
    }

    /// A connection whose hello was answered.
    std::unique_ptr<Peer> Connect(const std::string& address = "127.0.0.1",
                                  uint32_t identifier = 0) {
        auto peer = std::make_unique<Peer>();
        peer->Session = std::make_unique<TSession>(*Server, address);
        peer->End.SendHello(4242, identifier);
        peer->Pump();
        EXPECT_TRUE(peer->End.Handshaken);
        return peer;
    }

    static C::CreateAccount AccountRequest(const std::string& name, const std::string& password) {
        return C::CreateAccount{name, password, "Ann Smith", "Harbour", "ann@example.org"};
    }

    /// Creates an account on its own connection, as the client does; returns the answer type.
    uint8_t CreateAccount(const std::string& name, const std::string& password,
                          const std::string& address = "127.0.0.1") {
        auto peer = Connect(address);
        peer->Send(AccountRequest(name, password));
        if (peer->End.Has(TypeByte(ServerType::AccountCreated))) return 5;
        if (peer->End.Has(TypeByte(ServerType::AccountRefused))) return 6;
        return 0;
    }

    /// A connection logged in to the account (which must exist).
    std::unique_ptr<Peer> LoggedIn(const std::string& name, const std::string& password) {
        auto peer = Connect();
        peer->Send(C::Login{name, password});
        EXPECT_TRUE(peer->Take<S::LoginAccepted>().has_value()) << "login " << name;
        peer->End.Received.clear();  // the handshake's frames
        return peer;
    }

    /// The account Annabel (password secret42) with one character, Alpha, as most tests start.
    void AnnabelWithAlpha() {
        ASSERT_EQ(CreateAccount("Annabel", "secret42"), 5);
        auto peer = LoggedIn("Annabel", "secret42");
        peer->Send(CharacterRequest("Alpha"));
        ASSERT_TRUE(peer->Take<S::CharacterCreated>());
    }

    /// A fresh session of Annabel's (AnnabelWithAlpha) brought to the state the way a client gets
    /// there, with Alpha selected from the character screen on; what it received is cleared.
    std::unique_ptr<Peer> InState(SessionState state, const std::string& address = "127.0.0.1") {
        auto peer = std::make_unique<Peer>();
        peer->Session = std::make_unique<TSession>(*Server, address);
        if (state == SessionState::AwaitHello) {
            peer->End.Start(99);
            return peer;
        }
        peer->End.SendHello(99);
        peer->Pump();
        const auto reached = [&](SessionState s) {
            return static_cast<int>(state) >= static_cast<int>(s);
        };
        if (reached(SessionState::CharacterScreen)) peer->Send(C::Login{"Annabel", "secret42"});
        if (reached(SessionState::AwaitMapAnswer)) peer->Send(C::SelectCharacter{0});
        if (reached(SessionState::AwaitEntered)) peer->Send(C::MapAnswer{7, 1});
        if (reached(SessionState::AwaitArrival)) peer->Send(C::EnteredGame{});
        if (reached(SessionState::InGame)) peer->Send(C::ArrivedOnMap{});
        EXPECT_EQ(peer->Session->State(), state);
        peer->End.Received.clear();
        return peer;
    }

    static C::CreateCharacter CharacterRequest(const std::string& name) {
        C::CreateCharacter request;
        request.Name = name;
        request.Female = true;
        request.Skin = 2;
        request.HairStyle = 7;
        request.HairColour = 3;
        return request;
    }

    int64_t Count(const std::string& sql) {
        TStatement s(Db, sql.c_str());
        return s.Step() ? s.Int(0) : -1;
    }

    ServerSettings Settings = [] {
        ServerSettings s;
        s.HashWorkers = 0;
        return s;
    }();
    /// Where the next fixture's database lives; a suite that needs a file (a second connection
    /// to it) sets it in SetUpTestSuite.
    static inline std::string DatabasePath = ":memory:";
    TDatabase Db{DatabasePath};
    TMapStore Maps;
    // The smallest cost libsodium allows: these tests are about the rules, not the hash.
    TPasswordHasher Hasher{0, 1, 1u << 20};
    TCreatureTable Creatures;
    TCharacterStore Store{Db};
    uint32_t Seed = 7;  ///< the world's random numbers
    std::unique_ptr<TGameServer> Server;
    std::unique_ptr<TWorldSessions> World;  ///< after Server: it leaves the server first
    int64_t Now = 1000000;
};

}  // namespace ServerTest
