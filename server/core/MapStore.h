#pragma once
// The server's maps, read from their editable source files (docs/maps.md describes the form),
// encoded into the map data of message 45 once at start-up, with the length and CRC-32 that
// message 44 names.

#include "mapdata/MapData.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TarnelServer {

/// A piece of music as message 43 names it: kind 0 "mfx", 1 "jbox", 2 "oth"; number 0 stops.
struct MapMusic {
    uint8_t Kind = 0;
    uint8_t Number = 0;
    bool operator==(const MapMusic&) const = default;
};

/// Creatures of one kind living around a place: `Count` of them wander within `Radius` tiles of
/// (X, Y) and come back `RespawnSeconds` after being killed.
struct SpawnDef {
    uint16_t Kind = 0;
    uint16_t X = 0, Y = 0;
    uint16_t Radius = 0;
    uint16_t Count = 1;
    uint32_t RespawnSeconds = 60;
    std::string Name;  ///< shown instead of the kind's name; empty for none
    /// What talking to it opens (`shop 2`, `locker`, `barber`): a slice of the world claims
    /// the word; empty for a creature that only greets.
    std::string Role;
    uint32_t RoleNumber = 0;  ///< the number after the role word, 0 for none
};

/// A warp tile: using it moves the player to (ToX, ToY) of map ToMap, facing Direction, from
/// level Level on.
struct WarpDef {
    uint16_t X = 0, Y = 0;
    uint16_t ToMap = 0, ToX = 0, ToY = 0;
    uint8_t Direction = 3;
    uint8_t Level = 0;
};

/// A warp tile that opens something where it stands instead of leading away (`locker`, `chest 3`):
/// using it hands the player to the slice of the world that claims the word.
struct TileUseDef {
    uint16_t X = 0, Y = 0;
    std::string Word;
    uint32_t Number = 0;  ///< the number after the word, 0 for none
};

/// A town board: a warp tile without a text that shows the board's posts (`boards` section).
/// Tiles of one board id share its posts, on any map.
struct BoardDef {
    uint16_t X = 0, Y = 0;
    uint16_t Id = 0;
    std::string Name;
};

/// A named rectangle (inclusive); the first area of the file that holds a tile is its area.
struct AreaDef {
    uint16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Prefix = true;             ///< the client says "You entered " before the name
    std::optional<MapMusic> Music;  ///< replaces the map's music inside
    std::string Name;

    bool Contains(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};

/// Where players who die on a map come back.
struct RespawnPoint {
    uint16_t Map = 0, X = 0, Y = 0;
    uint8_t Direction = 3;
};

struct ServerMap {
    uint16_t Number = 0;
    std::string Name;
    MapDataContent Content;
    uint16_t StartX = 0, StartY = 0;
    uint8_t StartDirection = 3;  ///< 1..4
    std::vector<uint8_t> Data;   ///< ZIZOD-compressed tile records, as message 45 carries them
    uint32_t Checksum = 0;       ///< CRC-32 of Data

    std::optional<MapMusic> Music;
    std::optional<RespawnPoint> Respawn;  ///< none: the map's own start
    std::vector<SpawnDef> Spawns;
    std::vector<WarpDef> Warps;
    std::vector<AreaDef> Areas;
    std::vector<TileUseDef> Uses;  ///< with a `board` use for each board
    std::vector<BoardDef> Boards;

    /// The warp of a tile, or nullptr.
    const WarpDef* WarpAt(int x, int y) const;
    /// The use of a tile, or nullptr.
    const TileUseDef* UseAt(int x, int y) const;
    /// The first board of this id on the map, or nullptr.
    const BoardDef* BoardNamed(uint16_t id) const;
    /// The area a tile belongs to, or nullptr.
    const AreaDef* AreaAt(int x, int y) const;
    /// The music playing on a tile: its area's, else the map's.
    std::optional<MapMusic> MusicAt(int x, int y) const;
    RespawnPoint RespawnFor() const;

    bool IsWalkable(int x, int y) const {
        return Content.IsInMap(x, y) && Content.At(x, y).Walkable;
    }
};

/// Map numbers travel in 10 bits, and positions on a map in 10 bits (message 30).
inline constexpr uint32_t kMaxMapNumber = 1023;
inline constexpr uint32_t kMaxMapSide = 1024;

/// Parses one map source. Errors are "line N: what" texts; the map is usable only without any.
std::vector<std::string> ParseMapSource(const std::string& text, ServerMap& map);
/// Encodes the tiles into Data and computes Checksum; false with an error text on failure.
bool EncodeServerMap(ServerMap& map, std::string& error);

class TMapStore {
public:
    /// Reads every "*.map" file of the folder. Errors name the file; a bad file is not loaded.
    std::vector<std::string> LoadFolder(const std::string& folder);
    /// Adds a parsed and encoded map (replacing one of the same number).
    void Add(ServerMap map);
    const ServerMap* Find(uint16_t number) const;
    /// The map new characters start on: the lowest number.
    const ServerMap* StartMap() const;
    size_t Count() const { return Maps.size(); }
    /// Every map, by number.
    const std::map<uint16_t, ServerMap>& All() const { return Maps; }

private:
    std::map<uint16_t, ServerMap> Maps;
};

/// Warps and respawn points must lead to walkable tiles of maps that exist; the error texts.
std::vector<std::string> CheckMapLinks(const TMapStore& maps);

}  // namespace TarnelServer
