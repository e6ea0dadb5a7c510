// Fighting, dying, experience and healing. Damage and experience are written down in
// docs/server.md; this is their one implementation.

#include "server/game/combat/Combat.h"

#include "content/Content.h"
#include "content/Experience.h"
#include "protocol/action_messages.h"
#include "rules/CharacterStats.h"
#include "server/core/Characters.h"
#include "server/core/Session.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"
#include "server/game/creatures/Creatures.h"
#include "server/game/experience/Experience.h"
#include "server/game/ground/Ground.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// The shortest gap between two swings by one player; Attack drops a request that comes sooner.
constexpr int64_t kAttackIntervalMs = 450;
// A ranged weapon looks this many tiles ahead along the facing; any other weapon reaches only the
// next tile.
constexpr int kRangedReach = 6;
// How long a dead player waits before Tick brings him back.
constexpr int64_t kDeadMs = 3000;
constexpr uint8_t kDyingEffect = 5;
constexpr uint8_t kLevelUpEmote = 12;
// Points come back only once this long has passed since the player was last hurt.
constexpr int64_t kRestAfterDamageMs = 10000;
// One point comes back per period. Sitting for 10 s of rest at 2000 ms a point regains 5.
constexpr uint32_t kStandingRegenMs = 6000, kSittingRegenMs = 2000;
constexpr int64_t kVitalsReportMs = 5000;
// The ceiling of StatPoints, which is a uint16_t.
constexpr uint16_t kMaxPoints = 0xFFFF;

/// The items a character wears, all fifteen places.
std::vector<int> EquippedItems(const CharacterRecord& c) {
    // Empty slots are skipped, and so is any number Content::Item gives no data for.
    std::vector<int> items;
    for (uint16_t item : c.Equipment)
        if (item != NONE_ITEM && Content::Item(item)) items.push_back(item);
    return items;
}

bool WieldsRanged(const CharacterRecord& c) {
    // A weapon slot Content::Item gives no data for counts as not ranged.
    const Tarn_ItemData* data = Content::Item(c.Equipment[Protocol::kWeaponSlot]);
    return data && data->Category == kCategoryRanged;
}

// A ceiling a player's client never reaches: the attack gap is the finer rule.
constexpr TRate kAttacks{4, 1000};

}  // namespace

void TCombat::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    // The handler ignores the message body. Only the rate ceiling and the gap in Attack limit
    // swings.
    table.Add({
        WorldRow<C::Attack>(
            world, kAttacks,
            [this](TWorld& w, TSession&, TPlayer& p, const C::Attack&) { Attack(w, p); }),
    });
}

void TCombat::Enter(TWorld& world, TPlayer& player) {
    // Starting the clock here means the first TickVitals measures from entry. The first report
    // falls one interval later.
    Vitals& v = Pace[player];
    v.LastVitalsAt = world.Now();
    v.NextVitalsReport = world.Now() + kVitalsReportMs;
}

// A returning player starts again from Enter's fresh values.
void TCombat::Leave(TWorld&, TPlayer& player) { Pace.Erase(player); }

void TCombat::Tick(TWorld& world) {
    for (TPlayer* p : world.Everyone()) {
        // The respawn check comes before TickVitals, so a player respawned in this tick is already
        // alive there.
        if (p->Dead && world.Now() >= Pace[*p].RespawnAt) RespawnPlayer(world, *p);
        TickVitals(world, *p);
    }
}

void TCombat::Attack(TWorld& world, TPlayer& player) {
    // Every refusal goes through DropRequest.
    if (!player.Serving()) return world.DropRequest(player);
    Vitals& v = Pace[player];
    if (player.Sitting() || world.Now() < v.NextAttackAt) return world.DropRequest(player);
    // The gap is taken before looking for a target, so a swing at nothing still uses it, and the
    // viewers still see the swing.
    v.NextAttackAt = world.Now() + kAttackIntervalMs;
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::ObjectAttacks{static_cast<uint32_t>(viewer->IndexOf(&player))});
    TMapWorld& map = world.MapOf(player);
    if (TCreature* target = AttackTarget(map, player))
        HurtCreature(world, map, *target, player, PlayerDamage(world, player));
}

// Walks from the attacker's tile along his facing. The first tile holding an attackable creature
// wins, and leaving the map ends the search. With a bow and open ground, a creature three tiles
// ahead is hit. A wall on tile 2 returns nullptr. A creature is checked before its tile's
// walkability, so one standing on an unwalkable tile can still be hit.
TCreature* TCombat::AttackTarget(TMapWorld& map, TPlayer& attacker) {
    // Radius 0 looks at this tile only. Creatures that are not attackable are passed over, and the
    // first attackable one found is kept.
    auto creatureOn = [&](int x, int y) -> TCreature* {
        TCreature* found = nullptr;
        map.Grid().ForEachNear(x, y, 0, [&](TWorldObject& o) {
            if (found || o.Kind != ObjectKind::Creature) return;
            auto& c = static_cast<TCreature&>(o);
            if (c.Kind->Attackable) found = &c;
        });
        return found;
    };
    int reach = WieldsRanged(attacker.Character) ? kRangedReach : 1;
    int x = attacker.X, y = attacker.Y;
    for (int k = 1; k <= reach; ++k) {
        Neighbour(x, y, attacker.Direction, x, y);
        if (!map.Inside(x, y)) return nullptr;
        if (TCreature* c = creatureOn(x, y)) return c;
        // Arrows fly over open ground only: a wall, water or a closed door stops them.
        if (!map.Map().Content.At(x, y).Walkable) return nullptr;
    }
    return nullptr;
}

uint32_t TCombat::PlayerDamage(TWorld& world, const TPlayer& attacker) {
    const CharacterRecord& c = attacker.Character;
    // For example, level 10, first stat 8 and weapon ordinal 0 give 1 + 5 + 4 + 0 = 10.
    double base =
        1 + c.Level / 2 + c.Stats[0] / 2 + EquipOrdinal(c.Equipment[Protocol::kWeaponSlot]) / 4;
    for (int item : EquippedItems(c))
        for (const Tarn_BuffEffect& e : Content::ItemEffectList(item))
            if (e.Kind == kEffectDamage && std::isfinite(e.Factor) && e.Factor > 0)
                base *= e.Factor;
    double spread = std::uniform_real_distribution<double>(0.75, 1.25)(world.Random());
    // With spread 0.8, 15 becomes 12. The floor is raised to 1, so every blow does at least 1.
    return static_cast<uint32_t>(std::max(1.0, std::floor(base * spread)));
}

void TCombat::HurtCreature(TWorld& world, TMapWorld& map, TCreature& creature, TPlayer& attacker,
                           uint32_t damage) {
    // The hit list records at most the creature's remaining points, while the 27 shows the full
    // blow. A blow of 12 on 5 points records 5 and shows 12.
    uint32_t dealt = std::min<uint32_t>(damage, static_cast<uint32_t>(creature.HitPoints));
    auto hit =
        std::find_if(creature.Hits.begin(), creature.Hits.end(),
                     [&](const TCreature::Hit& h) { return h.Character == attacker.Character.Id; });
    // Each character id has one entry, and its damage adds up over all its blows.
    if (hit == creature.Hits.end())
        creature.Hits.push_back({attacker.Character.Id, dealt});
    else
        hit->Damage += dealt;
    creature.HitPoints -= static_cast<int32_t>(dealt);
    bool alive = creature.HitPoints > 0;
    uint8_t level = HealthLevel(creature.HitPoints, creature.Kind->HitPoints);
    for (TPlayer* viewer : creature.Watchers)
        Send(*viewer, HitPointsMessage(static_cast<uint32_t>(viewer->ObjectNumber(creature)),
                                       static_cast<int32_t>(damage), level, alive));
    // The 27s with alive false go out before the kill.
    if (!alive) return KillCreature(world, map, creature);
    // A creature already chasing keeps its target; any other turns on this attacker.
    if (creature.Mode != CreatureMode::Chase)
        world.Feature<TCreatures>()->StartChase(world, creature, attacker);
}

void TCombat::KillCreature(TWorld& world, TMapWorld& map, TCreature& creature) {
    // The killing 27 went out just before: the client removes the creature now and lets it fade.
    world.Feature<TCreatures>()->Killed(world, map, creature);
    uint64_t total = 0;
    // Each hitter's share is Experience times his damage over the total, rounded down. With
    // Experience 100 and hits of 30 and 10, the shares are 75 and 25. A hitter no longer found
    // gets nothing, and his part goes to no one.
    for (const auto& h : creature.Hits) total += h.Damage;
    if (total > 0)
        for (const auto& h : creature.Hits)
            if (TPlayer* p = world.FindCharacter(h.Character))
                GrantExperience(
                    world, *p,
                    static_cast<uint32_t>(uint64_t{creature.Kind->Experience} * h.Damage / total));
    if (auto* ground = world.Feature<TGround>()) ground->DropLoot(world, map, creature);
    // Listeners hear once per hitter still found. This runs before the hits are cleared, so they
    // can still read them.
    world.ForEachFeature<ICreatureKills>([&](ICreatureKills& kills) {
        for (const auto& h : creature.Hits)
            if (TPlayer* p = world.FindCharacter(h.Character))
                kills.CreatureKilled(world, *p, creature);
    });
    creature.Hits.clear();
}

void TCombat::GrantExperience(TWorld& world, TPlayer& player, uint32_t amount) {
    // Zero sends nothing and records nothing.
    if (amount == 0) return;
    CharacterRecord& c = player.Character;
    c.Experience = static_cast<uint32_t>(
        std::min<uint64_t>(Content::kMaxExperience, uint64_t{c.Experience} + amount));
    // One 28 carries at most 24 bits: a larger grant goes in parts, so the client's sum is exact.
    for (uint32_t left = amount; left > 0;) {
        // A grant of twice kMaxAmount plus 1 goes as two full parts and a part of 1.
        const uint32_t part = std::min(left, S::ExperienceGained::kMaxAmount);
        Send(player, S::ExperienceGained{part});
        left -= part;
    }
    // Every grant so far is a kill's share.
    if (auto* figures = world.Feature<TExperience>()) figures->Record(world, player, amount);
    // One grant can pass several levels. Each loop raises one level and checks the next threshold.
    while (c.Level < Content::kMaxLevel && c.Experience >= Content::ExperienceForLevel(c.Level + 1))
        LevelUp(player);
    world.MarkDirty(player);
    world.ForEachFeature<IExperienceShares>(
        [&](IExperienceShares& shares) { shares.ExperienceGranted(world, player, amount); });
}

void TCombat::LevelUp(TPlayer& player) {
    CharacterRecord& c = player.Character;
    ++c.Level;
    c.StatPoints =
        static_cast<uint16_t>(std::min(kMaxPoints + 0, c.StatPoints + Rules::kStatPointsPerLevel));
    // The maxima are derived before the refill, so the refill uses the new level's values.
    DeriveMaxima(c);
    c.HitPoints = c.MaxHitPoints;
    c.SecondPoints = c.MaxSecondPoints;
    // The emote tells every client in view, and the player's own client counts the level by it.
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::Emote{static_cast<uint32_t>(viewer->ObjectNumber(player)), kLevelUpEmote});
    // Object 0 is the player himself here, as in the other messages sent to him alone.
    Send(player, S::Emote{0, kLevelUpEmote});
    Send(player, OwnStatusOf(c));
}

void TCombat::HurtPlayer(TWorld& world, TPlayer& player, uint32_t damage) {
    CharacterRecord& c = player.Character;
    // This resets the resting clock: TickVitals regains nothing for kRestAfterDamageMs.
    Pace[player].LastDamagedAt = world.Now();
    // Points stop at 0 instead of wrapping. Viewers and the player still see the full damage.
    c.HitPoints = static_cast<uint16_t>(damage >= c.HitPoints ? 0 : c.HitPoints - damage);
    bool alive = c.HitPoints > 0;
    uint8_t level = HealthLevel(c.HitPoints, c.MaxHitPoints);
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, HitPointsMessage(static_cast<uint32_t>(viewer->ObjectNumber(player)),
                                       static_cast<int32_t>(damage), level, alive));
    Send(player, HitPointsMessage(0, static_cast<int32_t>(damage), level, alive));
    world.MarkDirty(player);
    // Death follows the 27s, so clients see the last blow first.
    if (!alive) KillPlayer(world, player);
}

uint32_t TCombat::HealPlayer(TWorld& world, TPlayer& player, uint32_t amount) {
    CharacterRecord& c = player.Character;
    const auto healed =
        std::min<uint32_t>(amount, c.MaxHitPoints > c.HitPoints ? c.MaxHitPoints - c.HitPoints : 0);
    c.HitPoints = static_cast<uint16_t>(c.HitPoints + healed);
    const uint8_t level = HealthLevel(c.HitPoints, c.MaxHitPoints);
    // A negative change in the 27 is a gain. The messages go out even when nothing was healed.
    const int32_t change = -static_cast<int32_t>(healed);
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, HitPointsMessage(static_cast<uint32_t>(viewer->ObjectNumber(player)), change,
                                       level, true));
    Send(player, HitPointsMessage(0, change, level, true));
    if (healed > 0) world.MarkDirty(player);
    return healed;
}

void TCombat::KillPlayer(TWorld& world, TPlayer& player) {
    TMapWorld& map = world.MapOf(player);
    // The dying effect goes to the viewers before Vanish takes the player off the map.
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::SpellEffect{static_cast<uint32_t>(viewer->ObjectNumber(player)),
                                     kDyingEffect, false});
    world.Vanish(map, player);
    player.Dead = true;
    // Tick compares against this time to respawn him.
    Pace[player].RespawnAt = world.Now() + kDeadMs;
    player.Character.Posture = 0;
    world.TellLeftMap(player);
}

void TCombat::RespawnPlayer(TWorld& world, TPlayer& player) {
    CharacterRecord& c = player.Character;
    player.Dead = false;
    RespawnPoint r = world.MapOf(player).Map().RespawnFor();
    // The second-bar gain is taken before the refill, because the message carries the difference.
    int32_t restored = c.MaxSecondPoints - c.SecondPoints;
    c.HitPoints = c.MaxHitPoints;
    c.SecondPoints = c.MaxSecondPoints;
    // This puts the last damage far enough back that resting holds at once.
    Pace[player].LastDamagedAt = -kRestAfterDamageMs;
    world.MarkDirty(player);
    // On another map the heal is left to placing via HealOnPlacing, and the messages below are not
    // sent.
    if (r.Map != c.Map) {
        player.HealOnPlacing = true;
        world.BeginMapChange(player, r.Map, r.X, r.Y, r.Direction);
        return;
    }
    int x = r.X, y = r.Y;
    // PlaceArriving works on copies of the respawn point, and the player's place is then taken
    // from them.
    world.PlaceArriving(world.MapOf(player), x, y);
    player.X = static_cast<uint16_t>(x);
    player.Y = static_cast<uint16_t>(y);
    player.Direction = r.Direction;
    player.SyncCharacter();
    Send(player, S::PlayerPlaced{c.Map, player.X, player.Y, player.Direction});
    Send(player, S::MapComplete{});
    // The negative change reports the whole bar as regained.
    Send(player, HitPointsMessage(0, -int32_t{c.MaxHitPoints}, 15, true));
    Send(player, SecondBarMessage(0, -restored));
    player.Await = Awaiting::Arrival;
}

void TCombat::TickVitals(TWorld& world, TPlayer& player) {
    const int64_t now = world.Now();
    Vitals& v = Pace[player];
    // The clock moves on even off the map or dead, so that time is never credited later.
    int64_t elapsed = now - v.LastVitalsAt;
    v.LastVitalsAt = now;
    if (!player.OnMap || player.Dead) return;
    CharacterRecord& c = player.Character;
    bool resting = now - v.LastDamagedAt >= kRestAfterDamageMs;
    uint32_t period = player.Sitting() ? kSittingRegenMs : kStandingRegenMs;
    auto regain = [&](uint16_t& points, uint16_t maximum, uint32_t& credit, uint32_t& gained) {
        // Credit is dropped while not resting or when full, so no banked time heals in a burst.
        // The credit and counters are shared with the report step below.
        if (!resting || points >= maximum) {
            credit = 0;
            return;
        }
        credit += static_cast<uint32_t>(elapsed);
        // Sitting with 1500 ms of credit and 3000 ms elapsed gives 4500 ms: two points regained,
        // 500 ms kept.
        while (credit >= period && points < maximum) {
            ++points;
            ++gained;
            credit -= period;
        }
    };
    regain(c.HitPoints, c.MaxHitPoints, v.HitPointCreditMs, v.HealedSinceReport);
    regain(c.SecondPoints, c.MaxSecondPoints, v.SecondPointCreditMs, v.RestoredSinceReport);
    // Gains are batched. Clients hear one 27 and one second-bar message per interval at most.
    if (now < v.NextVitalsReport) return;
    v.NextVitalsReport = now + kVitalsReportMs;
    if (v.HealedSinceReport > 0)
        Send(player, HitPointsMessage(0, -static_cast<int32_t>(v.HealedSinceReport),
                                      HealthLevel(c.HitPoints, c.MaxHitPoints), true));
    if (v.RestoredSinceReport > 0)
        Send(player, SecondBarMessage(0, -static_cast<int32_t>(v.RestoredSinceReport)));
    // The record is marked dirty only when something was regained in the interval.
    if (v.HealedSinceReport + v.RestoredSinceReport > 0) world.MarkDirty(player);
    v.HealedSinceReport = v.RestoredSinceReport = 0;
}

}  // namespace TarnelServer
