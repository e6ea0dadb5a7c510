#pragma once
// What stands on a map in the world: players, creatures and items on the ground. Every object
// knows the players whose awareness list holds it (its watchers); every player knows the objects
// of his list in order. The two sides always agree: o is in p.Aware exactly when p is in
// o.Watchers.

#include "protocol/world_widths.h"
#include "rules/Directions.h"
#include "server/core/AccountStore.h"
#include "server/core/MapStore.h"
#include "server/game/CreatureTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarnelServer {

class TPlayerSink;
struct TPlayer;

/// The receiver's view when a message is written: list indexes are W(ListLength) bits, object
/// numbers (0 the player himself, k list position k - 1) W(ListLength + 1), coordinates of the
/// current map W(MapWidth) and W(MapHeight).
using ViewWidths = Protocol::WorldWidths;

enum class ObjectKind : uint8_t { Player, Creature, Item };

struct TWorldObject {
    explicit TWorldObject(ObjectKind kind) : Kind(kind) {}
    virtual ~TWorldObject() = default;
    TWorldObject(const TWorldObject&) = delete;
    TWorldObject& operator=(const TWorldObject&) = delete;

    const ObjectKind Kind;
    uint16_t X = 0, Y = 0;
    uint8_t Direction = 3;  ///< 1..4
    bool OnMap = false;     ///< placed in its map's grid, seen by the players around
    std::vector<TPlayer*> Watchers;
};

enum class CreatureMode : uint8_t {
    Dead,    ///< waits for its respawn
    Wander,  ///< strolls within its spawn's radius
    Chase,   ///< follows and fights its target
    Return,  ///< walks home, ignoring everyone
};

struct TCreature : TWorldObject {
    TCreature() : TWorldObject(ObjectKind::Creature) {}

    const CreatureKind* Kind = nullptr;
    const SpawnDef* Spawn = nullptr;  ///< none for a pet, which follows its owner
    std::string Name;                 ///< a pet's name; a spawned creature's is its spawn's
    uint32_t InstanceId = 0;          ///< unique on its map, 1..2^kNPCIdBits - 1
    int32_t HitPoints = 0;
    CreatureMode Mode = CreatureMode::Dead;
    int64_t Target = 0;  ///< character id of the player chased
    int64_t NextStepAt = 0, NextAttackAt = 0, RespawnAt = 0;
    int Stuck = 0;  ///< failed steps on the way home
    struct Hit {
        int64_t Character;
        uint32_t Damage;
    };
    std::vector<Hit> Hits;  ///< who hurt it since it appeared, for experience and loot

    bool BlocksWalking() const;
};

struct TGroundItem : TWorldObject {
    TGroundItem() : TWorldObject(ObjectKind::Item) {}

    uint64_t Id = 0;  ///< placement order on the server, never reused
    uint16_t Item = 0;
    uint32_t Amount = 1;
    int64_t Owner = 0;  ///< character id the item is kept for, 0 for none
    int64_t ProtectedUntil = 0, ExpiresAt = 0;
    int64_t Dropper = 0;  ///< the character who dropped it, 0 for loot

    bool Barricade() const;
};

/// Where a player's client stands in the exchange that moves him.
enum class Awaiting : uint8_t {
    Nothing,    ///< in the world; requests are served
    MapAnswer,  ///< 44 sent for another map, waiting for 26
    Arrival,    ///< 30 and 46 sent, waiting for 18; requests sent before are dropped
};

struct TPlayer : TWorldObject {
    TPlayer() : TWorldObject(ObjectKind::Player) {}

    CharacterRecord Character;  ///< its map, x, y, direction follow the object's
    TPlayerSink* Sink = nullptr;
    std::vector<TWorldObject*> Aware;     ///< the client's awareness list, in order
    const ServerMap* ShownMap = nullptr;  ///< the map of Character.Map, set with it

    Awaiting Await = Awaiting::Nothing;
    uint16_t PendingMap = 0;     ///< the map of a 44 in flight
    bool Dead = false;           ///< killed, off the map until the respawn
    bool HealOnPlacing = false;  ///< a respawn on another map: the healing follows its 30
    bool WarpSoundOnArrival = false;
    std::optional<MapMusic> MusicSent;  ///< the last 43, none before the first
    bool Dirty = false;                 ///< changed since the last save

    bool Sitting() const { return Character.Posture != 0; }
    /// Copies his place on the map into the character record.
    void SyncCharacter() {
        Character.X = X;
        Character.Y = Y;
        Character.Direction = Direction;
    }
    /// Requests are served only to a player standing in the world, alive, not being moved.
    bool Serving() const { return OnMap && !Dead && Await == Awaiting::Nothing; }
    /// The index of an object in the awareness list, or -1.
    int IndexOf(const TWorldObject* object) const;
    /// Object number of an object for him: 0 himself, list position + 1, or -1 when not listed.
    int64_t ObjectNumber(const TWorldObject& object) const;
    /// The widths a message to him takes now: his list as it stands, his map's size.
    ViewWidths View() const;
};

/// Chebyshev distance: the view and every reach are squares around a tile.
inline int Distance(int x1, int y1, int x2, int y2) {
    int dx = x1 > x2 ? x1 - x2 : x2 - x1, dy = y1 > y2 ? y1 - y2 : y2 - y1;
    return dx > dy ? dx : dy;
}
inline int Distance(const TWorldObject& a, const TWorldObject& b) {
    return Distance(a.X, a.Y, b.X, b.Y);
}

using Rules::Neighbour;

/// The direction of the longer axis of (dx, dy), x when both are as long.
inline uint8_t DirectionTowards(int dx, int dy) {
    int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    if (ax >= ay) return dx > 0 ? 1 : 4;
    return dy > 0 ? 3 : 2;
}

}  // namespace TarnelServer
