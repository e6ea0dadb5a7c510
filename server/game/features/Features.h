#pragma once
// The game's features in one ordered table (Features.cpp): each adds its rows of the session
// table, and joins the world with its staff commands, its tick step and its enter and leave
// steps, which run in the table's order after the core's. The program and the tests add them
// once, right after making the server and its world, before any client is served.

#include "server/game/Feature.h"

#include <memory>
#include <vector>

namespace TarnelServer {

class TGameServer;
class TWorld;
class TWorldSessions;

/// One of each feature, in the table's order.
std::vector<std::unique_ptr<IWorldFeature>> MakeFeatures();

/// Every feature's rows on the server's table, the features joined to the sessions' world.
void AddGameFeatures(TGameServer& server, TWorldSessions& world);
/// The features joined to a world without sessions (tests and benchmarks of the world's rules).
void AddWorldFeatures(TWorld& world);

}  // namespace TarnelServer
