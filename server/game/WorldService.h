#pragma once
// The world as the sessions see it: each session in the game has a player in the world and a
// sink that writes to its connection; the requests of the game proper are decoded here, one row
// per client message, and handed to the world.

#include "server/core/GameServer.h"
#include "server/core/WorldService.h"
#include "server/game/SessionSink.h"
#include "server/game/World.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace TarnelServer {

class TWorldService : public IWorldService {
public:
    TWorldService(TGameServer& server, const TCreatureTable& creatures, ICharacterStore& store,
                  uint32_t seed);
    ~TWorldService() override;

    void PlaceArrival(CharacterRecord& character) override;
    void Enter(TSession& session, const CharacterRecord& character) override;
    void Handle(TSession& session, const Protocol::TClientLink::Message& message) override;
    void Leave(TSession& session) override;
    void Tick() override;
    void Shutdown() override;

    TWorld& World() { return WorldValue; }
    /// The session's player, or nullptr.
    TPlayer* PlayerOf(const TSession& session) const;

    /// One client message the world serves: the type and its handler, which decodes the body.
    struct Row {
        Protocol::ClientType Type;
        void (TWorldService::*Handler)(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    };

private:
    /// The requests of the game proper, one row per client message type.
    static const std::vector<Row>& Rows();

    template <typename M, typename... Context>
    bool Decode(TSession& session, const Protocol::TClientLink::Message& message, M& out,
                const Context&... context);

    void OnWalk(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnChat(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnDrop(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnPickUp(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnAttack(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnSitOrStand(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnArrived(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnEmote(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnCastSpell(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnMapAnswer(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnTalk(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnUseTile(TSession&, TPlayer&, const Protocol::TClientLink::Message&);
    void OnEnteredAgain(TSession&, TPlayer&, const Protocol::TClientLink::Message&);

    struct Entry {
        std::unique_ptr<TSessionSink> Sink;
        TPlayer* Player = nullptr;
    };

    TGameServer& Server;
    TWorld WorldValue;
    std::unordered_map<uint64_t, Entry> Entries;  ///< by session id
};

}  // namespace TarnelServer
