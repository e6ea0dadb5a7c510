#pragma once
// The online player list (server message 65) as the world's players make it.

#include "protocol/chat_messages.h"
#include "server/game/WorldObjects.h"

#include <vector>

namespace TarnelServer {

/// Everyone given, in order, cut where one frame ends when there are more than it holds.
Protocol::Server::OnlinePlayerList OnlineListOf(const std::vector<const TPlayer*>& players);

}  // namespace TarnelServer
