#pragma once
// The map model: a grid of tiles addressed [x][y], each with its ground picture, flags, an
// optional board text and the world objects standing on it.

#include "library/LinkedList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct MapDecodeReport;
class Tarn_Map;
class Tarn_Object;

class Tarn_Map_Tile {
public:
    Tarn_Map_Tile() = default;
    /// Destroys the scenery objects and wall parts on the tile; every other object is only taken
    /// off the map.
    ~Tarn_Map_Tile();
    Tarn_Map_Tile(const Tarn_Map_Tile&) = delete;
    Tarn_Map_Tile& operator=(const Tarn_Map_Tile&) = delete;

    /// The ground number marking a ground the data gave outside the ground table: drawn as nothing.
    static constexpr uint16_t kNoGround = 0xFFFF;

    Tarn_Map* Map = nullptr;
    uint16_t X = 0;
    uint16_t Y = 0;
    uint16_t Ground = 0;  ///< 0..865, or kNoGround
    uint8_t Walkable = 1;
    uint8_t Overlay = 0;
    uint8_t Warp = 0;
    /// Board text, none for most tiles.
    std::unique_ptr<std::string> Text;
    /// The objects on the tile in the order they were placed.
    LinkedList<Tarn_Object> Objects;

    /// How many objects of the type stand on the tile.
    int CountObjects(uint8_t type) const;
};

class Tarn_Map {
public:
    /// A map of width × height new tiles (walkable, ground 0, no objects).
    Tarn_Map(uint16_t width, uint16_t height);
    ~Tarn_Map();
    Tarn_Map(const Tarn_Map&) = delete;
    Tarn_Map& operator=(const Tarn_Map&) = delete;

    /// Builds a map from compressed map data, creating the scenery objects and wall parts on their
    /// tiles. Bad data gives what could be read (at worst a 0 × 0 map); report tells what was wrong.
    static std::unique_ptr<Tarn_Map> FromMapData(const uint8_t* data, size_t size, MapDecodeReport& report);

    uint16_t Width() const { return WidthValue; }
    uint16_t Height() const { return HeightValue; }
    int32_t MapNumber = -1;

    bool IsInMap(int x, int y) const { return x >= 0 && y >= 0 && x < WidthValue && y < HeightValue; }
    /// The tile at (x, y), or none outside the map.
    Tarn_Map_Tile* Tile(int x, int y) {
        return IsInMap(x, y) ? &Tiles[static_cast<size_t>(x) * HeightValue + y] : nullptr;
    }
    const Tarn_Map_Tile* Tile(int x, int y) const {
        return IsInMap(x, y) ? &Tiles[static_cast<size_t>(x) * HeightValue + y] : nullptr;
    }

    // Queries by position; outside the map: not walkable, no overlay, no warp, no text, no objects.
    bool IsWalkable(int x, int y) const;
    bool IsOverlay(int x, int y) const;
    bool IsWarp(int x, int y) const;
    /// The board text, or none.
    const std::string* TextAt(int x, int y) const;
    int CountObjects(int x, int y, uint8_t type) const;

private:
    uint16_t WidthValue;
    uint16_t HeightValue;
    /// Width columns of height tiles each.
    std::unique_ptr<Tarn_Map_Tile[]> Tiles;
};
