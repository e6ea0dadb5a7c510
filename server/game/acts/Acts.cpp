// What a player does on the spot: emotes, sitting down and standing up, talking to creatures.

#include "server/game/acts/Acts.h"

#include "protocol/action_messages.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

/// The emotes the number pad sends; others (level up, 12, among them) are the server's own.
bool IsKeyEmote(uint8_t emote) { return emote <= 9 || emote == 13; }

constexpr int kTalkReach = 5;
constexpr uint8_t kStanding = 0, kSitting = 1;
constexpr TRate kActsRate{2, 1000};  // a ceiling a player's client never reaches

}  // namespace

void TActs::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    using W = TWorld;
    using P = TPlayer;
    using S = TSession;
    table.Add({
        WorldRow<C::SitOrStand>(world, kActsRate,
                                [this](W& w, S&, P& p, const C::SitOrStand&) { SitOrStand(w, p); }),
        WorldRow<C::Emote>(world, kActsRate,
                           [this](W& w, S&, P& p, const C::Emote& m) { Emote(w, p, m.Number); }),
        WorldRow<C::TalkToNPC>(
            world, kActsRate,
            [this](W& w, S&, P& p, const C::TalkToNPC& m) { TalkTo(w, p, m.InstanceId); }),
    });
}

void TActs::Leave(TWorld&, TPlayer& player) { Emotes.Erase(player); }

void TActs::Emote(TWorld& world, TPlayer& player, uint8_t emote) {
    if (!player.Serving()) return world.DropRequest(player);
    // One emote a second.
    TRateLimit& pace = Emotes.Of(player, 1, 1000);
    if (!IsKeyEmote(emote) || !pace.Take(world.Now())) return world.DropRequest(player);
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::Emote{static_cast<uint32_t>(viewer->ObjectNumber(player)), emote});
    Send(player, S::Emote{0, emote});
}

void TActs::SitOrStand(TWorld& world, TPlayer& player) {
    if (!player.Serving()) return world.DropRequest(player);
    // Posture 2 (on a seat) belongs to seats, which stand the player up as well.
    uint8_t posture = player.Character.Posture == kStanding ? kSitting : kStanding;
    player.Character.Posture = posture;
    world.MarkDirty(player);
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::SitOrStand{static_cast<uint32_t>(viewer->ObjectNumber(player)), posture});
    Send(player, S::SitOrStand{0, posture});
}

void TActs::TalkTo(TWorld& world, TPlayer& player, uint32_t instanceId) {
    if (!player.Serving()) return world.DropRequest(player);
    TMapWorld& map = world.MapOf(player);
    // Instance ids count from 1 on each map; anything else names nobody here.
    if (instanceId == 0 || instanceId > map.Creatures.size()) return;
    TCreature& creature = *map.Creatures[instanceId - 1];
    if (!creature.OnMap || Distance(player, creature) > kTalkReach) return;
    world.ForEachFeature<ICreatureTalk>(
        [&](ICreatureTalk& heard) { heard.TalkedTo(world, player, creature); });
    // A creature with a role opens what its slice offers instead of greeting.
    if (creature.Spawn && !creature.Spawn->Role.empty()) {
        if (const TRoleTalk* talk = world.Roles().Find(creature.Spawn->Role))
            (*talk)(world, player, creature);
        return;
    }
    int index = player.IndexOf(&creature);
    if (index < 0 || creature.Kind->Greeting.empty()) return;
    Send(player, S::ObjectSpeaks{static_cast<uint32_t>(index), creature.Kind->Greeting});
}

}  // namespace TarnelServer
