#pragma once
// The world's core: every map with its players, creatures, ground items and doors, the awareness
// lists, the clock, appearing, vanishing and moving, map changes, the store and the save timer.
// The game's rules (walking, fighting, creatures, the ground, carrying, chat, ...) are slices
// joined through AddFeature (Feature.h), built on the core's API below. Sessions hand decoded
// requests to the slices' rows and hear back only through each player's sink. It owns no socket
// and no global state; its clock is set by the caller.

#include "server/core/CharacterStore.h"
#include "server/core/MapStore.h"
#include "server/game/CreatureTable.h"
#include "server/game/Feature.h"
#include "server/game/MapWorld.h"
#include "server/game/NPCRoles.h"
#include "server/game/Outbound.h"
#include "server/game/WorldObjects.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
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
    int LockerCapacity = 40;     ///< entries a player's locker holds, 1..255
    int RenameIntervalDays = 7;  ///< a character takes a new name at most once in this many days
    int MarriageLevel = 5;       ///< the least level that may buy a marriage approval
    int DivorceWaitHours = 24;   ///< hours after the wedding before a divorce is granted
};

/// The health bar's level 0..15 of points out of a maximum.
uint8_t HealthLevel(int64_t points, int64_t maximum);
/// 27 about an object: change > 0 is damage, < 0 healing; level 0..15 of its bar; alive false
/// only for the killing message.
Protocol::Server::HitPointsChanged HitPointsMessage(uint32_t object, int32_t change, uint8_t level,
                                                    bool alive);
/// 92 about an object: change > 0 lowers the second bar, < 0 raises it.
Protocol::Server::SecondBarChanged SecondBarMessage(uint32_t object, int32_t change);
/// 94 as the character stands: the maxima with the current points.
Protocol::Server::OwnStatusValues OwnStatusOf(const CharacterRecord& character);
/// 44 and 45 of a map.
Protocol::Server::MapCheck MapCheckOf(const ServerMap& map);
Protocol::Server::MapData MapDataOf(const ServerMap& map);
/// 42 (the area) and 43 (its music) where they changed since (oldX, oldY), or always.
void ShowCurrentArea(TPlayer& player, const TMapWorld& map, bool always, int oldX, int oldY);
/// 43 with the music unless the client was told this piece last: every 43 starts its piece from
/// the beginning.
void TellMusic(TPlayer& player, MapMusic music);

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
    /// The player leaves: viewers forget him, followers let go, his state is saved (unless `save`
    /// is false: what he did since the last save is dropped). The player is gone afterwards.
    void Leave(TPlayer& player, bool save = true);
    /// Saves every changed character in one transaction (the timer, and at shutdown), with the
    /// saves of those who left that failed.
    void SaveAll();
    /// Whether the character left with a save that is still to be written (tried once more
    /// first): he must not enter from the older stored state meanwhile.
    bool SavePending(int64_t characterId);
    /// Where a character entering on a map stands: its tile, or the nearest free one within 5
    /// when an actor holds it.
    void ArrivalTile(uint16_t map, uint16_t& x, uint16_t& y);

    /// The core's step (the save timer), then every feature's in the table's order; every 125 ms.
    void Tick();
    /// A character was deleted outside the world: every feature hears it, in the table's order.
    void CharacterDeleted(const CharacterDeletion& deletion);
    /// The player's new name, already stored: the look-ups find him by it, those who see him
    /// are shown him again (15 then 14), and every feature hears it.
    void Rename(TPlayer& player, const std::string& name);

    // ---- Features (Feature.h) ------------------------------------------------------------------
    /// Joins a feature to the world (before anyone enters): its tick, enter and leave steps run
    /// after the core's, in the order the features were added.
    void AddFeature(std::unique_ptr<IWorldFeature> feature);
    /// The feature of type F added to the world (a slice, or an interface one implements), or
    /// nullptr.
    template <typename F>
    F* Feature() const {
        for (const auto& f : Features)
            if (auto* found = dynamic_cast<F*>(f.get())) return found;
        return nullptr;
    }
    /// Runs fn on every feature implementing F (a hook more than one slice listens to), in the
    /// table's order.
    template <typename F, typename Fn>
    void ForEachFeature(Fn&& fn) const {
        for (const auto& f : Features)
            if (auto* found = dynamic_cast<F*>(f.get())) fn(*found);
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

    // ==== The core's API: what the slices build on =============================================
    // ---- The world's parts ---------------------------------------------------------------------
    ICharacterStore& Store() { return CharacterStore; }
    const WorldSettings& Settings() const { return Config; }
    /// The one random source: every draw of the game's rules comes from it, in tick order.
    std::mt19937& Random() { return RandomSource; }
    const TCreatureTable& CreatureKinds() const { return Kinds; }
    /// The role words of the creatures a player can talk to, claimed by the slices.
    TNPCRoles& Roles() { return NPCRoles; }
    /// Every map the world runs, in map-number order.
    template <typename F>
    void ForEachMap(F&& f) {
        for (auto& [number, map] : MapWorlds) f(*map);
    }

    // ---- Requests and players
    // --------------------------------------------------------------------
    /// Reports a request that could not be served to the player's connection, which counts them.
    void DropRequest(TPlayer& player);
    /// The player's stored state changed: the next save writes it.
    void MarkDirty(TPlayer& player) { player.Dirty = true; }
    TMapWorld& MapOf(const TPlayer& player) { return *MapWorlds.at(player.Character.Map); }

    // ---- Places and map changes (WorldPlaces.cpp)
    // --------------------------------------------------
    /// Client 26 during a map change; false when it is not the answer expected (a protocol
    /// fault the session closes for).
    bool MapAnswer(TPlayer& player, uint16_t map, uint8_t current);
    /// Client 18: the client finished arriving.
    void Arrived(TPlayer& player);
    /// Tells the client where the server has the player (30, 46) and waits for his 18: a request
    /// that could not stand is answered by putting him back.
    void Correct(TPlayer& player);
    /// Moves the player on his map (30, then the view follows) or starts the exchange that
    /// takes him to another (44).
    void Teleport(TPlayer& player, uint16_t map, int x, int y, uint8_t direction);
    void BeginMapChange(TPlayer& player, uint16_t map, int x, int y, uint8_t direction);
    /// The nearest free tile within 5 of (x, y), kept for the player until he arrives.
    void PlaceArriving(TMapWorld& map, int& x, int& y);
    /// The player is off his map for a while (death; map changes and leaving tell it too): the
    /// features let go of him (LeftMap).
    void TellLeftMap(TPlayer& player);

    // ---- Views (WorldView.cpp) -----------------------------------------------------------------
    /// Puts an object on its map, seen by everyone within view; a player also sees his view.
    void Appear(TMapWorld& map, TWorldObject& object);
    /// Takes an object off its map; every watcher forgets it.
    void Vanish(TMapWorld& map, TWorldObject& object);
    /// Moves an object one step (step true, 13 step form) or to any tile (13 absolute).
    void MoveObject(TMapWorld& map, TWorldObject& object, int x, int y, uint8_t direction,
                    bool step);
    /// Shows the player again to those who see him, with his new worn look.
    void ShowNewLook(TPlayer& player);

    // ---- Look-ups -----------------------------------------------------------------------------
    /// The player in the world with this name, letter case ignored, or nullptr.
    TPlayer* FindPlayer(const std::string& name) const;
    TPlayer* FindCharacter(int64_t characterId) const;
    TMapWorld* MapWorld(uint16_t number);
    size_t PlayerCount() const { return Players.size(); }
    /// Everyone in the game, in no particular order.
    std::vector<const TPlayer*> PlayersInGame() const;
    std::vector<TPlayer*> Everyone();
    /// Checks every awareness list against the watchers and the view rules (tests).
    bool CheckViews(std::string& fault) const;

private:
    // World.cpp
    void SavePlayers(const std::vector<TPlayer*>& players);
    /// What a save writes of the player: a dead one as he will come back, respawned.
    CharacterRecord SavedRecord(TPlayer& player);

    const TMapStore& Maps;
    const TCreatureTable& Kinds;
    ICharacterStore& CharacterStore;
    WorldSettings Config;
    std::mt19937 RandomSource;
    int64_t NowMs = 0;
    std::optional<int64_t> NextSave;  ///< armed by the first clock reading
    std::map<uint16_t, std::unique_ptr<TMapWorld>> MapWorlds;
    std::unordered_map<int64_t, std::unique_ptr<TPlayer>> Players;  ///< by character id
    std::map<int64_t, CharacterRecord> Unsaved;       ///< left, their save failed; by character id
    bool SaveFailing = false;                         ///< the failure is logged already
    std::unordered_map<std::string, TPlayer*> Names;  ///< lower-case name
    std::map<std::string, TStaffCommand> StaffCommands;    ///< by word, without "$"
    std::vector<std::unique_ptr<IWorldFeature>> Features;  ///< in the table's order
    TNPCRoles NPCRoles;
};

}  // namespace TarnelServer
