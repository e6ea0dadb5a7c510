#pragma once
// One map's share of the world: who and what stands where, which doors are open, and the tiles
// that block a step. Each map is its own state, so maps can be served apart.

#include "server/core/MapStore.h"
#include "server/game/SpatialGrid.h"
#include "server/game/WorldObjects.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace TarnelServer {

class TMapWorld {
public:
    /// Doors stay open this long after being used.
    static constexpr int64_t kDoorOpenMs = 4000;
    /// A tile holds at most this many items, a map this many.
    static constexpr int kItemsPerTile = 8;
    static constexpr int kItemsPerMap = 2000;
    /// Items one character may have lying on a map at once, so that nobody can fill its ground.
    static constexpr int kItemsPerDropper = 50;

    explicit TMapWorld(const ServerMap& map);

    const ServerMap& Map() const { return MapValue; }
    uint16_t Number() const { return MapValue.Number; }
    bool Inside(int x, int y) const { return MapValue.Content.IsInMap(x, y); }

    /// Puts an object on the map (grid and tile counts) at its X, Y; Remove takes it off.
    void Place(TWorldObject& object);
    void Remove(TWorldObject& object);
    /// Moves a placed object to (x, y).
    void Move(TWorldObject& object, int x, int y);
    const TSpatialGrid& Grid() const { return GridValue; }

    /// A wall part with an open form on the tile.
    bool HasDoor(int x, int y) const;
    bool IsDoorOpen(int x, int y, int64_t now) const;
    /// Opens the door for kDoorOpenMs; false when it is already open.
    bool OpenDoor(int x, int y, int64_t now);
    /// Forgets doors that have closed.
    void CloseDoors(int64_t now);

    /// A tile a player may step onto: walkable or an open door, no player, no live creature
    /// that blocks, no barricade.
    bool PlayerMayEnter(int x, int y, int64_t now) const;
    /// A tile a creature may step onto: walkable, no door, no warp, no actor at all, no barricade.
    bool CreatureMayEnter(int x, int y) const;
    /// The nearest tile within `range` of (x, y) that a player may stand on and nobody is about
    /// to arrive on (the tile itself first); false when there is none.
    bool NearestFree(int& x, int& y, int range, int64_t now) const;
    /// Keeps a tile for a player told to stand there who has not arrived yet, until he arrives
    /// (Release) or the time runs out.
    void Reserve(int x, int y, int64_t now, int64_t until);
    void Release(int x, int y);

    int ItemsOn(int x, int y) const;
    int ItemCount() const { return Items; }
    int ItemsDroppedBy(int64_t character) const;
    /// The item placed last on a tile, or nullptr.
    TGroundItem* TopItem(int x, int y) const;

    std::vector<std::unique_ptr<TCreature>> Creatures;
    std::vector<TPlayer*> Players;
    std::vector<std::unique_ptr<TGroundItem>> GroundItems;

private:
    struct TimedTile {
        uint16_t X, Y;
        int64_t Until;
    };
    size_t Tile(int x, int y) const { return static_cast<size_t>(y) * MapValue.Content.Width + x; }
    void Adjust(const TWorldObject& object, int delta);

    const ServerMap& MapValue;
    TSpatialGrid GridValue;
    std::vector<uint8_t> Blockers;    ///< players and live creatures that block walking
    std::vector<uint8_t> Actors;      ///< every player and live creature
    std::vector<uint8_t> Barricades;  ///< items 614 and 615
    std::vector<uint8_t> ItemCounts;
    std::vector<bool> Doors;
    std::vector<TimedTile> OpenDoors;
    std::vector<TimedTile> Reserved;  ///< arrival tiles, with their time
    int Items = 0;
    std::unordered_map<int64_t, int>
        Dropped;  ///< items lying here by the character who dropped them
};

}  // namespace TarnelServer
