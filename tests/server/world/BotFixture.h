#pragma once
// Bots in a real server core: sessions of the client's end of the protocol, byte for byte,
// without sockets, on a set clock. Each bot reads every frame as the game client does, through
// its own awareness list, and answers what the client answers by itself (26, 62, 18, 15).

#include "WorldFixture.h"
#include "server/ServerFixture.h"
#include "server/clientend/TWorldMirror.h"
#include "server/game/WorldSessions.h"
#include "support/TestStore.h"

#include <memory>
#include <vector>

namespace WorldTest {

using TarnelClientEnd::SeenMessage;
using TarnelClientEnd::TWorldMirror;

struct TBot {
    std::unique_ptr<ServerTest::Peer> Connection;
    TWorldMirror Mirror;
    std::vector<SeenMessage> Seen;
    std::string Name;
    bool AnswerMapComplete = true;  ///< sends 18 after every 46, as the client does
    uint32_t LoopTick = 100;

    template <typename M>
    void Send(const M& message) {
        Connection->End.Send(message);
    }
    /// Seen messages of a type, in order.
    std::vector<const SeenMessage*> All(Protocol::ServerType type) const;
    const SeenMessage* Last(Protocol::ServerType type) const;
    int Count(Protocol::ServerType type) const { return static_cast<int>(All(type).size()); }
    template <typename M>
    const M* LastAs() const {
        const SeenMessage* s = Last(M::kType);
        return s ? std::get_if<M>(&s->Message) : nullptr;
    }
    bool Lists(const std::string& label) const { return Mirror.IndexOf(label) >= 0; }
    bool Closed() const { return Connection->Session->IsClosing(); }
};

class BotFixture : public ServerTest::ServerFixture {
protected:
    void SetUp() override;

    /// A new account and character entering the world at (x, y) of the map; a staff account
    /// when staff is set.
    TBot& Enter(const std::string& name, int x, int y, uint16_t map = 5, bool staff = false);
    /// Carries bytes both ways until every bot and the server are quiet, and lets the bots
    /// answer.
    void PumpAll();
    /// Runs the server's ticks for ms milliseconds, pumping after each.
    void Run(int64_t ms);
    /// A walk request from where the bot's character stands.
    void Step(TBot& bot, uint8_t direction);
    TPlayer& PlayerOf(const TBot& bot) { return *World->PlayerOf(*bot.Connection->Session); }
    /// The bot's session ends: its player leaves the world.
    void Leave(const std::string& name);
    /// A character that entered before logs in again and enters.
    TBot& Reenter(const std::string& name);
    /// Adds the market (map 7) and rebuilds the server with it.
    void AddMarket();
    void ExpectClean();

    std::vector<std::unique_ptr<TBot>> Bots;  ///< sessions leave the world before it goes
};

/// The bots' server on the store engine of the test's parameter, for suites of the stored
/// features: each instantiates itself on both engines.
class EngineBotFixture : public TEngineStore, public BotFixture {
protected:
    EngineBotFixture() : TEngineStore(DatabasePath) {}
    ~EngineBotFixture() override { DatabasePath = ":memory:"; }
};

}  // namespace WorldTest
