/*
 * Holds the players, keyed by character id with a lowercase-name index beside them, and one
 * TMapWorld per stored map. It runs each player's life through them: Enter places him and tells
 * every feature, and Leave undoes that and saves. Tick saves on an interval and then ticks each
 * feature. A save gathers dirty records plus those kept from failed saves into one store call, and
 * keeps them for a later try if that call throws. CheckViews verifies that awareness and watcher
 * lists agree.
 */
#include "server/game/World.h"

#include "rules/Names.h"
#include "server/core/Log.h"
#include "server/game/detail/Views.h"

#include <algorithm>

namespace TarnelServer {

TWorld::TWorld(const TMapStore& maps, const TCreatureTable& creatures, ICharacterStore& store,
               WorldSettings settings, uint32_t seed)
    : Maps(maps),
      Kinds(creatures),
      CharacterStore(store),
      Config(std::move(settings)),
      RandomSource(seed) {
    // Every stored map gets its world up front, so MapWorld returns null only for a number the
    // store lacks.
    for (const auto& [number, map] : maps.All())
        MapWorlds.emplace(number, std::make_unique<TMapWorld>(map));
}

TWorld::~TWorld() = default;

void TWorld::SetNow(int64_t now) {
    // The clock never goes back: an earlier reading is ignored.
    if (now > NowMs) NowMs = now;
    // The clock is the machine's (time since boot): the first save is one interval after the
    // world's first reading, not at that much time since boot.
    if (!NextSave) NextSave = NowMs + int64_t{Config.SaveIntervalSeconds} * 1000;
}

void TWorld::AddFeature(std::unique_ptr<IWorldFeature> feature) {
    // Start runs before the feature is listed, so the world's loops over Features do not reach it
    // during its own Start.
    feature->Start(*this);
    Features.push_back(std::move(feature));
}

std::vector<const TPlayer*> TWorld::PlayersInGame() const {
    std::vector<const TPlayer*> players;
    players.reserve(Players.size());
    for (const auto& [id, player] : Players) players.push_back(player.get());
    return players;
}

std::vector<TPlayer*> TWorld::Everyone() {
    std::vector<TPlayer*> players;
    players.reserve(Players.size());
    for (const auto& [id, player] : Players) players.push_back(player.get());
    return players;
}

TMapWorld* TWorld::MapWorld(uint16_t number) {
    auto it = MapWorlds.find(number);
    return it == MapWorlds.end() ? nullptr : it->second.get();
}

TPlayer* TWorld::FindPlayer(const std::string& name) const {
    auto it = Names.find(Rules::LowerName(name));
    return it == Names.end() ? nullptr : it->second;
}

TPlayer* TWorld::FindCharacter(int64_t characterId) const {
    auto it = Players.find(characterId);
    return it == Players.end() ? nullptr : it->second.get();
}

void TWorld::ArrivalTile(uint16_t mapNumber, uint16_t& x, uint16_t& y) {
    TMapWorld* map = MapWorld(mapNumber);
    if (!map) return;
    int fx = x, fy = y;
    // The coordinates go through ints for PlaceArriving, which may move them to a free tile nearby
    // and holds that tile.
    PlaceArriving(*map, fx, fy);
    x = static_cast<uint16_t>(fx);
    y = static_cast<uint16_t>(fy);
}

void TWorld::PlaceArriving(TMapWorld& map, int& x, int& y) {
    // Clients that never arrive give their tile back after this long.
    constexpr int64_t kArrivalHoldMs = 30000;
    map.NearestFree(x, y, 5, NowMs);
    // The tile stays held for 30 seconds; Enter releases it once the player actually stands there.
    map.Reserve(x, y, NowMs, NowMs + kArrivalHoldMs);
}

TPlayer* TWorld::Enter(const CharacterRecord& character, TPlayerSink& sink) {
    // The account claim keeps a character from entering twice; a second one is turned away.
    if (FindCharacter(character.Id)) return nullptr;
    auto owned = std::make_unique<TPlayer>();
    TPlayer& p = *owned;
    p.Character = character;
    p.Sink = &sink;
    // The session placed the character on a map that exists; anything else is a broken caller.
    TMapWorld& map = *MapWorlds.at(character.Map);
    p.ShownMap = &map.Map();
    p.X = character.X;
    p.Y = character.Y;
    p.Direction = character.Direction;
    Players.emplace(character.Id, std::move(owned));
    Names[Rules::LowerName(character.Name)] = &p;
    // The held tile is given back now that the player himself occupies it.
    map.Release(p.X, p.Y);
    // Features hear Placed before the player appears to others, and hear Enter only after his area
    // has been shown.
    for (auto& feature : Features) feature->Placed(*this, p);
    Appear(map, p);
    ShowCurrentArea(p, map, true, p.X, p.Y);
    for (auto& feature : Features) feature->Enter(*this, p);
    return &p;
}

void TWorld::Leave(TPlayer& player, bool save) {
    // Features see the player while he is still on his map and listed, before anything is undone.
    for (auto& feature : Features) feature->Leave(*this, player);
    if (player.OnMap)
        Vanish(MapOf(player), player);
    else
        HideFromWatchers(player);
    // Objects must not keep watching a player who is gone.
    for (TWorldObject* o : player.Aware) std::erase(o->Watchers, &player);
    player.Aware.clear();
    TellLeftMap(player);
    if (save) {
        // A dead player is marked dirty so that the respawned record SavedRecord builds is written
        // even if nothing else changed.
        if (player.Dead) MarkDirty(player);
        SavePlayers({&player});
        // A save that failed keeps what it would have written until a later one succeeds.
        if (player.Dirty) Unsaved[player.Character.Id] = SavedRecord(player);
    } else {
        // Leaving without saving drops any record a failed save had kept for him.
        Unsaved.erase(player.Character.Id);
    }
    int64_t id = player.Character.Id;
    auto name = Names.find(Rules::LowerName(player.Character.Name));
    // The name entry is removed only if it still maps to this player.
    if (name != Names.end() && name->second == &player) Names.erase(name);
    // Erased last: this frees the TPlayer, so the reference must not be used after it.
    Players.erase(id);
}

CharacterRecord TWorld::SavedRecord(TPlayer& player) {
    // SyncCharacter runs first so the copy carries the player's current state.
    player.SyncCharacter();
    CharacterRecord c = player.Character;
    if (player.Dead) {
        // Whoever reads this save finds him as he comes back: respawned, with full points.
        const RespawnPoint r = MapOf(player).Map().RespawnFor();
        c.Map = r.Map;
        c.X = r.X;
        c.Y = r.Y;
        c.Direction = r.Direction;
        c.HitPoints = c.MaxHitPoints;
        c.SecondPoints = c.MaxSecondPoints;
        c.Posture = 0;
    }
    return c;
}

void TWorld::SavePlayers(const std::vector<TPlayer*>& players) {
    std::vector<CharacterRecord> records;
    for (TPlayer* p : players)
        if (p->Dirty) records.push_back(SavedRecord(*p));
    for (const auto& [id, record] : Unsaved) records.push_back(record);
    if (records.empty()) return;
    std::vector<const CharacterRecord*> changed;
    // Pointers into records, which is not resized after this, so they stay valid through the store
    // call.
    for (const CharacterRecord& r : records) changed.push_back(&r);
    try {
        CharacterStore.SaveStates(changed);
        // Flags and kept records are cleared only after the store returned; a throw leaves them
        // all as they were.
        for (TPlayer* p : players) p->Dirty = false;
        Unsaved.clear();
        SaveFailing = false;
    } catch (const std::exception& e) {
        // Kept dirty (or unsaved): the next save tries again. Logged once until one succeeds.
        if (!SaveFailing)
            LogLine(std::string("error: saving ") + std::to_string(changed.size()) +
                    " character(s), kept for the next save: " + e.what());
        SaveFailing = true;
    }
}

bool TWorld::SavePending(int64_t characterId) {
    if (!Unsaved.count(characterId)) return false;
    // An empty list writes only the kept records. The answer is whether this id is still unsaved
    // after that try.
    SavePlayers({});
    return Unsaved.count(characterId) != 0;
}

void TWorld::SaveAll() {
    std::vector<TPlayer*> all;
    all.reserve(Players.size());
    for (auto& [id, p] : Players) all.push_back(p.get());
    SavePlayers(all);
}

void TWorld::DropRequest(TPlayer& player) {
    player.Sink->RequestDropped("a request the world does not serve now ('" +
                                player.Character.Name + "')");
}

void TWorld::TellLeftMap(TPlayer& player) {
    for (auto& feature : Features) feature->LeftMap(*this, player);
}

void TWorld::Tick() {
    // If SetNow never ran, the first save is scheduled from the current reading.
    if (!NextSave) SetNow(NowMs);
    if (NowMs >= *NextSave) {
        SaveAll();
        // The next save counts from now, not from the due time, so a late tick does not set off
        // saves back to back.
        NextSave = NowMs + int64_t{Config.SaveIntervalSeconds} * 1000;
    }
    for (auto& feature : Features) feature->Tick(*this);
}

void TWorld::CharacterDeleted(const CharacterDeletion& deletion) {
    for (auto& feature : Features) feature->CharacterDeleted(*this, deletion);
}

void TWorld::Rename(TPlayer& player, const std::string& name) {
    auto old = Names.find(Rules::LowerName(player.Character.Name));
    // Same rule as Leave: the old entry is removed only when it still maps to this player.
    if (old != Names.end() && old->second == &player) Names.erase(old);
    player.Character.Name = name;
    Names[Rules::LowerName(name)] = &player;
    // The new name is indexed before others are shown the new look and before features hear of the
    // rename.
    ShowNewLook(player);
    for (auto& feature : Features) feature->CharacterRenamed(*this, player);
}

bool TWorld::CheckViews(std::string& fault) const {
    for (const auto& entry : Players) {
        const TPlayer* p = entry.second.get();
        for (const TWorldObject* o : p->Aware) {
            // Each object the player is aware of must list him exactly once as a watcher. The
            // comma expression records the fault and returns false in one statement.
            if (std::count(o->Watchers.begin(), o->Watchers.end(), p) != 1)
                return fault = p->Character.Name + " lists an object that does not know it", false;
            // Awareness may last up to kViewLeave tiles, but every object within kViewEnter must
            // be listed.
            if (p->OnMap && o->OnMap && Distance(*p, *o) > kViewLeave)
                return fault = p->Character.Name + " lists an object out of view", false;
        }
        // A player off his map is checked only for the watcher agreement above.
        if (!p->OnMap) continue;
        const TMapWorld& map = *MapWorlds.at(p->Character.Map);
        bool missing = false;
        map.Grid().ForEachNear(p->X, p->Y, kViewEnter, [&](TWorldObject& o) {
            if (&o != p && p->IndexOf(&o) < 0) missing = true;
        });
        if (missing) return fault = p->Character.Name + " misses an object in view", false;
    }
    return true;
}

}  // namespace TarnelServer
