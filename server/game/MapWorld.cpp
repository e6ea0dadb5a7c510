/*
 * Keeps one map's live state: a spatial grid of objects plus per-tile counters of blockers,
 * actors, barricades and items, all indexed by y * width + x. Place, Remove and Move keep the grid
 * and the counters in step through Adjust, which must see the same tile and kind that were counted
 * before. Door tiles are found once from the map's objects. Open doors and tile reservations are
 * lists of timed entries that expire on the world clock passed in. The entry tests and the
 * free-tile search read these counters, and TopItem reads the grid.
 */
#include "server/game/MapWorld.h"

#include "assets/AssetAddresses.h"
#include "mapdata/MapData.h"
#include "rules/Walking.h"
#include "server/core/Characters.h"

#include <algorithm>
#include <cstdlib>

namespace TarnelServer {

namespace {

// A tile counts as a door when it holds a wall part whose DoorState, counted from
// kWallPartValueBase, is 0.
bool IsDoorPart(uint16_t objectValue) {
    return objectValue >= MapFormat::kWallPartValueBase &&
           assets::DoorState(objectValue - MapFormat::kWallPartValueBase) == 0;
}

}  // namespace

// A creature without a Kind always counts as blocking.
bool TCreature::BlocksWalking() const { return !Kind || Rules::KindBlocksWalking(Kind->Kind); }

bool TGroundItem::Barricade() const { return Rules::ItemBlocksWalking(Item); }

int TPlayer::IndexOf(const TWorldObject* object) const {
    for (size_t i = 0; i < Aware.size(); ++i)
        if (Aware[i] == object) return static_cast<int>(i);
    return -1;
}

// Returns 0 for the player himself, the Aware index plus one for a known object, and -1 for an
// unknown one. For example, the third object in Aware is number 3.
int64_t TPlayer::ObjectNumber(const TWorldObject& object) const {
    if (&object == this) return 0;
    int index = IndexOf(&object);
    return index < 0 ? -1 : index + 1;
}

// The map sizes are filled in only when a map is shown; otherwise they keep the defaults of
// ViewWidths.
ViewWidths TPlayer::View() const {
    ViewWidths w;
    w.ListLength = static_cast<uint32_t>(Aware.size());
    w.CurrentNPCIDBits = kNPCIdBits;
    if (ShownMap) {
        w.MapWidth = ShownMap->Content.Width;
        w.MapHeight = ShownMap->Content.Height;
    }
    return w;
}

// Every per-tile vector holds Width*Height entries, and all counts start at 0.
TMapWorld::TMapWorld(const ServerMap& map)
    : MapValue(map), GridValue(map.Content.Width, map.Content.Height) {
    size_t tiles = static_cast<size_t>(map.Content.Width) * map.Content.Height;
    Blockers.assign(tiles, 0);
    Actors.assign(tiles, 0);
    Barricades.assign(tiles, 0);
    ItemCounts.assign(tiles, 0);
    Doors.assign(tiles, false);
    for (int y = 0; y < map.Content.Height; ++y)
        for (int x = 0; x < map.Content.Width; ++x)
            for (uint16_t value : map.Content.At(x, y).Objects)
                if (IsDoorPart(value)) Doors[Tile(x, y)] = true;
}

int TMapWorld::ItemsDroppedBy(int64_t character) const {
    auto it = Dropped.find(character);
    return it == Dropped.end() ? 0 : it->second;
}

int TMapWorld::ItemsOn(int x, int y) const { return Inside(x, y) ? ItemCounts[Tile(x, y)] : 0; }

// Players count as blockers and actors. Creatures are actors and count as blockers only when they
// block walking. Items add to the barricade count when they are barricades, and always to the tile
// count, the map total and their dropper's count. A dropper whose count reaches 0 is erased, so
// Dropped holds only positive counts.
void TMapWorld::Adjust(const TWorldObject& object, int delta) {
    size_t tile = Tile(object.X, object.Y);
    auto add = [delta](uint8_t& count) { count = static_cast<uint8_t>(count + delta); };
    switch (object.Kind) {
        case ObjectKind::Player:
            add(Blockers[tile]);
            add(Actors[tile]);
            break;
        case ObjectKind::Creature:
            if (static_cast<const TCreature&>(object).BlocksWalking()) add(Blockers[tile]);
            add(Actors[tile]);
            break;
        case ObjectKind::Item:
            if (static_cast<const TGroundItem&>(object).Barricade()) add(Barricades[tile]);
            add(ItemCounts[tile]);
            Items += delta;
            if (int64_t dropper = static_cast<const TGroundItem&>(object).Dropper; dropper != 0) {
                if ((Dropped[dropper] += delta) == 0) Dropped.erase(dropper);
            }
            break;
    }
}

// The object's X and Y must be set before Place is called, because both the grid and Adjust read
// them.
void TMapWorld::Place(TWorldObject& object) {
    GridValue.Insert(&object);
    Adjust(object, +1);
    object.OnMap = true;
}

void TMapWorld::Remove(TWorldObject& object) {
    // Remove does nothing for an object that is not on the map, so calling it twice leaves the
    // counts intact.
    if (!object.OnMap) return;
    GridValue.Remove(&object);
    Adjust(object, -1);
    object.OnMap = false;
}

void TMapWorld::Move(TWorldObject& object, int x, int y) {
    int oldX = object.X, oldY = object.Y;
    // The counts are taken off at the old tile before X and Y change, then added at the new tile;
    // the grid is given the old position so it can rebucket the object.
    Adjust(object, -1);
    object.X = static_cast<uint16_t>(x);
    object.Y = static_cast<uint16_t>(y);
    Adjust(object, +1);
    GridValue.Moved(&object, oldX, oldY);
}

bool TMapWorld::HasDoor(int x, int y) const { return Inside(x, y) && Doors[Tile(x, y)]; }

// An entry past its Until time counts as closed even before CloseDoors purges it.
bool TMapWorld::IsDoorOpen(int x, int y, int64_t now) const {
    for (const TimedTile& d : OpenDoors)
        if (d.X == x && d.Y == y && now < d.Until) return true;
    return false;
}

bool TMapWorld::OpenDoor(int x, int y, int64_t now) {
    // A door that is already open is refused, so using it again does not extend its time. Expired
    // entries are purged before the new one is added.
    if (!HasDoor(x, y) || IsDoorOpen(x, y, now)) return false;
    CloseDoors(now);
    OpenDoors.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), now + kDoorOpenMs});
    return true;
}

void TMapWorld::CloseDoors(int64_t now) {
    std::erase_if(OpenDoors, [now](const TimedTile& d) { return now >= d.Until; });
}

bool TMapWorld::PlayerMayEnter(int x, int y, int64_t now) const {
    if (!Inside(x, y)) return false;
    size_t tile = Tile(x, y);
    // A closed door tile that is not walkable opens for players only while its timer runs. Items
    // other than barricades never block.
    bool open = MapValue.Content.At(x, y).Walkable || (Doors[tile] && IsDoorOpen(x, y, now));
    return open && Blockers[tile] == 0 && Barricades[tile] == 0;
}

bool TMapWorld::CreatureMayEnter(int x, int y) const {
    if (!Inside(x, y)) return false;
    size_t tile = Tile(x, y);
    const MapTileData& t = MapValue.Content.At(x, y);
    // Creatures need a walkable tile with no warp and no door, and they are stopped by any actor,
    // even one that does not block.
    return t.Walkable && !t.Warp && !Doors[tile] && Actors[tile] == 0 && Barricades[tile] == 0;
}

bool TMapWorld::NearestFree(int& x, int& y, int range, int64_t now) const {
    // Rings of growing distance; within a ring the first free tile in row order wins, so the
    // choice never depends on anything but the tiles.
    for (int r = 0; r <= range; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                int nx = x + dx, ny = y + dy;
                // Walkable is checked here as well, so an open door that is not walkable is never
                // chosen, although PlayerMayEnter allows it. On false, x and y keep their input.
                if (!Inside(nx, ny) || !MapValue.Content.At(nx, ny).Walkable) continue;
                if (!PlayerMayEnter(nx, ny, now)) continue;
                bool reserved = false;
                // Only reservations whose time has not run out hold a tile.
                for (const TimedTile& r : Reserved)
                    reserved = reserved || (r.X == nx && r.Y == ny && now < r.Until);
                if (reserved) continue;
                x = nx;
                y = ny;
                return true;
            }
    return false;
}

void TMapWorld::Reserve(int x, int y, int64_t now, int64_t until) {
    // Expired reservations are purged before the new one is added. Duplicates for a tile are not
    // merged, and Release removes them all.
    std::erase_if(Reserved, [now](const TimedTile& r) { return r.Until <= now; });
    Reserved.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), until});
}

void TMapWorld::Release(int x, int y) {
    std::erase_if(Reserved, [x, y](const TimedTile& r) { return r.X == x && r.Y == y; });
}

TGroundItem* TMapWorld::TopItem(int x, int y) const {
    TGroundItem* top = nullptr;
    // Among the objects the grid reports at range 0 from the tile, the item with the highest id is
    // chosen, which is the one placed last.
    GridValue.ForEachNear(x, y, 0, [&](TWorldObject& o) {
        if (o.Kind != ObjectKind::Item) return;
        auto& item = static_cast<TGroundItem&>(o);
        if (!top || item.Id > top->Id) top = &item;
    });
    return top;
}

}  // namespace TarnelServer
