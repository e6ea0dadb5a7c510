#pragma once
// The game's features as the sessions reach them: each feature file under server/game serves its
// client messages through rows of the session table (server/core/SessionTable.h) and offers one
// function that adds them; GameRows.cpp calls them all. The program and the tests add the rows
// once, right after making the server and its world, before any client is served.

#include "server/core/SessionTable.h"

namespace TarnelServer {

class TGameServer;
class TWorldSessions;

/// Adds every feature's rows to the server's session table; the world's rows serve that world.
void AddGameRows(TGameServer& server, TWorldSessions& world);

// ---- One line per feature file ----
/// Ping.cpp: client 14 answered with server 25 in every state after the hello.
void AddPingRows(TSessionTable& table);
/// WorldRows.cpp: the requests of the game proper (walking, chat, acts, combat, items, tiles,
/// map changes) in the game, from client 18 on.
void AddWorldRows(TSessionTable& table, TWorldSessions& world);
/// OnlineList.cpp: client 41 answered with 65 in the game.
void AddOnlineListRows(TSessionTable& table, TWorldSessions& world);
/// NotAvailable.cpp: clients 22, 52, 56, 72, 74 and 76 answered with 104 "Not available yet."
/// from entering on, until their features exist.
void AddNotAvailableRows(TSessionTable& table);

}  // namespace TarnelServer
