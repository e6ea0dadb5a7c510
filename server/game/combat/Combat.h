#pragma once
// Fighting (client 28), damage, dying and coming back, experience and level ups, and healing on
// the tick. The attack gap and the vitals are kept per player here. Experience of any source goes
// through GrantExperience.

#include "server/game/Feature.h"
#include "server/game/creatures/Creatures.h"

#include <cstdint>

namespace TarnelServer {

class TMapWorld;

/// Experience granted to a player, as the slices that take a share of it hear it (a summoned pet).
class IExperienceShares {
public:
    virtual ~IExperienceShares() = default;
    virtual void ExperienceGranted(TWorld& world, TPlayer& player, uint32_t amount) = 0;
};

class TCombat : public IWorldFeature, public ICreatureHits {
public:
    /// A player's pace of fighting and healing.
    struct Vitals {
        int64_t NextAttackAt = 0;
        int64_t RespawnAt = 0;
        int64_t LastDamagedAt = -1000000;
        int64_t LastVitalsAt = 0;
        uint32_t HitPointCreditMs = 0, SecondPointCreditMs = 0;
        uint32_t HealedSinceReport = 0, RestoredSinceReport = 0;
        int64_t NextVitalsReport = 0;
    };

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    /// Respawns of the dead whose time is up, then healing.
    void Tick(TWorld& world) override;
    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;

    void Attack(TWorld& world, TPlayer& player);
    void HurtPlayer(TWorld& world, TPlayer& player, uint32_t damage) override;
    /// Grants experience through the one path every source uses (kills now, skills later):
    /// message 28, then the level ups it reaches; every IExperienceShares hears it.
    void GrantExperience(TWorld& world, TPlayer& player, uint32_t amount);
    TCombat::Vitals& VitalsOf(const TPlayer& player) { return Pace[player]; }
    /// The one damage path of a player's harm (blows and spells): 27 to the creature's viewers,
    /// its attacker's share of the experience, the kill, or the chase.
    void HurtCreature(TWorld& world, TMapWorld& map, TCreature& creature, TPlayer& attacker,
                      uint32_t damage);
    /// Heals up to the maximum with 27 to the player and his viewers; what was healed.
    uint32_t HealPlayer(TWorld& world, TPlayer& player, uint32_t amount);

private:
    TCreature* AttackTarget(TMapWorld& map, TPlayer& attacker);
    uint32_t PlayerDamage(TWorld& world, const TPlayer& attacker);
    void KillCreature(TWorld& world, TMapWorld& map, TCreature& creature);
    void KillPlayer(TWorld& world, TPlayer& player);
    void RespawnPlayer(TWorld& world, TPlayer& player);
    void LevelUp(TPlayer& player);
    void TickVitals(TWorld& world, TPlayer& player);

    TPlayerTable<Vitals> Pace;
};

}  // namespace TarnelServer
