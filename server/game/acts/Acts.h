#pragma once
// What a player does on the spot: emotes (client 33), sitting down and standing up (30), talking
// to creatures (35; one with a role hands the player to the slice that claimed it). The emotes'
// pace is kept per player here.

#include "server/core/RateLimiter.h"
#include "server/game/Feature.h"

#include <cstdint>

namespace TarnelServer {

/// Talking to a creature as the slices above the acts hear it (quests whose goal is a talk), before
/// its role or greeting answers.
class ICreatureTalk {
public:
    virtual ~ICreatureTalk() = default;
    virtual void TalkedTo(TWorld& world, TPlayer& player, const TCreature& creature) = 0;
};

class TActs : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

    void Emote(TWorld& world, TPlayer& player, uint8_t emote);
    void SitOrStand(TWorld& world, TPlayer& player);
    void TalkTo(TWorld& world, TPlayer& player, uint32_t instanceId);

private:
    TPlayerTable<TRateLimit> Emotes;
};

}  // namespace TarnelServer
