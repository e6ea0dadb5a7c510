/*
 * Builds one instance of every world feature in a fixed order and joins them to a world.
 * AddGameFeatures gives each feature's request rows to the server's session table, then hands the
 * feature to the world, which owns it from then on. Once all features are joined, the ground loads
 * its stored items and the world clock is set to the server's. AddWorldFeatures joins the same
 * list without session rows, loaded ground or a clock change. Since enter, leave and tick steps
 * run in this order, moving an entry changes which feature acts first.
 */
#include "server/game/features/Features.h"

#include "server/core/GameServer.h"
#include "server/game/WorldSessions.h"
#include "server/game/acts/Acts.h"
#include "server/game/anticheat/AntiCheat.h"
#include "server/game/barber/Barber.h"
#include "server/game/boards/Boards.h"
#include "server/game/chat/Chat.h"
#include "server/game/chests/Chests.h"
#include "server/game/combat/Combat.h"
#include "server/game/creatures/Creatures.h"
#include "server/game/experience/Experience.h"
#include "server/game/friends/Friends.h"
#include "server/game/ground/Ground.h"
#include "server/game/guilds/Guilds.h"
#include "server/game/hotkeys/Hotkeys.h"
#include "server/game/inventory/Inventory.h"
#include "server/game/lockers/Lockers.h"
#include "server/game/mail/Mail.h"
#include "server/game/market/Market.h"
#include "server/game/marriage/Marriage.h"
#include "server/game/masters/Masters.h"
#include "server/game/movement/Movement.h"
#include "server/game/online/OnlineList.h"
#include "server/game/parties/Parties.h"
#include "server/game/pets/Pets.h"
#include "server/game/ping/Ping.h"
#include "server/game/quests/Quests.h"
#include "server/game/reputation/Reputation.h"
#include "server/game/shards/Shards.h"
#include "server/game/shops/Shops.h"
#include "server/game/sounds/SoundCommands.h"
#include "server/game/spells/Spells.h"
#include "server/game/stats/Stats.h"
#include "server/game/trade/Trade.h"

namespace TarnelServer {

std::vector<std::unique_ptr<IWorldFeature>> MakeFeatures() {
    std::vector<std::unique_ptr<IWorldFeature>> features;
    // Ping is first in the order, ahead of every other feature's steps.
    features.push_back(std::make_unique<TPing>());
    // The creatures before the ground: they take the maps first, as they always did.
    features.push_back(std::make_unique<TMovement>());
    features.push_back(std::make_unique<TCreatures>());
    features.push_back(std::make_unique<TGround>());
    features.push_back(std::make_unique<TCombat>());
    features.push_back(std::make_unique<TInventory>());
    features.push_back(std::make_unique<TActs>());
    features.push_back(std::make_unique<TShardLink>());
    features.push_back(std::make_unique<TChat>());
    features.push_back(std::make_unique<TSoundCommands>());
    features.push_back(std::make_unique<TOnlineList>());
    features.push_back(std::make_unique<TAntiCheat>());
    features.push_back(std::make_unique<TShops>());
    features.push_back(std::make_unique<TTrade>());
    features.push_back(std::make_unique<THotkeys>());
    features.push_back(std::make_unique<TBarber>());
    features.push_back(std::make_unique<TLockers>());
    features.push_back(std::make_unique<TChests>());
    features.push_back(std::make_unique<TParties>());
    features.push_back(std::make_unique<TFriends>());
    features.push_back(std::make_unique<TGuilds>());
    features.push_back(std::make_unique<TMail>());
    features.push_back(std::make_unique<TTownBoards>());
    // Experience sits after combat, inventory and the other core features in the order of tick,
    // enter and leave steps.
    features.push_back(std::make_unique<TExperience>());
    features.push_back(std::make_unique<TMarket>());
    features.push_back(std::make_unique<TStats>());
    features.push_back(std::make_unique<TSpells>());
    features.push_back(std::make_unique<TMasters>());
    features.push_back(std::make_unique<TQuests>());
    features.push_back(std::make_unique<TReputation>());
    features.push_back(std::make_unique<TMarriage>());
    features.push_back(std::make_unique<TPets>());
    return features;
}

void AddGameFeatures(TGameServer& server, TWorldSessions& world) {
    // The rows must be added before the move, because the pointer is null afterward.
    for (auto& feature : MakeFeatures()) {
        feature->AddRows(server.Table(), world);
        world.World().AddFeature(std::move(feature));
    }
    // The stored ground comes back once every feature stands, with the world's clock the
    // server's from here on.
    world.World().Feature<TGround>()->LoadGround(world.World());
    // Loading the ground does not read the world clock: stored times are converted with the offset
    // alone, so setting the clock afterward changes nothing there.
    world.World().SetNow(server.NowMs());
}

void AddWorldFeatures(TWorld& world) {
    // Each call makes a fresh set of features, so every world owns its own state.
    for (auto& feature : MakeFeatures()) world.AddFeature(std::move(feature));
}

}  // namespace TarnelServer
