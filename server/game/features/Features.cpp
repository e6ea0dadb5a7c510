#include "server/game/features/Features.h"

#include "server/core/GameServer.h"
#include "server/game/WorldRequests.h"
#include "server/game/WorldSessions.h"
#include "server/game/acts/Acts.h"
#include "server/game/anticheat/AntiCheat.h"
#include "server/game/chat/Chat.h"
#include "server/game/notavailable/NotAvailable.h"
#include "server/game/online/OnlineList.h"
#include "server/game/ping/Ping.h"
#include "server/game/sounds/SoundCommands.h"
#include "server/game/trade/Trade.h"

namespace TarnelServer {

std::vector<std::unique_ptr<IWorldFeature>> MakeFeatures() {
    std::vector<std::unique_ptr<IWorldFeature>> features;
    features.push_back(std::make_unique<TPing>());
    features.push_back(std::make_unique<TWorldRequests>());
    features.push_back(std::make_unique<TActs>());
    features.push_back(std::make_unique<TChat>());
    features.push_back(std::make_unique<TSoundCommands>());
    features.push_back(std::make_unique<TOnlineList>());
    features.push_back(std::make_unique<TAntiCheat>());
    features.push_back(std::make_unique<TTrade>());
    features.push_back(std::make_unique<TNotAvailable>());
    return features;
}

void AddGameFeatures(TGameServer& server, TWorldSessions& world) {
    for (auto& feature : MakeFeatures()) {
        feature->AddRows(server.Table(), world);
        world.World().AddFeature(std::move(feature));
    }
}

void AddWorldFeatures(TWorld& world) {
    for (auto& feature : MakeFeatures()) world.AddFeature(std::move(feature));
}

}  // namespace TarnelServer
