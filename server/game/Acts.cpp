// What a player does on the spot: emotes, sitting down and standing up, talking to creatures,
// casting.

#include "server/game/World.h"

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

/// The emotes the number pad sends; others (level up, 12, among them) are the server's own.
bool IsKeyEmote(uint8_t emote) { return emote <= 9 || emote == 13; }

constexpr int kTalkReach = 5;
constexpr uint8_t kStanding = 0, kSitting = 1;

}  // namespace

void TWorld::Emote(TPlayer& player, uint8_t emote) {
    if (!player.Serving()) return DropRequest(player);
    if (!IsKeyEmote(emote) || !player.Emotes.Take(NowMs)) return DropRequest(player);
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::Emote{static_cast<uint32_t>(viewer->ObjectNumber(player)), emote});
    Send(player, S::Emote{0, emote});
}

void TWorld::SitOrStand(TPlayer& player) {
    if (!player.Serving()) return DropRequest(player);
    // Posture 2 (on a seat) belongs to seats, which stand the player up as well.
    uint8_t posture = player.Character.Posture == kStanding ? kSitting : kStanding;
    player.Character.Posture = posture;
    MarkDirty(player);
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::SitOrStand{static_cast<uint32_t>(viewer->ObjectNumber(player)), posture});
    Send(player, S::SitOrStand{0, posture});
}

void TWorld::TalkTo(TPlayer& player, uint32_t instanceId) {
    if (!player.Serving()) return DropRequest(player);
    TMapWorld& map = MapOf(player);
    // Instance ids count from 1 on each map; anything else names nobody here.
    if (instanceId == 0 || instanceId > map.Creatures.size()) return;
    TCreature& creature = *map.Creatures[instanceId - 1];
    if (!creature.OnMap || Distance(player, creature) > kTalkReach) return;
    int index = player.IndexOf(&creature);
    if (index < 0 || creature.Kind->Greeting.empty()) return;
    Send(player, S::ObjectSpeaks{static_cast<uint32_t>(index), creature.Kind->Greeting});
}

void TWorld::CastSpell(TPlayer& player, uint8_t spell) {
    if (!player.Serving()) return DropRequest(player);
    bool held = false;
    for (uint8_t slot : player.Character.Spells) held = held || (spell != 0 && slot == spell);
    // Casting has no effect yet; a spell the player does not hold is not even a fair request.
    if (!held) DropRequest(player);
}

}  // namespace TarnelServer
