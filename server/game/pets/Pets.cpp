/*
 * Keeps each player's pet records in memory and turns the summoned one into a creature that stands
 * beside its owner. Enter loads the records from the pet store, and the rows route the list,
 * summon and rename messages to their handlers. Tick then places, removes or moves the creature,
 * while LeftMap, Placed and Leave keep it in step with the owner's map changes. Pet creatures take
 * instance ids per map from UsedIds, above the map's own creature count, and TakeOff gives them
 * back. Renames and experience are written to the store first, and memory changes only when the
 * store reports success.
 */
#include "server/game/pets/Pets.h"

#include "protocol/game_menu_messages.h"
#include "rules/Names.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

#include <algorithm>

namespace TarnelServer {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

namespace {

constexpr TRate kListRate{1, 1000};
constexpr TRate kSummonRate{2, 1000};
constexpr TRate kRenameRate{2, 1000};

// Both names pass through Rules::LowerName, so the summon lookup and the rename clash check
// compare that form, not the raw text.
bool SameName(const std::string& a, const std::string& b) {
    return Rules::LowerName(a) == Rules::LowerName(b);
}

// Maps 1 to 4, 2 to 3 and 3 to 2; anything else, 4 included, gives 1.
uint8_t Opposite(uint8_t direction) {
    switch (direction) {
        case 1: return 4;
        case 2: return 3;
        case 3: return 2;
        default: return 1;
    }
}

void AnswerRename(TPlayer& player, S::RenameOutcome outcome) {
    Send(player, S::PetNamePrompt{static_cast<uint8_t>(outcome)});
}

}  // namespace

// Levels 0 and 1 need nothing; the top level 100 needs 50 * 100 * 99 = 495000, which fits in 32
// bits.
uint32_t TPets::ExperienceForLevel(uint8_t level) {
    return level <= 1 ? 0 : 50u * level * (level - 1u);
}

// Walks up one level at a time while the total reaches the next threshold: 350 passes 100 (level
// 2) and 300 (level 3) but not 600, so it gives 3.
uint8_t TPets::LevelFor(uint32_t experience) {
    uint8_t level = 1;
    while (level < kMaxLevel && experience >= ExperienceForLevel(level + 1)) ++level;
    return level;
}

// Level 3 with 450 experience lies between 300 and 600, so it gives 150 * 100 / 300 = 50; the
// 64-bit product keeps a large gap from overflowing.
uint8_t TPets::PercentTowardsNext(const PetRecord& pet) {
    if (pet.Level >= kMaxLevel) return 100;
    const uint32_t from = ExperienceForLevel(pet.Level), to = ExperienceForLevel(pet.Level + 1);
    if (pet.Experience <= from) return 0;
    return static_cast<uint8_t>(
        std::min<uint64_t>(100, uint64_t{pet.Experience - from} * 100 / (to - from)));
}

// Each row ties one client message to its handler under its own rate; the handlers ignore the
// session and work on the world and player.
void TPets::AddRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    using Se = TSession;
    table.Add({
        WorldRow<C::PetListRequest>(
            world, kListRate, [this](W& w, Se&, P& p, const C::PetListRequest&) { List(w, p); }),
        WorldRow<C::SummonOrDismissPet>(
            world, kSummonRate,
            [this](W& w, Se&, P& p, const C::SummonOrDismissPet& m) { SummonOrDismiss(w, p, m); }),
        WorldRow<C::NewPetName>(
            world, kRenameRate,
            [this](W& w, Se&, P& p, const C::NewPetName& m) { Rename(w, p, m); }),
    });
}

// Owners[player] makes the entry even without a store, so later lookups find an empty list; a
// database error is logged and also leaves the list empty.
void TPets::Enter(TWorld& world, TPlayer& player) {
    TOwned& owned = Owners[player];
    IPetStore* store = world.Store().Pets();
    if (!store) return;
    try {
        owned.Pets = store->LoadPets(player.Character.Id);
    } catch (const TDatabaseError& e) {
        LogLine("error: the pets of '" + player.Character.Name + "': " + e.what());
    }
}

void TPets::Leave(TWorld& world, TPlayer& player) {
    // Dismiss runs before the entry is erased so the creature leaves its map and its instance id
    // is freed.
    if (TOwned* owned = Owners.Find(player)) Dismiss(world, *owned);
    Owners.Erase(player);
}

// The pet stays summoned; Placed or the next Tick puts it back beside the owner.
void TPets::LeftMap(TWorld& world, TPlayer& player) {
    if (TOwned* owned = Owners.Find(player)) TakeOff(world, *owned);
}

void TPets::Placed(TWorld& world, TPlayer& player) {
    TOwned* owned = Owners.Find(player);
    if (!owned || owned->Summoned < 0) return;
    // PlaceBeside refuses a creature already on a map, so it is taken off first and moved to the
    // owner's new spot.
    TakeOff(world, *owned);
    PlaceBeside(world, player, *owned);
}

void TPets::List(TWorld& world, TPlayer& player) {
    // A player not being served has the request dropped, and no list is sent.
    if (!player.Serving()) return world.DropRequest(player);
    TOwned& owned = Owners[player];
    if (owned.Pets.empty())
        return Send(player,
                    S::RequestRefusedWithWarning{static_cast<uint8_t>(S::RefusalWarning::NoPets)});
    S::PetList m;
    auto add = [&](const PetRecord& pet) {
        m.Pets.push_back({pet.Kind, pet.Name, pet.Level, PercentTowardsNext(pet)});
    };
    // The summoned pet leads the list, flagged.
    if (owned.Summoned >= 0) {
        m.FirstSummoned = true;
        add(owned.Pets[static_cast<size_t>(owned.Summoned)]);
    }
    for (size_t i = 0; i < owned.Pets.size(); ++i)
        if (static_cast<int>(i) != owned.Summoned) add(owned.Pets[i]);
    Send(player, m);
}

void TPets::SummonOrDismiss(TWorld& world, TPlayer& player, const C::SummonOrDismissPet& request) {
    if (!player.Serving()) return world.DropRequest(player);
    TOwned& owned = Owners[player];
    auto named = std::find_if(owned.Pets.begin(), owned.Pets.end(),
                              [&](const PetRecord& p) { return SameName(p.Name, request.Name); });
    // An unknown name is only logged; the client gets no answer.
    if (named == owned.Pets.end()) {
        LogLine("ignored pet request for '" + request.Name + "' by '" + player.Character.Name +
                "'");
        return;
    }
    const int index = static_cast<int>(named - owned.Pets.begin());
    // Dismissing a pet that is not summoned, or summoning the one already out, changes nothing.
    if (request.Dismiss) {
        if (owned.Summoned == index) Dismiss(world, owned);
        return;
    }
    if (owned.Summoned != index) Summon(world, player, owned, index);
}

void TPets::Summon(TWorld& world, TPlayer& player, TOwned& owned, int index) {
    const PetRecord& pet = owned.Pets[static_cast<size_t>(index)];
    const CreatureKind* kind = world.CreatureKinds().Find(pet.Kind);
    // The kind is checked before Dismiss, so a pet of an unknown kind leaves the current pet where
    // it is.
    if (!kind) {
        LogLine("error: pet '" + pet.Name + "' of '" + player.Character.Name + "' is of kind " +
                std::to_string(pet.Kind) + ", which the creature table lacks");
        return;
    }
    // The old creature is dismissed first so its instance id is freed before the new one takes
    // one. If PlaceBeside finds no room, the new creature stays off the map and Tick retries.
    Dismiss(world, owned);
    owned.Summoned = index;
    owned.Creature = std::make_unique<TCreature>();
    owned.Creature->Kind = kind;
    owned.Creature->Name = pet.Name;
    owned.Creature->HitPoints = kind->HitPoints;
    owned.Creature->Mode = CreatureMode::Wander;
    PlaceBeside(world, player, owned);
}

void TPets::Dismiss(TWorld& world, TOwned& owned) {
    TakeOff(world, owned);
    owned.Creature.reset();
    owned.Summoned = -1;
    // Any pending rename offer ends with the pet, so it cannot be used on a later summon.
    owned.RenameOffered = false;
}

void TPets::TakeOff(TWorld& world, TOwned& owned) {
    TCreature* c = owned.Creature.get();
    if (!c || !c->OnMap) return;
    // The creature vanishes only if its map is still found, but its id is released from that map's
    // set either way.
    if (TMapWorld* map = world.MapWorld(owned.Map)) world.Vanish(*map, *c);
    UsedIds[owned.Map].erase(c->InstanceId);
    c->InstanceId = 0;
}

// Searches upward from just above the map's own creatures: with 30 creatures, 31 is tried first,
// then 32 if 31 is held. Returns 0 once every id up to 2^kNPCIdBits - 1 is taken.
uint32_t TPets::TakeInstanceId(TMapWorld& map) {
    std::set<uint32_t>& used = UsedIds[map.Number()];
    const uint32_t last = (1u << kNPCIdBits) - 1;
    for (uint32_t id = static_cast<uint32_t>(map.Creatures.size()) + 1; id <= last; ++id)
        if (used.insert(id).second) return id;
    return 0;
}

std::vector<std::pair<int, int>> TPets::SpotsBeside(TMapWorld& map, const TPlayer& player) {
    std::vector<std::pair<int, int>> spots;
    // Behind him first, then his sides; never the tile he faces, where he is about to step.
    const uint8_t behind = Opposite(player.Direction);
    // The behind direction appears twice in this order, so the dedupe below drops its second copy.
    // For an owner facing 2, behind is 3, and the order 3, 1, 2, 3, 4 yields 3, 1, 4.
    const uint8_t order[] = {behind, 1, 2, 3, 4};
    for (uint8_t direction : order) {
        if (direction == player.Direction) continue;
        int x = 0, y = 0;
        Neighbour(player.X, player.Y, direction, x, y);
        if (!map.Inside(x, y) || !map.CreatureMayEnter(x, y)) continue;
        if (std::find(spots.begin(), spots.end(), std::pair{x, y}) == spots.end())
            spots.push_back({x, y});
    }
    return spots;
}

bool TPets::PlaceBeside(TWorld& world, TPlayer& player, TOwned& owned) {
    TCreature* c = owned.Creature.get();
    // No creature, a creature already placed, or an owner who is off the map or dead all mean
    // nothing is placed.
    if (!c || c->OnMap || !player.OnMap || player.Dead) return false;
    TMapWorld& map = world.MapOf(player);
    const auto spots = SpotsBeside(map, player);
    if (spots.empty()) return false;
    const uint32_t id = TakeInstanceId(map);
    if (id == 0) return false;
    c->InstanceId = id;
    c->X = static_cast<uint16_t>(spots.front().first);
    c->Y = static_cast<uint16_t>(spots.front().second);
    c->Direction = player.Direction;
    // The map is recorded so that TakeOff and Tick later act on the map the creature actually
    // stands on.
    owned.Map = map.Number();
    world.Appear(map, *c);
    return true;
}

void TPets::Follow(TWorld& world, TPlayer& player, TOwned& owned) {
    TCreature& c = *owned.Creature;
    int facedX = 0, facedY = 0;
    Neighbour(player.X, player.Y, player.Direction, facedX, facedY);
    const int apart = std::abs(c.X - player.X) + std::abs(c.Y - player.Y);
    // A pet one step from the owner, and not on the tile he faces, stays put.
    if (apart == 1 && !(c.X == facedX && c.Y == facedY)) return;
    TMapWorld& map = world.MapOf(player);
    const auto spots = SpotsBeside(map, player);
    if (spots.empty()) return;
    // A tile one step away is walked to; anything farther (he ran ahead) is jumped to.
    for (const auto& [x, y] : spots)
        if (std::abs(c.X - x) + std::abs(c.Y - y) == 1)
            return world.MoveObject(map, c, x, y, DirectionTowards(x - c.X, y - c.Y), true);
    const auto [x, y] = spots.front();
    world.MoveObject(map, c, x, y, player.Direction, false);
}

// Each tick a summoned pet off the map is placed, one on another map than its owner's is taken off
// (and placed again next tick), and the rest follow.
void TPets::Tick(TWorld& world) {
    for (TPlayer* player : world.Everyone()) {
        TOwned* owned = Owners.Find(*player);
        if (!owned || !owned->Creature || !player->Serving()) continue;
        if (!owned->Creature->OnMap)
            PlaceBeside(world, *player, *owned);
        else if (owned->Map != player->Character.Map)
            TakeOff(world, *owned);
        else
            Follow(world, *player, *owned);
    }
}

void TPets::OfferServices(TWorld&, TPlayer& player, std::vector<TServiceOption>& options) {
    TOwned* owned = Owners.Find(player);
    if (!owned || owned->Summoned < 0) return;
    // The callback checks again because the pet may be dismissed between the offer and the
    // player's choice.
    options.push_back({"Rename my pet", [this](TWorld&, TPlayer& p) {
                           TOwned* mine = Owners.Find(p);
                           if (!mine || mine->Summoned < 0) return;
                           mine->RenameOffered = true;
                           AnswerRename(p, S::RenameOutcome::Prompt);
                       }});
}

void TPets::Rename(TWorld& world, TPlayer& player, const C::NewPetName& request) {
    if (!player.Serving()) return world.DropRequest(player);
    TOwned& owned = Owners[player];
    // One name per offer: whatever the answer, the next needs the services dialogue again.
    const bool offered = owned.RenameOffered;
    owned.RenameOffered = false;
    // A rename without a prior offer, or with no pet summoned, is answered NotChanged.
    if (!offered || owned.Summoned < 0) return AnswerRename(player, S::RenameOutcome::NotChanged);
    if (!Rules::IsValidPetName(request.Name))
        return AnswerRename(player, S::RenameOutcome::NotApproved);
    PetRecord& pet = owned.Pets[static_cast<size_t>(owned.Summoned)];
    // Only the owner's other pets are checked here; the store can still report NameTaken.
    for (const PetRecord& other : owned.Pets)
        if (&other != &pet && SameName(other.Name, request.Name))
            return AnswerRename(player, S::RenameOutcome::NameInUse);
    IPetStore* store = world.Store().Pets();
    // Without a store the rename counts as failed, and the in-memory name stays as it was.
    const PetRenameResult stored = store
                                       ? store->RenamePet(player.Character.Id, pet.Id, request.Name)
                                       : PetRenameResult::Failed;
    if (stored == PetRenameResult::NameTaken)
        return AnswerRename(player, S::RenameOutcome::NameInUse);
    if (stored != PetRenameResult::Renamed)
        return AnswerRename(player, S::RenameOutcome::NotChanged);
    pet.Name = request.Name;
    // Those who see it learn the new name as it leaves their view and comes back.
    if (TCreature* c = owned.Creature.get()) {
        c->Name = pet.Name;
        if (c->OnMap) {
            TMapWorld* map = world.MapWorld(owned.Map);
            world.Vanish(*map, *c);
            world.Appear(*map, *c);
        }
    }
    AnswerRename(player, S::RenameOutcome::Changed);
}

void TPets::ExperienceGranted(TWorld& world, TPlayer& player, uint32_t amount) {
    TOwned* owned = Owners.Find(player);
    // Amounts below 10 give the pet nothing: a tenth of 9 is 0.
    if (!owned || owned->Summoned < 0 || amount / 10 == 0) return;
    // A copy is changed so memory keeps the old values if saving fails; the total is capped at
    // ExperienceForLevel(kMaxLevel).
    PetRecord grown = owned->Pets[static_cast<size_t>(owned->Summoned)];
    grown.Experience = static_cast<uint32_t>(std::min<uint64_t>(
        ExperienceForLevel(kMaxLevel), uint64_t{grown.Experience} + amount / 10));
    grown.Level = LevelFor(grown.Experience);
    IPetStore* store = world.Store().Pets();
    if (!store || !store->SavePetProgress(grown)) return;
    owned->Pets[static_cast<size_t>(owned->Summoned)] = grown;
}

void TPets::PetGiven(TWorld&, TPlayer& player, const PetRecord& pet) {
    // Only the in-memory list grows here; nothing is written to the store.
    Owners[player].Pets.push_back(pet);
}

const TCreature* TPets::SummonedCreature(const TPlayer& player) {
    TOwned* owned = Owners.Find(player);
    // A summoned pet that is off the map gives nullptr.
    return owned && owned->Creature && owned->Creature->OnMap ? owned->Creature.get() : nullptr;
}

std::vector<PetRecord> TPets::PetsOf(const TPlayer& player) {
    TOwned* owned = Owners.Find(player);
    // Returns a copy, so callers cannot change the stored list.
    return owned ? owned->Pets : std::vector<PetRecord>{};
}

}  // namespace TarnelServer
