#pragma once
// The world as the sessions reach it: each session in the game has a player in the world and a
// sink that writes to its connection. The core tells it who enters and leaves and when time
// passes (IWorldHooks); the requests of the game proper reach it through its rows of the session
// table (the features' slices, WorldRow.h).

#include "server/core/GameServer.h"
#include "server/core/WorldHooks.h"
#include "server/game/SessionSink.h"
#include "server/game/World.h"

#include <map>
#include <memory>
#include <unordered_map>

namespace TarnelServer {

class TWorldSessions : public IWorldHooks {
public:
    /// Registers with the server as its world until destroyed.
    /// The stored ground items are put on their maps.
    TWorldSessions(TGameServer& server, const TCreatureTable& creatures, ICharacterStore& store,
                   uint32_t seed, std::map<uint16_t, uint8_t> minimumLevels = {});
    ~TWorldSessions() override;
    TWorldSessions(const TWorldSessions&) = delete;
    TWorldSessions& operator=(const TWorldSessions&) = delete;

    void PlaceArrival(CharacterRecord& character) override;
    void Enter(TSession& session, const CharacterRecord& character) override;
    void Leave(TSession& session) override;
    bool SavePending(int64_t characterId) override { return WorldValue.SavePending(characterId); }
    void CharacterDeleted(const CharacterDeletion& deletion) override;
    void Tick() override;
    void Shutdown() override;

    TWorld& World() { return WorldValue; }
    /// The session's player, or nullptr.
    TPlayer* PlayerOf(const TSession& session) const;
    /// The session's player with the world's clock brought to the server's, for a request about
    /// to be served; nullptr when the session has none.
    TPlayer* Serve(const TSession& session);

private:
    struct Entry {
        std::unique_ptr<TSessionSink> Sink;
        TPlayer* Player = nullptr;
    };

    TGameServer& Server;
    TWorld WorldValue;
    std::unordered_map<uint64_t, Entry> Entries;  ///< by session id
};

}  // namespace TarnelServer
