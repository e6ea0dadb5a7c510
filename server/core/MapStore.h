#pragma once
// The server's maps, read from their editable source files (docs/maps.md describes the form),
// encoded into the map data of message 45 once at start-up, with the length and CRC-32 that
// message 44 names.

#include "mapdata/MapData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TarnelServer {

struct ServerMap {
    uint16_t Number = 0;
    std::string Name;
    MapDataContent Content;
    uint16_t StartX = 0, StartY = 0;
    uint8_t StartDirection = 3;  ///< 1..4
    std::vector<uint8_t> Data;   ///< ZIZOD-compressed tile records, as message 45 carries them
    uint32_t Checksum = 0;       ///< CRC-32 of Data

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

private:
    std::map<uint16_t, ServerMap> Maps;
};

}  // namespace TarnelServer
