#pragma once
// The online player list (server message 65) as the world's players make it.

#include "protocol/chat_messages.h"
#include "server/game/Feature.h"
#include "server/game/WorldObjects.h"

#include <vector>

namespace TarnelServer {

/// Client 41 answered with 65, everyone in the game, at most once every 10 seconds per player (a
/// request sooner is ignored: the client asks at most every 20).
class TOnlineList : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

private:
    struct Sent {
        int64_t At = -1;  ///< when 65 was last sent to the player, -1 never
    };
    TPlayerTable<Sent> LastSent;
};

/// Everyone given, in order, cut where one frame ends when there are more than it holds.
Protocol::Server::OnlinePlayerList OnlineListOf(const std::vector<const TPlayer*>& players);

}  // namespace TarnelServer
