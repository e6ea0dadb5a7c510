/*
 * Handles the skill masters' learn, forget and reset requests, and opens a master's window when a
 * player talks to a creature with the master role. Talk records the opened master's instance id in
 * the player's Visit. Each later request calls OpenedMaster, which checks that this creature is
 * still on the player's map, still has the master role and is still within reach. Every change is
 * made on a copy of the character record and committed through the store's CommitSkills. Only
 * after a successful commit is the change copied into the live record and the success answer sent.
 */
#include "server/game/masters/Masters.h"

#include "protocol/character_messages.h"
#include "protocol/shop_messages.h"
#include "protocol/skill_messages.h"
#include "rules/CharacterStats.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

#include <algorithm>

namespace TarnelServer {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

namespace {

// One rate serves all three rows that AddRows adds.
constexpr TRate kMasterRate{4, 1000};
// Gold is looked up and paid as inventory item 0.
constexpr uint16_t kGold = 0;
// Start claims this role and OpenedMaster compares the spawn's role with it, so the two always
// name the same role.
constexpr const char* kRole = "master";

// Offers go out in table order. Learn later compares the NPC number of a request with this same
// instance id.
S::NPCWindowOpens WindowOf(const TMaster& master, uint32_t reference) {
    S::NPCWindowOpens m;
    m.Kind = S::NPCWindowKind::SkillMaster;
    m.NPCReference = reference;
    m.Name = master.Name;
    for (const TMasterOffer& o : master.Offers)
        m.Spells.push_back({o.Spell, o.Price, o.Level, o.Stats});
    m.MayForget = master.MayForget;
    m.MayReset = master.MayReset;
    return m;
}

// Refusals leave slot and gold at 0; only a learned spell fills them in.
void SendLearnResult(TPlayer& player, S::SpellLearnOutcome outcome, uint8_t spell, uint8_t slot = 0,
                     uint32_t gold = 0) {
    Send(player, S::SpellLearnResult{outcome, spell, slot, gold});
}

/// The lowest empty slot, or the slot count when every one is filled.
size_t FreeSlot(const CharacterRecord& c) {
    // For example, spells {5, 0, 7, 0} give slot 1.
    return static_cast<size_t>(std::find(c.Spells.begin(), c.Spells.end(), 0) - c.Spells.begin());
}

// Spell 0 marks an empty slot, so without the first test any character with an empty slot would
// seem to hold spell 0.
bool Holds(const CharacterRecord& c, uint8_t spell) {
    return spell != 0 && std::find(c.Spells.begin(), c.Spells.end(), spell) != c.Spells.end();
}

}  // namespace

void TMasters::AddRows(TSessionTable& table, TWorldSessions& world) {
    table.Add({
        WorldRow<C::LearnSpell>(world, kMasterRate,
                                [this](TWorld& w, TSession&, TPlayer& p, const C::LearnSpell& m) {
                                    Learn(w, p, m.NPC, m.Spell);
                                }),
        WorldRow<C::ForgetSpell>(world, kMasterRate,
                                 [this](TWorld& w, TSession&, TPlayer& p, const C::ForgetSpell& m) {
                                     Forget(w, p, m.Spell);
                                 }),
        WorldRow<C::ResetCharacter>(
            world, kMasterRate,
            [this](TWorld& w, TSession&, TPlayer& p, const C::ResetCharacter&) { Reset(w, p); }),
    });
}

void TMasters::Start(TWorld& world) {
    world.Roles().Claim(kRole, [this](TWorld& w, TPlayer& p, TCreature& c) { Talk(w, p, c); });
}

// Forgetting the visit drops both the opened master and the logged reasons, so after re-entering
// the player must talk to a master again.
void TMasters::Leave(TWorld&, TPlayer& player) { Visits.Erase(player); }

void TMasters::Talk(TWorld&, TPlayer& player, TCreature& creature) {
    // Out of reach, or a creature without a spawn, gets no answer at all.
    if (Distance(player, creature) > kReach || !creature.Spawn) return;
    const TMaster* master = Table.Find(creature.Spawn->RoleNumber);
    if (!master) return;
    // Only the last master talked to counts; talking to another replaces it.
    Visits[player].Opened = creature.InstanceId;
    Send(player, WindowOf(*master, creature.InstanceId));
}

const TMaster* TMasters::OpenedMaster(TWorld& world, TPlayer& player) {
    TMapWorld& map = world.MapOf(player);
    const Visit* visit = Visits.Find(player);
    // An opened id of 0, or no visit at all, means nothing is open.
    const uint32_t npc = visit ? visit->Opened : 0;
    const TCreature* creature =
        npc >= 1 && npc <= map.Creatures.size() ? map.Creatures[npc - 1].get() : nullptr;
    // These are checked again on every request because the master may have left the map, the
    // player may have walked away or changed map, or the index may now hold another creature.
    if (!creature || !creature->OnMap || !creature->Spawn || creature->Spawn->Role != kRole ||
        Distance(player, *creature) > kReach)
        return nullptr;
    return Table.Find(creature->Spawn->RoleNumber);
}

void TMasters::LogRefusal(TPlayer& player, const std::string& reason) {
    // The set refuses a duplicate reason, so each reason is logged once per visit. Visits[player]
    // creates the visit if there is none.
    if (!Visits[player].Logged.insert(reason).second) return;
    LogLine("refused " + reason + " for '" + player.Character.Name + "'");
}

void TMasters::Learn(TWorld& world, TPlayer& player, uint32_t npc, uint8_t spell) {
    if (!player.Serving()) return world.DropRequest(player);
    CharacterRecord& c = player.Character;
    auto refuse = [&](S::SpellLearnOutcome outcome, const std::string& reason) {
        LogRefusal(player, "learning: " + reason);
        SendLearnResult(player, outcome, spell);
    };
    const TMaster* master = OpenedMaster(world, player);
    // The master must be the one named in the request, not just any master within reach.
    // Visits[player] already exists here, because OpenedMaster returns null without a visit.
    if (!master || Visits[player].Opened != npc)
        return refuse(S::SpellLearnOutcome::Refused, "no master within reach");
    const TMasterOffer* offer = master->Offer(spell);
    if (!offer) return refuse(S::SpellLearnOutcome::Refused, "a spell not offered");
    if (Holds(c, spell)) return refuse(S::SpellLearnOutcome::Refused, "a spell already learned");
    const size_t slot = FreeSlot(c);
    if (slot == c.Spells.size()) return refuse(S::SpellLearnOutcome::Refused, "no free slot");
    const InventoryEntry* gold = FindEntry(c, kGold);
    // With a price of 0 the gold entry may be null. That is why the payment below is only built
    // when there is a price. Because gold is checked before level and stats, a player short of
    // both is answered NotEnoughGold.
    if (offer->Price > 0 && (!gold || gold->Amount < offer->Price))
        return refuse(S::SpellLearnOutcome::NotEnoughGold, "not enough gold");
    bool able = c.Level >= offer->Level;
    // An offer asking level 10 with stats all 0 refuses a level 9 character with StatsTooLow. Each
    // stat must also reach its own minimum.
    for (size_t i = 0; i < c.Stats.size(); ++i) able = able && c.Stats[i] >= offer->Stats[i];
    if (!able) return refuse(S::SpellLearnOutcome::StatsTooLow, "level or stats too low");

    // The live record stays untouched until the store has accepted the change.
    CharacterRecord after = c;
    after.Spells[slot] = spell;
    std::vector<ItemTransfer> payment;
    if (offer->Price > 0)
        payment.push_back({kGold, offer->Price, ItemPlace::Inventory(c.Id, gold->Position),
                           ItemPlace::Outside(), "learn"});
    // A failed commit is answered Refused without a log line, and the live record is unchanged.
    if (!world.Store().CommitSkills(after, payment))
        return SendLearnResult(player, S::SpellLearnOutcome::Refused, spell);
    // The same change the commit stored is now applied to the live record.
    c.Spells[slot] = spell;
    if (offer->Price > 0) TakeFromInventory(c, kGold, offer->Price);
    // No 42 for the gold: the client takes the price off itself.
    SendLearnResult(player, S::SpellLearnOutcome::Learned, spell, static_cast<uint8_t>(slot),
                    offer->Price);
}

void TMasters::Forget(TWorld& world, TPlayer& player, uint8_t spell) {
    if (!player.Serving()) return world.DropRequest(player);
    CharacterRecord& c = player.Character;
    auto refuse = [&](const std::string& reason) {
        LogRefusal(player, "forgetting: " + reason);
        Send(player, S::SpellForgetResult{S::SpellForgetOutcome::Refused, spell});
    };
    const TMaster* master = OpenedMaster(world, player);
    if (!master) return refuse("no master within reach");
    // Reach and the master's permission are checked before whether the spell is held, so they
    // decide the logged reason first.
    if (!master->MayForget) return refuse("a master who does not let forget");
    if (!Holds(c, spell)) return refuse("a spell not learned");
    CharacterRecord after = c;
    // Every slot holding the spell is emptied in place. Slots are not compacted, so the next Learn
    // fills the lowest empty one.
    std::replace(after.Spells.begin(), after.Spells.end(), spell, uint8_t{0});
    if (!world.Store().CommitSkills(after, {}))
        return Send(player, S::SpellForgetResult{S::SpellForgetOutcome::Refused, spell});
    c.Spells = after.Spells;
    Send(player, S::SpellForgetResult{S::SpellForgetOutcome::Forgotten, spell});
}

void TMasters::Reset(TWorld& world, TPlayer& player) {
    if (!player.Serving()) return world.DropRequest(player);
    CharacterRecord& c = player.Character;
    auto answer = [&](S::CharacterResetOutcome outcome) {
        Send(player, S::CharacterResetResult{static_cast<uint32_t>(outcome)});
    };
    const TMaster* master = OpenedMaster(world, player);
    // A missing master and a master who does not reset both get Refused, but they are logged under
    // different reasons.
    if (!master || !master->MayReset) {
        LogRefusal(player, master ? "resetting: a master who does not reset"
                                  : "resetting: no master within reach");
        return answer(S::CharacterResetOutcome::Refused);
    }
    CharacterRecord after = c;
    after.Stats.fill(Rules::kBaseStat);
    after.StatPoints = Rules::ResetStatPoints(c.Level);
    after.Spells.fill(0);
    // DeriveMaxima runs on the copy before the commit, so whatever it sets is stored with the
    // reset.
    DeriveMaxima(after);
    if (!world.Store().CommitSkills(after, {})) return answer(S::CharacterResetOutcome::Refused);
    c = std::move(after);
    world.MarkDirty(player);
    answer(S::CharacterResetOutcome::Reset);
    // After the outcome, the new base stats and the own status follow, built from the record as it
    // now stands.
    Send(player, S::BaseStatistics{c.Stats});
    Send(player, OwnStatusOf(c));
}

}  // namespace TarnelServer
