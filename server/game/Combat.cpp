// Fighting, dying, experience and healing. Damage and experience are written down in
// docs/server.md; this is their one implementation.

#include "server/game/World.h"

#include "content/Content.h"
#include "content/Experience.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// Attack sets NextAttackAt to now plus this interval, and an earlier request is dropped.
constexpr int64_t kAttackIntervalMs = 450;
// A ranged weapon reaches up to this many tiles; otherwise only the adjacent tile is reached.
constexpr int kRangedReach = 6;
constexpr int64_t kDeadMs = 3000;
constexpr uint8_t kDyingEffect = 5;
constexpr uint8_t kLevelUpEmote = 12;
// Regeneration runs only once this long has passed since the last damage.
constexpr int64_t kRestAfterDamageMs = 10000;
// One point is regained per period: every 6 s standing, every 2 s sitting.
constexpr uint32_t kStandingRegenMs = 6000, kSittingRegenMs = 2000;
// Regained points are gathered and sent to the client at most once per this period.
constexpr int64_t kVitalsReportMs = 5000;
constexpr uint16_t kMaxPoints = 0xFFFF;
/// What a level adds to the maxima.
constexpr int kHitPointsPerLevel = 10, kSecondPointsPerLevel = 3, kStatPointsPerLevel = 3;

/// The health bar's level for the points left: 0..15.

/// The items a character wears, all fifteen places.
std::vector<int> EquippedItems(const CharacterRecord& c) {
    // Empty slots and item numbers that Content::Item does not know are skipped.
    std::vector<int> items;
    for (uint16_t item : c.Equipment)
        if (item != NONE_ITEM && Content::Item(item)) items.push_back(item);
    return items;
}

bool WieldsRanged(const CharacterRecord& c) {
    // An empty or unknown weapon slot yields no data and so counts as not ranged.
    const Tarn_ItemData* data = Content::Item(c.Equipment[Protocol::kWeaponSlot]);
    return data && data->Category == kCategoryRanged;
}

}  // namespace

// For example, 37 of 120 points gives 37 * 15 / 120 = 4. Points above the maximum are held at 15,
// and no points or no maximum gives 0.
uint8_t HealthLevel(int64_t points, int64_t maximum) {
    if (maximum <= 0 || points <= 0) return 0;
    return static_cast<uint8_t>(std::min<int64_t>(15, points * 15 / maximum));
}

// A positive change is damage and a negative one is healing, as TickVitals and RespawnPlayer send
// it. The sign goes into Negative and the size into Amount, and a dead object gets level -1.
S::HitPointsChanged HitPointsMessage(uint32_t object, int32_t change, uint8_t level, bool alive) {
    S::HitPointsChanged m;
    m.Object = object;
    m.Negative = change < 0;
    m.Amount = static_cast<uint32_t>(std::abs(change));
    m.HealthLevel = alive ? static_cast<int8_t>(level) : int8_t{-1};
    return m;
}

S::SecondBarChanged SecondBarMessage(uint32_t object, int32_t change) {
    S::SecondBarChanged m;
    m.Object = object;
    m.Negative = change < 0;
    m.Amount = static_cast<uint32_t>(std::abs(change));
    return m;
}

void TWorld::Attack(TPlayer& player) {
    if (!player.Serving()) return DropRequest(player);
    if (player.Sitting() || NowMs < player.NextAttackAt) return DropRequest(player);
    // The timer is set before any target is sought, so a swing at nothing also costs the full
    // interval.
    player.NextAttackAt = NowMs + kAttackIntervalMs;
    // Watchers see the swing whether or not a creature is hit.
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::ObjectAttacks{static_cast<uint32_t>(viewer->IndexOf(&player))});
    TMapWorld& map = MapOf(player);
    if (TCreature* target = AttackTarget(map, player))
        HurtCreature(map, *target, player, PlayerDamage(player));
}

// Steps from the attacker's tile in the facing direction up to the reach. It returns the first
// attackable creature it meets and stops at the map edge or an unwalkable tile.
TCreature* TWorld::AttackTarget(TMapWorld& map, TPlayer& attacker) {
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
        // The creature check comes before the walkability check, so a creature on the blocking
        // tile itself is still hit.
        if (TCreature* c = creatureOn(x, y)) return c;
        // Arrows fly over open ground only: a wall, water or a closed door stops them.
        if (!map.Map().Content.At(x, y).Walkable) return nullptr;
    }
    return nullptr;
}

uint32_t TWorld::PlayerDamage(const TPlayer& attacker) {
    const CharacterRecord& c = attacker.Character;
    // For example, level 10, first stat 8 and weapon ordinal 4 give 1 + 5 + 4 + 1 = 11 before item
    // factors.
    double base =
        1 + c.Level / 2 + c.Stats[0] / 2 + EquipOrdinal(c.Equipment[Protocol::kWeaponSlot]) / 4;
    for (int item : EquippedItems(c))
        for (const Tarn_BuffEffect& e : Content::ItemEffectList(item))
            if (e.Kind == kEffectDamage && std::isfinite(e.Factor) && e.Factor > 0)
                base *= e.Factor;
    // The spread scales the base by 0.75 to 1.25, so 11 becomes 8 to 13 after flooring; at least 1
    // is always dealt.
    double spread = std::uniform_real_distribution<double>(0.75, 1.25)(Random);
    return static_cast<uint32_t>(std::max(1.0, std::floor(base * spread)));
}

void TWorld::HurtCreature(TMapWorld& map, TCreature& creature, TPlayer& attacker, uint32_t damage) {
    // The recorded share is capped at the hit points left, so the Hits entries add up to what the
    // creature actually lost.
    uint32_t dealt = std::min<uint32_t>(damage, static_cast<uint32_t>(creature.HitPoints));
    auto hit =
        std::find_if(creature.Hits.begin(), creature.Hits.end(),
                     [&](const TCreature::Hit& h) { return h.Character == attacker.Character.Id; });
    // Each character has at most one entry, and repeated blows add to it.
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
    if (!alive) return KillCreature(map, creature);
    // A creature already chasing keeps its current target.
    if (creature.Mode != CreatureMode::Chase) StartChase(creature, attacker);
}

void TWorld::KillCreature(TMapWorld& map, TCreature& creature) {
    // The killing 27 went out just before: the client removes the creature now and lets it fade.
    Vanish(map, creature);
    creature.Mode = CreatureMode::Dead;
    creature.RespawnAt = NowMs + int64_t{creature.Spawn->RespawnSeconds} * 1000;
    // Experience is split in proportion to damage dealt. For example, 100 experience with hits of
    // 30 and 10 gives 75 and 25, rounded down.
    uint64_t total = 0;
    for (const auto& h : creature.Hits) total += h.Damage;
    // The total > 0 test avoids a division by zero. A hitter who is no longer found as a player
    // gets nothing.
    if (total > 0)
        for (const auto& h : creature.Hits)
            if (TPlayer* p = FindCharacter(h.Character))
                GrantExperience(*p, static_cast<uint32_t>(uint64_t{creature.Kind->Experience} *
                                                          h.Damage / total));
    DropLoot(map, creature);
    // The list is cleared after the loot drops, so the creature's next life starts without
    // hitters.
    creature.Hits.clear();
}

void TWorld::GrantExperience(TPlayer& player, uint32_t amount) {
    if (amount == 0) return;
    CharacterRecord& c = player.Character;
    // The sum is taken in 64 bits before the cap, so it cannot wrap around.
    c.Experience = static_cast<uint32_t>(
        std::min<uint64_t>(Content::kMaxExperience, uint64_t{c.Experience} + amount));
    Send(player, S::ExperienceGained{amount});
    // One large grant can raise several levels at once.
    while (c.Level < Content::kMaxLevel && c.Experience >= Content::ExperienceForLevel(c.Level + 1))
        LevelUp(player);
    MarkDirty(player);
}

void TWorld::LevelUp(TPlayer& player) {
    CharacterRecord& c = player.Character;
    ++c.Level;
    // Adding 0 makes kMaxPoints an int, so std::min compares two ints; each maximum is held at
    // 0xFFFF.
    c.StatPoints =
        static_cast<uint16_t>(std::min(kMaxPoints + 0, c.StatPoints + kStatPointsPerLevel));
    c.MaxHitPoints =
        static_cast<uint16_t>(std::min(kMaxPoints + 0, c.MaxHitPoints + kHitPointsPerLevel));
    c.MaxSecondPoints =
        static_cast<uint16_t>(std::min(kMaxPoints + 0, c.MaxSecondPoints + kSecondPointsPerLevel));
    // A new level refills both bars.
    c.HitPoints = c.MaxHitPoints;
    c.SecondPoints = c.MaxSecondPoints;
    // The emote tells every client in view, and the player's own client counts the level by it.
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::Emote{static_cast<uint32_t>(viewer->ObjectNumber(player)), kLevelUpEmote});
    Send(player, S::Emote{0, kLevelUpEmote});
    Send(player, S::OwnStatusValues{c.MaxWeight, c.MaxHitPoints, c.HitPoints, c.MaxSecondPoints,
                                    c.SecondPoints});
}

void TWorld::HurtPlayer(TPlayer& player, uint32_t damage) {
    CharacterRecord& c = player.Character;
    // Any hit, even one of zero damage, restarts the rest delay that TickVitals waits for before
    // healing.
    player.LastDamagedAt = NowMs;
    // Damage at or above the points left sets them to 0 rather than wrapping.
    c.HitPoints = static_cast<uint16_t>(damage >= c.HitPoints ? 0 : c.HitPoints - damage);
    bool alive = c.HitPoints > 0;
    uint8_t level = HealthLevel(c.HitPoints, c.MaxHitPoints);
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, HitPointsMessage(static_cast<uint32_t>(viewer->ObjectNumber(player)),
                                       static_cast<int32_t>(damage), level, alive));
    Send(player, HitPointsMessage(0, static_cast<int32_t>(damage), level, alive));
    MarkDirty(player);
    if (!alive) KillPlayer(player);
}

void TWorld::KillPlayer(TPlayer& player) {
    TMapWorld& map = MapOf(player);
    // The dying effect goes out before Vanish, while watchers still number the player among their
    // objects.
    for (TPlayer* viewer : player.Watchers)
        Send(*viewer, S::SpellEffect{static_cast<uint32_t>(viewer->ObjectNumber(player)),
                                     kDyingEffect, false});
    Vanish(map, player);
    player.Dead = true;
    player.RespawnAt = NowMs + kDeadMs;
    // A dead player is set back to standing.
    player.Character.Posture = 0;
    CallOffChasers(player);
}

void TWorld::RespawnPlayer(TPlayer& player) {
    CharacterRecord& c = player.Character;
    player.Dead = false;
    RespawnPoint r = MapOf(player).Map().RespawnFor();
    // The gap is measured before the refill so the client can be told how much the second bar
    // rose.
    int32_t restored = c.MaxSecondPoints - c.SecondPoints;
    c.HitPoints = c.MaxHitPoints;
    c.SecondPoints = c.MaxSecondPoints;
    // Setting the time 10 s in the past makes the player count as resting at once, so regeneration
    // is not held back.
    player.LastDamagedAt = -kRestAfterDamageMs;
    MarkDirty(player);
    if (r.Map != c.Map) {
        // On another map the healing messages wait until the player is placed there, flagged by
        // HealOnPlacing.
        player.HealOnPlacing = true;
        BeginMapChange(player, r.Map, r.X, r.Y, r.Direction);
        return;
    }
    int x = r.X, y = r.Y;
    PlaceArriving(MapOf(player), x, y);
    player.X = static_cast<uint16_t>(x);
    player.Y = static_cast<uint16_t>(y);
    player.Direction = r.Direction;
    SyncCharacter(player);
    Send(player, S::PlayerPlaced{c.Map, player.X, player.Y, player.Direction});
    Send(player, S::MapComplete{});
    // A negative change means healing: the full maximum is reported back at level 15.
    Send(player, HitPointsMessage(0, -int32_t{c.MaxHitPoints}, 15, true));
    Send(player, SecondBarMessage(0, -restored));
    player.Await = Awaiting::Arrival;
}

void TWorld::TickVitals(TPlayer& player) {
    // LastVitalsAt advances even while the player is off the map or dead, so that time is never
    // credited later.
    int64_t elapsed = NowMs - player.LastVitalsAt;
    player.LastVitalsAt = NowMs;
    if (!player.OnMap || player.Dead) return;
    CharacterRecord& c = player.Character;
    bool resting = NowMs - player.LastDamagedAt >= kRestAfterDamageMs;
    uint32_t period = player.Sitting() ? kSittingRegenMs : kStandingRegenMs;
    auto regain = [&](uint16_t& points, uint16_t maximum, uint32_t& credit, uint32_t& gained) {
        // When the player is not resting or is already full, the credit is dropped rather than
        // saved up.
        if (!resting || points >= maximum) {
            credit = 0;
            return;
        }
        credit += static_cast<uint32_t>(elapsed);
        // For example, while sitting with 125 ms ticks, 16 ticks collect 2000 ms and yield one
        // point.
        while (credit >= period && points < maximum) {
            ++points;
            ++gained;
            credit -= period;
        }
    };
    regain(c.HitPoints, c.MaxHitPoints, player.HitPointCreditMs, player.HealedSinceReport);
    regain(c.SecondPoints, c.MaxSecondPoints, player.SecondPointCreditMs,
           player.RestoredSinceReport);
    // Points regained between reports are sent together, then both counters restart.
    if (NowMs < player.NextVitalsReport) return;
    player.NextVitalsReport = NowMs + kVitalsReportMs;
    if (player.HealedSinceReport > 0)
        Send(player, HitPointsMessage(0, -static_cast<int32_t>(player.HealedSinceReport),
                                      HealthLevel(c.HitPoints, c.MaxHitPoints), true));
    if (player.RestoredSinceReport > 0)
        Send(player, SecondBarMessage(0, -static_cast<int32_t>(player.RestoredSinceReport)));
    if (player.HealedSinceReport + player.RestoredSinceReport > 0) MarkDirty(player);
    player.HealedSinceReport = player.RestoredSinceReport = 0;
}

}  // namespace TarnelServer
