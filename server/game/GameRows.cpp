#include "server/game/GameRows.h"

#include "server/core/GameServer.h"

namespace TarnelServer {

void AddGameRows(TGameServer& server) {
    TSessionTable& table = server.Table();
    AddPingRows(table);
}

}  // namespace TarnelServer
