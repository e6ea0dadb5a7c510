#pragma once
// The world's core: every map with its players, creatures, ground items and doors, the awareness
// lists, the clock, appearing, vanishing and moving, and the store; the rules of walking,
// fighting and carrying still live here, every other feature is a slice joined through
// AddFeature (Feature.h). Sessions hand it decoded requests and hear back only through each
// player's sink. It owns no socket and no global state; its clock is set by the caller.

#include "server/core/CharacterStore.h"
#include "server/core/MapStore.h"
#include "server/game/CreatureTable.h"
#include "server/game/Feature.h"
#include "server/game/MapWorld.h"
#include "server/game/Outbound.h"
#include "server/game/WorldObjects.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarnelServer {

class TWorld;

/// A staff command: "$word arguments", the arguments split at spaces.
using TStaffCommand =
    std::function<void(TWorld& world, TPlayer& player, const std::vector<std::string>& arguments)>;

struct WorldSettings {
    int SaveIntervalSeconds = 30;  ///< changed characters are saved this often
    int GroundItemSeconds = 180;   ///< items on the ground vanish after this
    /// Wall clock minus the world's clock, in ms: stored ground times are of the wall clock, so
    /// they keep their meaning across a restart.
    int64_t WallOffsetMs = 0;
    /// The least level that may wear an item, by item id; items not listed have none.
    std::map<uint16_t, uint8_t> MinimumLevels;
};

/// The health bar's level 0..15 of points out of a maximum.
uint8_t HealthLevel(int64_t points, int64_t maximum);
/// 27 about an object: change > 0 is damage, < 0 healing; level 0..15 of its bar; alive false
/// only for the killing message.
Protocol::Server::HitPointsChanged HitPointsMessage(uint32_t object, int32_t change, uint8_t level,
                                                    bool alive);
/// 92 about an object: change > 0 lowers the second bar, < 0 raises it.
Protocol::Server::SecondBarChanged SecondBarMessage(uint32_t object, int32_t change);
/// 44 and 45 of a map.
Protocol::Server::MapCheck MapCheckOf(const ServerMap& map);
Protocol::Server::MapData MapDataOf(const ServerMap& map);

class TWorld {
public:
    /// Objects enter a player's view within this distance and leave it beyond kViewLeave.
    static constexpr int kViewEnter = 12;
    static constexpr int kViewLeave = 14;

    TWorld(const TMapStore& maps, const TCreatureTable& creatures, ICharacterStore& store,
           WorldSettings settings, uint32_t seed);
    ~TWorld();
    TWorld(const TWorld&) = delete;
    TWorld& operator=(const TWorld&) = delete;

    /// Milliseconds of a monotonic clock; never goes back.
    void SetNow(int64_t now);
    int64_t Now() const { return NowMs; }

    // ---- Sessions ----------------------------------------------------------------------------
    /// The character arrives (client 18 after entering): he appears on his map, sees and is
    /// seen. The sink must outlive the player. nullptr when the character is in the world already.
    TPlayer* Enter(const CharacterRecord& character, TPlayerSink& sink);
    /// The player leaves: viewers forget him, chasers go home, his state is saved. The player
    /// is gone afterwards.
    void Leave(TPlayer& player);
    /// Saves every changed character in one transaction (the timer, and at shutdown), with the
    /// saves of those who left that failed.
    void SaveAll();
    /// Whether the character left with a save that is still to be written (tried once more
    /// first): he must not enter from the older stored state meanwhile.
    bool SavePending(int64_t characterId);

    // ---- Requests, already decoded ------------------------------------------------------------
    /// Where a character entering on a map stands: its tile, or the nearest free one within 5
    /// when an actor holds it.
    void ArrivalTile(uint16_t map, uint16_t& x, uint16_t& y);
    /// Client 26 during a map change; false when it is not the answer expected (a protocol
    /// fault the session closes for).
    bool MapAnswer(TPlayer& player, uint16_t map, uint8_t current);
    /// Client 18: the client finished arriving.
    void Arrived(TPlayer& player);
    /// Client 8: direction 1..4; the position is the client's, only compared.
    void Walk(TPlayer& player, uint8_t direction, bool step, uint16_t x, uint16_t y,
              uint32_t loopTick);
    void Attack(TPlayer& player);
    void UseTile(TPlayer& player, uint16_t map, uint16_t x, uint16_t y);
    void DropItem(TPlayer& player, uint16_t map, uint16_t x, uint16_t y, uint16_t item,
                  uint32_t amount);
    void PickUp(TPlayer& player, uint16_t map, uint16_t x, uint16_t y);
    // Inventory.cpp: the carried items.
    void MoveItem(TPlayer& player, uint16_t item, uint8_t position);
    void JunkItem(TPlayer& player, uint16_t item, uint32_t amount);
    void Equip(TPlayer& player, uint16_t item, uint8_t slot);
    void Unequip(TPlayer& player, uint16_t item, uint8_t slot);
    void UseItem(TPlayer& player, uint16_t item);
    void ShowPaperdoll(TPlayer& player, const std::string& name);

    /// Puts the stored ground items on their maps (once, after construction).
    void LoadGround();

    /// Creatures, healing, doors, ground items, respawns and the save timer; every 125 ms.
    void Tick();

    // ---- Features (Feature.h) ------------------------------------------------------------------
    /// Joins a feature to the world (before anyone enters): its tick, enter and leave steps run
    /// after the core's, in the order the features were added.
    void AddFeature(std::unique_ptr<IWorldFeature> feature);
    /// The feature of type F added to the world, or nullptr.
    template <typename F>
    F* Feature() const {
        for (const auto& f : Features)
            if (auto* found = dynamic_cast<F*>(f.get())) return found;
        return nullptr;
    }

    // ---- Staff commands (StaffCommands.cpp) ----------------------------------------------------
    /// Adds "$word" to the staff commands; a word that has one already is a programming error.
    void AddStaffCommand(const std::string& word, TStaffCommand command);
    bool IsStaff(const TPlayer& player) const;
    /// A "$" text: the staff command its first word names, run with the other words; to anyone
    /// but staff an unknown command.
    void RunStaffCommand(TPlayer& player, const std::string& text);
    /// A line of the system channel (18 channel 5, no speaker) to the player.
    void SystemLine(TPlayer& player, const std::string& text);
    /// Everyone in the game, in no particular order.
    std::vector<const TPlayer*> PlayersInGame() const;
    std::vector<TPlayer*> Everyone();

    // ---- What the features build on -----------------------------------------------------------
    /// Reports a request that could not be served to the player's connection, which counts them.
    void DropRequest(TPlayer& player);
    /// The player's stored state changed: the next save writes it.
    void MarkDirty(TPlayer& player) { player.Dirty = true; }
    /// Moves items as one committed transaction of the store (the item ledger's rules); false,
    /// with nothing changed, when any transfer fails.
    bool CommitItems(std::span<const ItemTransfer> transfers) {
        return Store.CommitItems(transfers);
    }
    TMapWorld& MapOf(const TPlayer& player) { return *MapWorlds.at(player.Character.Map); }
    /// Moves the player on his map (30, then the view follows) or starts the exchange that
    /// takes him to another (44).
    void Teleport(TPlayer& player, uint16_t map, int x, int y, uint8_t direction);
    void BeginMapChange(TPlayer& player, uint16_t map, int x, int y, uint8_t direction);
    /// 43 with the music unless the client was told this piece last: every 43 starts its piece
    /// from the beginning.
    void TellMusic(TPlayer& player, MapMusic music);

    // ---- Look-ups -----------------------------------------------------------------------------
    /// The player in the world with this name, letter case ignored, or nullptr.
    TPlayer* FindPlayer(const std::string& name) const;
    TPlayer* FindCharacter(int64_t characterId) const;
    TMapWorld* MapWorld(uint16_t number);
    size_t PlayerCount() const { return Players.size(); }
    /// Checks every awareness list against the watchers and the view rules (tests).
    bool CheckViews(std::string& fault) const;

    /// Grants experience through the one path every source uses (kills now, skills later):
    /// message 28, then the level ups it reaches.
    void GrantExperience(TPlayer& player, uint32_t amount);

private:
    // World.cpp
    void SpawnCreatures(TMapWorld& map);
    void SyncCharacter(TPlayer& player);
    void SavePlayers(const std::vector<TPlayer*>& players);
    /// What a save writes of the player: a dead one as he will come back, respawned.
    CharacterRecord SavedRecord(TPlayer& player);
    /// The nearest free tile within 5 of (x, y), kept for the player until he arrives.
    void PlaceArriving(TMapWorld& map, int& x, int& y);

    // WorldView.cpp: the awareness lists.
    void Show(TPlayer& viewer, TWorldObject& object);
    void Hide(TPlayer& viewer, size_t index);
    void HideFromWatchers(TWorldObject& object);
    /// Puts an object on its map, seen by everyone within view; a player also sees his view.
    void Appear(TMapWorld& map, TWorldObject& object);
    /// Takes an object off its map; every watcher forgets it.
    void Vanish(TMapWorld& map, TWorldObject& object);
    /// Moves an object one step (step true, 13 step form) or to any tile (13 absolute).
    void MoveObject(TMapWorld& map, TWorldObject& object, int x, int y, uint8_t direction,
                    bool step);
    /// The player's list follows his place: beyond kViewLeave out, within kViewEnter in. After
    /// a step from (oldX, oldY) only the strip that came into view is looked at.
    void RefreshView(TMapWorld& map, TPlayer& player, bool step, int oldX, int oldY);
    /// Empties the player's list, highest index first.
    void ClearView(TPlayer& player);
    void ShowCurrentArea(TPlayer& player, const TMapWorld& map, bool always, int oldX, int oldY);

    template <typename F>
    void ForWatchers(const TWorldObject& object, F&& f) {
        for (TPlayer* p : object.Watchers) f(*p);
    }

    // Movement.cpp
    void Correct(TPlayer& player);
    void OpenDoor(TMapWorld& map, int x, int y);

    // Creatures.cpp
    void TickCreatures(TMapWorld& map);
    void TickCreature(TMapWorld& map, TCreature& creature);
    bool CreatureStep(TMapWorld& map, TCreature& creature, int toX, int toY);
    /// One greedy step towards (x, y); false when both ways are blocked.
    bool StepTowards(TMapWorld& map, TCreature& creature, int x, int y);
    void Wander(TMapWorld& map, TCreature& creature);
    void StartChase(TCreature& creature, TPlayer& target);
    void CallOffChasers(const TPlayer& player);
    void Respawn(TMapWorld& map, TCreature& creature);

    // Combat.cpp
    TCreature* AttackTarget(TMapWorld& map, TPlayer& attacker);
    uint32_t PlayerDamage(const TPlayer& attacker);
    void HurtCreature(TMapWorld& map, TCreature& creature, TPlayer& attacker, uint32_t damage);
    void KillCreature(TMapWorld& map, TCreature& creature);
    void HurtPlayer(TPlayer& player, uint32_t damage);
    void KillPlayer(TPlayer& player);
    void RespawnPlayer(TPlayer& player);
    void LevelUp(TPlayer& player);
    void TickVitals(TPlayer& player);

    // GroundItems.cpp
    TGroundItem& PlaceItem(TMapWorld& map, const GroundRecord& record);
    /// A record for an item about to lie at (x, y), with the next id; times of the wall clock.
    GroundRecord NewGround(const TMapWorld& map, int x, int y, uint16_t item, uint32_t amount,
                           int64_t owner) const;
    GroundRecord RecordOf(const TMapWorld& map, const TGroundItem& item) const;
    void DropLoot(TMapWorld& map, TCreature& creature);
    void ExpireItems(TMapWorld& map);

    // Inventory.cpp
    /// Item requests share a budget per player; the excess is dropped (logged once a burst).
    bool TakeItemBudget(TPlayer& player);
    /// A request whose values cannot stand (a change in flight may cross it): one log line.
    void LogRefusal(TPlayer& player, const char* what, uint16_t item, uint32_t amount);
    /// Shows the player again to those who see him, with his new worn look.
    void ShowNewLook(TPlayer& player);

    const TMapStore& Maps;
    const TCreatureTable& Creatures;
    ICharacterStore& Store;
    WorldSettings Settings;
    std::mt19937 Random;
    int64_t NowMs = 0;
    int64_t NextSave = 0;
    uint64_t NextItemId = 1;
    std::map<uint16_t, std::unique_ptr<TMapWorld>> MapWorlds;
    std::unordered_map<int64_t, std::unique_ptr<TPlayer>> Players;  ///< by character id
    std::map<int64_t, CharacterRecord> Unsaved;       ///< left, their save failed; by character id
    bool SaveFailing = false;                         ///< the failure is logged already
    std::unordered_map<std::string, TPlayer*> Names;  ///< lower-case name
    std::map<std::string, TStaffCommand> StaffCommands;    ///< by word, without "$"
    std::vector<std::unique_ptr<IWorldFeature>> Features;  ///< in the table's order
};

}  // namespace TarnelServer
