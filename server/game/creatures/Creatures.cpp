// Creatures on the 125 ms tick: spawned at the start, they stroll around their spawn, notice
// players, chase them, fight, give up and go home, and come back after being killed.

#include "server/game/creatures/Creatures.h"

#include "server/game/World.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// An aggressive wanderer notices players within this many tiles.
constexpr int kNoticeRange = 5;
// A chaser gives up on a target farther away than this.
constexpr int kChaseRange = 10;
// A chaser this far from its spawn centre turns home.
constexpr int kLeash = 12;
/// A creature that finds no way home after this many tries is carried back.
constexpr int kStuckSteps = 8;
// Used when a respawn finds no free tile, even at home.
constexpr int64_t kRespawnRetryMs = 1000;

}  // namespace

void TCreatures::Start(TWorld& world) {
    world.ForEachMap([&](TMapWorld& map) {
        // Instance ids count from 1 across all spawns of one map, so they are unique per map only.
        uint32_t instance = 0;
        for (const SpawnDef& spawn : map.Map().Spawns) {
            const CreatureKind* kind = world.CreatureKinds().Find(spawn.Kind);
            for (uint16_t i = 0; i < spawn.Count; ++i) {
                auto creature = std::make_unique<TCreature>();
                creature->Kind = kind;
                // This points into the map's Spawns vector, which must keep its elements in place
                // for as long as the creatures live.
                creature->Spawn = &spawn;
                creature->InstanceId = ++instance;
                TCreature& c = *creature;
                map.Creatures.push_back(std::move(creature));
                // A table without the kind is refused at start-up; such a spawn stays empty here.
                if (kind) Respawn(world, map, c);
            }
        }
    });
}

void TCreatures::Tick(TWorld& world) {
    world.ForEachMap([&](TMapWorld& map) {
        for (auto& creature : map.Creatures)
            if (creature->Kind) TickCreature(world, map, *creature);
    });
}

void TCreatures::Killed(TWorld& world, TMapWorld& map, TCreature& creature) {
    world.Vanish(map, creature);
    creature.Mode = CreatureMode::Dead;
    // The multiplication is done in 64 bits.
    creature.RespawnAt = world.Now() + int64_t{creature.Spawn->RespawnSeconds} * 1000;
}

void TCreatures::TickCreature(TWorld& world, TMapWorld& map, TCreature& c) {
    const SpawnDef& home = *c.Spawn;
    switch (c.Mode) {
        case CreatureMode::Dead:
            if (world.Now() >= c.RespawnAt) Respawn(world, map, c);
            return;
        case CreatureMode::Wander:
            if (c.Kind->Aggressive) {
                TPlayer* nearest = nullptr;
                map.Grid().ForEachNear(c.X, c.Y, kNoticeRange, [&](TWorldObject& o) {
                    if (o.Kind != ObjectKind::Player) return;
                    auto& p = static_cast<TPlayer&>(o);
                    // Ties in distance go to the lower character id, so the choice does not hang
                    // on the grid's order.
                    if (!nearest || Distance(c, p) < Distance(c, *nearest) ||
                        (Distance(c, p) == Distance(c, *nearest) &&
                         p.Character.Id < nearest->Character.Id))
                        nearest = &p;
                });
                if (nearest) StartChase(world, c, *nearest);
            }
            // A creature that just began a chase breaks out to the chase code below in this same
            // tick.
            if (c.Mode == CreatureMode::Wander) {
                if (world.Now() >= c.NextStepAt) Wander(world, map, c);
                return;
            }
            break;
        case CreatureMode::Return:
            if (Distance(c.X, c.Y, home.X, home.Y) <= home.Radius) {
                c.Mode = CreatureMode::Wander;
                c.Stuck = 0;
                return;
            }
            if (world.Now() < c.NextStepAt) return;
            // Failed steps add up over the whole way home, since a successful step does not reset
            // Stuck. The eighth failure carries the creature home.
            if (!StepTowards(world, map, c, home.X, home.Y) && ++c.Stuck >= kStuckSteps) {
                // Walled off from home: it reappears there instead of standing in a corner.
                world.Vanish(map, c);
                c.Mode = CreatureMode::Dead;
                // A respawn time of now makes the next tick's Dead case place it around home.
                c.RespawnAt = world.Now();
                c.Stuck = 0;
            }
            return;
        case CreatureMode::Chase: break;
    }
    TPlayer* target = world.FindCharacter(c.Target);
    // The chase ends when the target is gone, off the map, on another map, out of chase range, or
    // when the creature is past its leash.
    if (!target || !target->OnMap || target->Character.Map != map.Number() ||
        Distance(c, *target) > kChaseRange || Distance(c.X, c.Y, home.X, home.Y) > kLeash) {
        c.Mode = CreatureMode::Return;
        return;
    }
    int dx = target->X - c.X, dy = target->Y - c.Y;
    // Only the four orthogonal neighbours count as adjacent. Diagonal targets are stepped towards.
    if (std::abs(dx) + std::abs(dy) == 1) {
        uint8_t direction = DirectionTowards(dx, dy);
        // The creature turns to face the target without moving.
        if (direction != c.Direction) world.MoveObject(map, c, c.X, c.Y, direction, false);
        if (world.Now() < c.NextAttackAt) return;
        c.NextAttackAt = world.Now() + c.Kind->AttackMs;
        for (TPlayer* viewer : c.Watchers)
            Send(*viewer, S::ObjectAttacks{static_cast<uint32_t>(viewer->IndexOf(&c))});
        uint32_t roll = std::uniform_int_distribution<uint32_t>(c.Kind->MinDamage,
                                                                c.Kind->MaxDamage)(world.Random());
        // A roll of 7 against a guard of 3 deals 4. A roll of 2 still deals 1.
        uint32_t guard = target->Character.Stats[4] / 4u;
        // Without an ICreatureHits feature the swing is shown but does no harm.
        if (auto* hits = world.Feature<ICreatureHits>())
            hits->HurtPlayer(world, *target, roll > guard ? roll - guard : 1);
        return;
    }
    if (world.Now() >= c.NextStepAt) StepTowards(world, map, c, target->X, target->Y);
}

bool TCreatures::StepTowards(TWorld& world, TMapWorld& map, TCreature& c, int x, int y) {
    int dx = x - c.X, dy = y - c.Y;
    int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    // Greedy: the longer axis first, the other when that way is blocked.
    bool xFirst = std::abs(dx) >= std::abs(dy);
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool alongX = (attempt == 0) == xFirst;
        // An axis with no distance to cover is not tried.
        if (alongX ? sx == 0 : sy == 0) continue;
        if (CreatureStep(world, map, c, c.X + (alongX ? sx : 0), c.Y + (alongX ? 0 : sy)))
            return true;
    }
    return false;
}

bool TCreatures::CreatureStep(TWorld& world, TMapWorld& map, TCreature& c, int toX, int toY) {
    if (!map.CreatureMayEnter(toX, toY)) return false;
    world.MoveObject(map, c, toX, toY, DirectionTowards(toX - c.X, toY - c.Y), true);
    // Only a successful step sets the next step time.
    c.NextStepAt = world.Now() + c.Kind->StepMs;
    return true;
}

void TCreatures::Wander(TWorld& world, TMapWorld& map, TCreature& c) {
    const SpawnDef& home = *c.Spawn;
    // Most of the time it stands about; now and then it takes a step somewhere near home.
    c.NextStepAt =
        world.Now() + c.Kind->StepMs +
        std::uniform_int_distribution<int64_t>(0, 3 * int64_t{c.Kind->StepMs})(world.Random());
    // A spawn of radius 0 keeps its creatures standing.
    if (home.Radius == 0) return;
    uint8_t direction =
        static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 4)(world.Random()));
    int x = 0, y = 0;
    Neighbour(c.X, c.Y, direction, x, y);
    // A step that would leave the home radius is skipped until the next try.
    if (Distance(x, y, home.X, home.Y) > home.Radius) return;
    if (CreatureStep(world, map, c, x, y))
        c.NextStepAt = std::max(c.NextStepAt, world.Now() + int64_t{c.Kind->StepMs});
}

void TCreatures::StartChase(TWorld&, TCreature& c, TPlayer& target) {
    c.Mode = CreatureMode::Chase;
    c.Target = target.Character.Id;
    // Stuck is reset here, so a chase's own failures never count towards the carry home.
    c.Stuck = 0;
    if (c.Kind->Sound != 0) Send(target, S::SoundEffect{0, c.Kind->Sound});
}

void TCreatures::LeftMap(TWorld& world, TPlayer& player) {
    // Every map is scanned, since a chaser's map is not recorded with the player.
    world.ForEachMap([&](TMapWorld& map) {
        for (auto& c : map.Creatures)
            if (c->Mode == CreatureMode::Chase && c->Target == player.Character.Id)
                c->Mode = CreatureMode::Return;
    });
}

void TCreatures::Respawn(TWorld& world, TMapWorld& map, TCreature& c) {
    const SpawnDef& home = *c.Spawn;
    int x = home.X, y = home.Y;
    bool found = false;
    // There are up to 20 random tries in the square around home, then home itself. If that is
    // blocked too, the creature stays Dead and tries again after kRespawnRetryMs.
    for (int attempt = 0; attempt < 20 && !found; ++attempt) {
        x = home.X + std::uniform_int_distribution<int>(-home.Radius, home.Radius)(world.Random());
        y = home.Y + std::uniform_int_distribution<int>(-home.Radius, home.Radius)(world.Random());
        found = map.CreatureMayEnter(x, y);
    }
    if (!found) {
        x = home.X;
        y = home.Y;
        if (!map.CreatureMayEnter(x, y)) {
            c.RespawnAt = world.Now() + kRespawnRetryMs;
            return;
        }
    }
    c.X = static_cast<uint16_t>(x);
    c.Y = static_cast<uint16_t>(y);
    c.Direction = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 4)(world.Random()));
    c.HitPoints = c.Kind->HitPoints;
    // The hit list is emptied, so old attackers get no share of the next kill.
    c.Hits.clear();
    c.Mode = CreatureMode::Wander;
    c.Target = 0;
    c.NextStepAt = world.Now() + c.Kind->StepMs;
    // A fresh creature may strike at once.
    c.NextAttackAt = world.Now();
    world.Appear(map, c);
}

}  // namespace TarnelServer
