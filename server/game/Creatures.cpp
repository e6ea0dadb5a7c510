// Creatures on the 125 ms tick: they stroll around their spawn, notice players, chase them,
// fight, give up and go home, and come back after being killed.

#include "server/game/World.h"

#include <algorithm>
#include <cstdlib>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// Aggressive creatures notice players within 5, drop a chase when the target is beyond 10, and
// give up once they stand more than 12 from their spawn centre.
constexpr int kNoticeRange = 5;
constexpr int kChaseRange = 10;
constexpr int kLeash = 12;
/// A creature that finds no way home after this many tries is carried back.
constexpr int kStuckSteps = 8;
// The wait before Respawn tries again when neither a random tile nor the spawn centre is free.
constexpr int64_t kRespawnRetryMs = 1000;

}  // namespace

// Creatures without a Kind are skipped.
void TWorld::TickCreatures(TMapWorld& map) {
    for (auto& creature : map.Creatures)
        if (creature->Kind) TickCreature(map, *creature);
}

// A state machine: Dead waits for RespawnAt, Return walks home, Wander strolls, and a Wander that
// starts a chase breaks out of the switch into the chase code in the same tick.
void TWorld::TickCreature(TMapWorld& map, TCreature& c) {
    const SpawnDef& home = *c.Spawn;
    switch (c.Mode) {
        case CreatureMode::Dead:
            if (NowMs >= c.RespawnAt) Respawn(map, c);
            return;
        case CreatureMode::Wander:
            if (c.Kind->Aggressive) {
                TPlayer* nearest = nullptr;
                // Picks the nearest player and breaks ties by the lower character Id, so the
                // choice does not depend on the grid's visiting order.
                map.Grid().ForEachNear(c.X, c.Y, kNoticeRange, [&](TWorldObject& o) {
                    if (o.Kind != ObjectKind::Player) return;
                    auto& p = static_cast<TPlayer&>(o);
                    if (!nearest || Distance(c, p) < Distance(c, *nearest) ||
                        (Distance(c, p) == Distance(c, *nearest) &&
                         p.Character.Id < nearest->Character.Id))
                        nearest = &p;
                });
                if (nearest) StartChase(c, *nearest);
            }
            if (c.Mode == CreatureMode::Wander) {
                if (NowMs >= c.NextStepAt) Wander(map, c);
                return;
            }
            break;
        case CreatureMode::Return:
            // On reaching the spawn radius it only switches back to Wander and takes no step this
            // tick.
            if (Distance(c.X, c.Y, home.X, home.Y) <= home.Radius) {
                c.Mode = CreatureMode::Wander;
                c.Stuck = 0;
                return;
            }
            if (NowMs < c.NextStepAt) return;
            // Stuck counts failed tries over the whole way home and is reset only on arrival or
            // here, so eight blocked ticks in all send the creature back.
            if (!StepTowards(map, c, home.X, home.Y) && ++c.Stuck >= kStuckSteps) {
                // Walled off from home: it reappears there instead of standing in a corner.
                Vanish(map, c);
                c.Mode = CreatureMode::Dead;
                // RespawnAt is now, so the Dead case respawns it on the next tick.
                c.RespawnAt = NowMs;
                c.Stuck = 0;
            }
            return;
        case CreatureMode::Chase: break;
    }
    // A target that is gone, off its map, on another map or out of chase range, or a creature past
    // its leash, ends the chase.
    TPlayer* target = FindCharacter(c.Target);
    if (!target || !target->OnMap || target->Character.Map != map.Number() ||
        Distance(c, *target) > kChaseRange || Distance(c.X, c.Y, home.X, home.Y) > kLeash) {
        c.Mode = CreatureMode::Return;
        return;
    }
    int dx = target->X - c.X, dy = target->Y - c.Y;
    // Attacks only from an orthogonally adjacent tile; a diagonal neighbour gives a sum of 2, so
    // the creature steps instead.
    if (std::abs(dx) + std::abs(dy) == 1) {
        uint8_t direction = DirectionTowards(dx, dy);
        // Turning to face the target happens even while the next attack is still waiting.
        if (direction != c.Direction) MoveObject(map, c, c.X, c.Y, direction, false);
        if (NowMs < c.NextAttackAt) return;
        c.NextAttackAt = NowMs + c.Kind->AttackMs;
        for (TPlayer* viewer : c.Watchers)
            Send(*viewer, S::ObjectAttacks{static_cast<uint32_t>(viewer->IndexOf(&c))});
        uint32_t roll =
            std::uniform_int_distribution<uint32_t>(c.Kind->MinDamage, c.Kind->MaxDamage)(Random);
        uint32_t guard = target->Character.Stats[4] / 4u;
        // Roll is uniform over MinDamage..MaxDamage, inclusive, less a quarter of Stats[4], and
        // never below 1; e.g. roll 10 with Stats[4] 12 deals 7, and roll 3 with it deals 1.
        HurtPlayer(*target, roll > guard ? roll - guard : 1);
        return;
    }
    // A failed step is simply retried on a later tick, since NextStepAt is left unchanged.
    if (NowMs >= c.NextStepAt) StepTowards(map, c, target->X, target->Y);
}

// Tries the longer axis first (X on ties), then the other; e.g. dx 3, dy -1 tries (x+1, y), then
// (x, y-1). Returns false when both are blocked or the creature already stands on the target tile.
bool TWorld::StepTowards(TMapWorld& map, TCreature& c, int x, int y) {
    int dx = x - c.X, dy = y - c.Y;
    int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    // Greedy: the longer axis first, the other when that way is blocked.
    bool xFirst = std::abs(dx) >= std::abs(dy);
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool alongX = (attempt == 0) == xFirst;
        if (alongX ? sx == 0 : sy == 0) continue;
        if (CreatureStep(map, c, c.X + (alongX ? sx : 0), c.Y + (alongX ? 0 : sy))) return true;
    }
    return false;
}

bool TWorld::CreatureStep(TMapWorld& map, TCreature& c, int toX, int toY) {
    if (!map.CreatureMayEnter(toX, toY)) return false;
    // NextStepAt advances only on a successful step, so a blocked creature may try again on the
    // next tick.
    MoveObject(map, c, toX, toY, DirectionTowards(toX - c.X, toY - c.Y), true);
    c.NextStepAt = NowMs + c.Kind->StepMs;
    return true;
}

// The wait is StepMs plus a random 0..3 StepMs, e.g. 500..2000 ms for StepMs 500; it is set before
// the radius check, so a creature with radius 0 only waits.
void TWorld::Wander(TMapWorld& map, TCreature& c) {
    const SpawnDef& home = *c.Spawn;
    // Most of the time it stands about; now and then it takes a step somewhere near home.
    c.NextStepAt = NowMs + c.Kind->StepMs +
                   std::uniform_int_distribution<int64_t>(0, 3 * int64_t{c.Kind->StepMs})(Random);
    if (home.Radius == 0) return;
    uint8_t direction = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 4)(Random));
    int x = 0, y = 0;
    Neighbour(c.X, c.Y, direction, x, y);
    // A tile outside the spawn radius is not taken, and the wait already set still applies.
    if (Distance(x, y, home.X, home.Y) > home.Radius) return;
    // CreatureStep sets NextStepAt to one StepMs from now, so the random wait applies only when
    // the creature stays put.
    if (CreatureStep(map, c, x, y))
        c.NextStepAt = std::max(c.NextStepAt, NowMs + int64_t{c.Kind->StepMs});
}

void TWorld::StartChase(TCreature& c, TPlayer& target) {
    c.Mode = CreatureMode::Chase;
    c.Target = target.Character.Id;
    c.Stuck = 0;
    // The sound goes only to the target, not to the other watchers.
    if (c.Kind->Sound != 0) Send(target, S::SoundEffect{0, c.Kind->Sound});
}

// Every creature on every map that chases this player turns for home.
void TWorld::CallOffChasers(const TPlayer& player) {
    for (auto& [number, map] : MapWorlds)
        for (auto& c : map->Creatures)
            if (c->Mode == CreatureMode::Chase && c->Target == player.Character.Id)
                c->Mode = CreatureMode::Return;
}

void TWorld::Respawn(TMapWorld& map, TCreature& c) {
    const SpawnDef& home = *c.Spawn;
    int x = home.X, y = home.Y;
    bool found = false;
    // Up to 20 random tiles in the square of side 2 * Radius + 1 around the spawn centre, then the
    // centre itself.
    for (int attempt = 0; attempt < 20 && !found; ++attempt) {
        x = home.X + std::uniform_int_distribution<int>(-home.Radius, home.Radius)(Random);
        y = home.Y + std::uniform_int_distribution<int>(-home.Radius, home.Radius)(Random);
        found = map.CreatureMayEnter(x, y);
    }
    if (!found) {
        x = home.X;
        y = home.Y;
        if (!map.CreatureMayEnter(x, y)) {
            // It stays Dead and tries again after kRespawnRetryMs.
            c.RespawnAt = NowMs + kRespawnRetryMs;
            return;
        }
    }
    c.X = static_cast<uint16_t>(x);
    c.Y = static_cast<uint16_t>(y);
    c.Direction = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 4)(Random));
    c.HitPoints = c.Kind->HitPoints;
    // Full hit points and cleared Hits: nothing from the previous life carries over.
    c.Hits.clear();
    c.Mode = CreatureMode::Wander;
    c.Target = 0;
    c.NextStepAt = NowMs + c.Kind->StepMs;
    // It may attack as soon as it is next adjacent to a target.
    c.NextAttackAt = NowMs;
    // Appear comes last, after position, direction and state are set.
    Appear(map, c);
}

}  // namespace TarnelServer
