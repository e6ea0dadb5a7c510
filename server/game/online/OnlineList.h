#pragma once
// The online player list (server message 65) as the world's players make it.

#include "protocol/chat_messages.h"
#include "server/game/Feature.h"
#include "server/game/WorldObjects.h"
#include "server/game/shards/Shards.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TarnelServer {

/// Client 41 answered with 65, everyone in the game, at most once every 20 seconds per session (a
/// request sooner is ignored: the client asks at most every 20), also across leaving the world
/// and entering it again.
class TOnlineList : public IWorldFeature {
public:
    static constexpr int64_t kPauseMs = 20000;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    /// Forgets the sessions whose pause is over.
    void Tick(TWorld& world) override;

private:
    std::unordered_map<uint64_t, int64_t> LastSent;  ///< session id: when 65 was last sent
    int64_t NextPrune = 0;
};

/// Everyone given, in order (this world's players, then those the other shards announced), cut
/// where one frame ends when there are more than it holds, with his guild's tag; for an asker,
/// flag 8 marks those on his friend list and flag 16 those in his guild.
Protocol::Server::OnlinePlayerList OnlineListOf(
    const std::vector<const TPlayer*>& players, const TWorld* world = nullptr,
    const TPlayer* asker = nullptr, const std::vector<const RemotePlayer*>& remote = {});

}  // namespace TarnelServer
