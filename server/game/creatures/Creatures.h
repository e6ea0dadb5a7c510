#pragma once
// Creatures on the 125 ms tick: spawned when the world starts, they stroll around their spawn,
// notice players, chase them, fight, give up and go home, and come back after being killed. Their
// blows land through ICreatureHits, which the fight's rules (the combat slice) implement.

#include "server/game/Feature.h"

#include <cstdint>

namespace TarnelServer {

class TMapWorld;

/// A creature's blow on a player, as the fight's rules take it.
class ICreatureHits {
public:
    virtual ~ICreatureHits() = default;
    virtual void HurtPlayer(TWorld& world, TPlayer& player, uint32_t damage) = 0;
};

/// A creature's death as the slices above the fight hear it (quests count kills): once for each
/// player who hurt it, while its hits are still known.
class ICreatureKills {
public:
    virtual ~ICreatureKills() = default;
    virtual void CreatureKilled(TWorld& world, TPlayer& player, const TCreature& creature) = 0;
};

class TCreatures : public IWorldFeature {
public:
    /// Every map's spawns fill.
    void Start(TWorld& world) override;
    void Tick(TWorld& world) override;
    /// Whoever chases the player goes home.
    void LeftMap(TWorld& world, TPlayer& player) override;

    /// The creature turns on the player (its sound to him, if it has one).
    void StartChase(TWorld& world, TCreature& creature, TPlayer& target);
    /// The creature was killed: it leaves its map and waits for its respawn.
    void Killed(TWorld& world, TMapWorld& map, TCreature& creature);

private:
    void TickCreature(TWorld& world, TMapWorld& map, TCreature& creature);
    bool CreatureStep(TWorld& world, TMapWorld& map, TCreature& creature, int toX, int toY);
    /// One greedy step towards (x, y); false when both ways are blocked.
    bool StepTowards(TWorld& world, TMapWorld& map, TCreature& creature, int x, int y);
    void Wander(TWorld& world, TMapWorld& map, TCreature& creature);
    void Respawn(TWorld& world, TMapWorld& map, TCreature& creature);
};

}  // namespace TarnelServer
