// Casting and the spell slots. The rules are written down in docs/server.md "Spells"; this is
// their one implementation.

#include "server/game/spells/Spells.h"

#include "content/Content.h"
#include "protocol/action_messages.h"
#include "protocol/skill_messages.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"
#include "server/game/chat/Chat.h"
#include "server/game/combat/Combat.h"

#include <algorithm>
#include <cmath>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// Ceilings a player's client never reaches: the cast delay and the slot rule are the finer ones.
constexpr TRate kCastRate{4, 1000};
constexpr TRate kMoveRate{8, 1000};

// Indexed by Refusal, so the order here must follow the enum; the static_assert below checks only
// the count.
constexpr const char* kRefusalNames[] = {
    "spell not in a slot",   "not in play",          "no such spell",          "not enough TP",
    "cast delay not passed", "wrong kind of target", "no such target in view", "target not hostile",
    "target dead",           "target out of range"};
static_assert(std::size(kRefusalNames) == static_cast<size_t>(TSpells::Refusal::Count));

// False for a spell the content does not list.
bool SpellNeedsTarget(uint8_t spell) {
    const Tarn_SpellData* data = Content::Spell(spell);
    return data && data->NeedsTarget != 0;
}

/// 31 about the object to everyone who sees it, and to the object itself when it is a player.
void ShowEffect(TWorldObject& target, uint8_t effect) {
    // Each watcher gets the object under the number its own view uses; the player shown is sent
    // object number 0 for himself.
    for (TPlayer* viewer : target.Watchers)
        Send(*viewer,
             S::SpellEffect{static_cast<uint32_t>(viewer->ObjectNumber(target)), effect, false});
    if (target.Kind == ObjectKind::Player)
        Send(static_cast<TPlayer&>(target), S::SpellEffect{0, effect, false});
}

}  // namespace

void TSpells::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    using W = TWorld;
    using P = TPlayer;
    using Ses = TSession;
    // WorldRow holds each request to the rate ceilings above before Cast or Move runs.
    table.Add({
        WorldRow<C::CastSpell>(
            world, kCastRate, [this](W& w, Ses&, P& p, const C::CastSpell& m) { Cast(w, p, m); },
            C::SpellNeedsTarget{&SpellNeedsTarget}),
        WorldRow<C::MoveSpell>(
            world, kMoveRate,
            [this](W& w, Ses&, P& p, const C::MoveSpell& m) { Move(w, p, m.From, m.To); }),
    });
}

// Forgets the last cast time and the logged refusals, so on his next stay his first cast skips the
// delay check and each refusal kind is logged again.
void TSpells::Leave(TWorld&, TPlayer& player) { Casters.Erase(player); }

std::optional<TSpells::Refusal> TSpells::Refuse(TWorld& world, TPlayer& player, Refusal why,
                                                uint8_t spell) {
    TCaster& caster = Casters[player];
    // One bit per Refusal value; Count is 10, so every kind fits in 32 bits.
    const uint32_t bit = 1u << static_cast<unsigned>(why);
    if ((caster.Logged & bit) == 0) {
        caster.Logged |= bit;
        LogLine("spells: " + Printable(player.Character.Name) + " cast of spell " +
                std::to_string(spell) + " refused: " + kRefusalNames[static_cast<size_t>(why)] +
                " (further refusals of this kind are not logged)");
    }
    // What a fair client never sends counts towards flooding; a cast racing the client's own
    // clock or TP bar does not.
    if (why == Refusal::NotHeld || why == Refusal::NoRule || why == Refusal::WrongTarget)
        world.DropRequest(player);
    return why;
}

// Example: power 30 with the relevant stat at 15 gives 30 + 7 = 37, since the integer division
// drops the half.
uint32_t TSpells::Strength(const TPlayer& caster, const TSpellRule& rule) const {
    const CharacterRecord& c = caster.Character;
    const bool harms = rule.Kind == SpellKind::Damage || rule.Kind == SpellKind::Drain;
    // Intelligence feeds harm, wisdom healing.
    return uint32_t{rule.Power} + (harms ? c.Stats[1] : c.Stats[2]) / 2u;
}

// Checks run in a fixed order and the first failure is the refusal returned, so nothing is spent
// until every check has passed, target checks included. Spell 0 is refused at once, since Move
// treats 0 as an empty slot.
std::optional<TSpells::Refusal> TSpells::Cast(TWorld& world, TPlayer& player,
                                              const Protocol::Client::CastSpell& m) {
    const uint8_t spell = m.Spell;
    CharacterRecord& c = player.Character;
    if (spell == 0 || std::find(c.Spells.begin(), c.Spells.end(), spell) == c.Spells.end())
        return Refuse(world, player, Refusal::NotHeld, spell);
    if (!player.Serving()) return Refuse(world, player, Refusal::NotServing, spell);
    const TSpellRule* rule = Rules.Find(spell);
    const Tarn_SpellData* data = Content::Spell(spell);
    if (!rule || !data) return Refuse(world, player, Refusal::NoRule, spell);
    // Because this check passed, the subtraction below cannot go under zero.
    if (c.SecondPoints < data->TPCost) return Refuse(world, player, Refusal::TooTired, spell);
    TCaster& caster = Casters[player];
    const int64_t now = world.Now();
    // Example: a CastDelay of 1000 ms gives a floor of 800 ms, so a cast 800 ms after the last
    // accepted one passes and one at 799 is refused. Refused casts never move LastCastAt.
    if (caster.LastCastAt && now - *caster.LastCastAt < data->CastDelay - kCastSlackMs)
        return Refuse(world, player, Refusal::TooSoon, spell);

    TMapWorld& map = world.MapOf(player);
    TCreature* creature = nullptr;
    TPlayer* target = nullptr;
    switch (rule->Target) {
        case SpellTarget::NPC: {
            if (!m.At || !m.At->AtNPC) return Refuse(world, player, Refusal::WrongTarget, spell);
            const uint32_t id = m.At->InstanceId;
            // Creature instance ids are 1-based indexes into the map's creature list; 0, or one
            // past the end, names no creature.
            if (id == 0 || id > map.Creatures.size())
                return Refuse(world, player, Refusal::NoSuchTarget, spell);
            creature = map.Creatures[id - 1].get();
            // A killed creature is off the map and out of every view until it respawns.
            if (!creature->OnMap) return Refuse(world, player, Refusal::TargetDead, spell);
            // A negative index means the creature is not in the caster's view.
            if (player.IndexOf(creature) < 0)
                return Refuse(world, player, Refusal::NoSuchTarget, spell);
            if (!creature->Kind->Attackable)
                return Refuse(world, player, Refusal::NotHostile, spell);
            if (Distance(player, *creature) > rule->Range)
                return Refuse(world, player, Refusal::OutOfRange, spell);
            break;
        }
        case SpellTarget::Player:
            if (!m.At || m.At->AtNPC) return Refuse(world, player, Refusal::WrongTarget, spell);
            target = world.FindPlayer(m.At->Name);
            // The name is looked up anywhere in the world, and the player found must then be on
            // the caster's map.
            if (!target || target->Character.Map != c.Map)
                return Refuse(world, player, Refusal::NoSuchTarget, spell);
            if (target->Dead || !target->OnMap)
                return Refuse(world, player, Refusal::TargetDead, spell);
            if (Distance(player, *target) > rule->Range)
                return Refuse(world, player, Refusal::OutOfRange, spell);
            break;
        case SpellTarget::Self:
            if (m.At) return Refuse(world, player, Refusal::WrongTarget, spell);
            target = &player;
            break;
    }

    // The TP is kept in memory and the player is marked dirty, rather than written to the store on
    // each cast.
    c.SecondPoints = static_cast<uint16_t>(c.SecondPoints - data->TPCost);
    caster.LastCastAt = now;
    world.MarkDirty(player);
    Send(player, SecondBarMessage(0, data->TPCost));
    const auto effect = static_cast<uint8_t>(data->EffectGraphic);
    TCombat* combat = world.Feature<TCombat>();
    uint32_t strength = Strength(player, *rule);
    if (rule->Kind == SpellKind::Damage || rule->Kind == SpellKind::Drain) {
        // Only harm is varied: a factor is drawn from [0.75, 1.25), floored, and kept at least 1.
        // Strength 20 gives 15..24, and strength 1 at a factor of 0.8 floors to 0 and is raised to
        // 1.
        double spread = std::uniform_real_distribution<double>(0.75, 1.25)(world.Random());
        strength = static_cast<uint32_t>(std::max(1.0, std::floor(strength * spread)));
    }
    switch (rule->Kind) {
        case SpellKind::Damage:
        case SpellKind::Drain: {
            // Taken before the hit, so a drain heals at most the hit points the creature had:
            // strength 50 against 12 left heals 12.
            const auto dealt =
                std::min<uint32_t>(strength, static_cast<uint32_t>(creature->HitPoints));
            ShowEffect(*creature, effect);
            combat->HurtCreature(world, map, *creature, player, strength);
            if (rule->Kind == SpellKind::Drain) combat->HealPlayer(world, player, dealt);
            break;
        }
        case SpellKind::Heal:
            ShowEffect(*target, effect);
            combat->HealPlayer(world, *target, strength);
            break;
        case SpellKind::GroupHeal: {
            std::vector<TPlayer*> members;
            // Without a party feature, or when it names no one, the caster heals himself alone.
            // Members on another map, not serving, or beyond the spell's range from the caster are
            // passed over.
            if (auto* parties = world.Feature<IPartyMembers>())
                members = parties->PartyMembers(world, player);
            if (members.empty()) members.push_back(&player);
            for (TPlayer* member : members) {
                if (member->Character.Map != c.Map || !member->Serving() ||
                    Distance(player, *member) > rule->Range)
                    continue;
                ShowEffect(*member, effect);
                combat->HealPlayer(world, *member, strength);
            }
            break;
        }
        case SpellKind::Teleport: {
            ShowEffect(player, effect);
            // Sends the caster to his current map's start point and facing.
            const ServerMap& home = map.Map();
            world.Teleport(player, c.Map, home.StartX, home.StartY, home.StartDirection);
            break;
        }
        case SpellKind::Effect:
            // An effect spell shows on the creature when it is aimed at one, and otherwise on the
            // named player or the caster.
            if (creature)
                ShowEffect(*creature, effect);
            else
                ShowEffect(*target, effect);
            break;
    }
    // nullopt means the cast went through.
    return std::nullopt;
}

void TSpells::Move(TWorld& world, TPlayer& player, uint8_t from, uint8_t to) {
    auto& slots = player.Character.Spells;
    // The move must take a filled slot to an empty, different one inside the slot array; anything
    // else counts as a dropped request.
    if (from >= slots.size() || to >= slots.size() || from == to || slots[from] == 0 ||
        slots[to] != 0)
        return world.DropRequest(player);
    // Stored before it counts: a failed write leaves the slots as the store has them.
    if (!world.Store().CommitSpellMove(player.Character.Id, from, to)) return;
    // Swapping with the empty target leaves the source slot holding 0.
    std::swap(slots[from], slots[to]);
}

}  // namespace TarnelServer
