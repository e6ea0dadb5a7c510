/*
 * Adds each feature's rows to the server's session table in turn: ping, world requests, the online
 * list, then the not-available answers.
 */
#include "server/game/GameRows.h"

#include "server/core/GameServer.h"

namespace TarnelServer {

void AddGameRows(TGameServer& server, TWorldSessions& world) {
    TSessionTable& table = server.Table();
    AddPingRows(table);
    AddWorldRows(table, world);
    AddOnlineListRows(table, world);
    AddNotAvailableRows(table);
}

}  // namespace TarnelServer
