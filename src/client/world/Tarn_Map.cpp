/*
 * Holds a map as a column-major array of tiles, each with its ground, flags, optional text and a
 * list of objects standing on it. FromMapData decodes records through a MapDataSink: OnSize has to
 * come before any OnTile, which fills a tile and places new scenery and wall-part objects on it.
 * Tiles own those two kinds of object and delete them when destroyed; other objects on a tile are
 * only detached, and deleting them stays with their other owners.
 */
#include "client/world/Tarn_Map.h"

#include "client/world/Tarn_Object.h"
#include "mapdata/MapData.h"

// The decoded ground value is copied as it is, so the two no-ground markers have to match.
static_assert(Tarn_Map_Tile::kNoGround == MapFormat::kInvalidGround);

Tarn_Map_Tile::~Tarn_Map_Tile() {
    // The objects are detached first, so their destructors find no tile to leave.
    for (ListNode<Tarn_Object>* node = Objects.FirstNode(); node; node = node->Next) node->Item->Pos = {};
    for (ListNode<Tarn_Object>* node = Objects.FirstNode(); node; node = node->Next) {
        // Only scenery and wall parts belong to the tile; characters and items left here survive,
        // detached with an empty position.
        if (node->Item->Type == OT_SCENERY || node->Item->Type == OT_WALLPART) delete node->Item;
    }
    // The list is emptied; the scenery and wall parts were deleted just above.
    Objects.Clear(kRemoveKeep);
}

int Tarn_Map_Tile::CountObjects(uint8_t type) const {
    int count = 0;
    for (ListNode<Tarn_Object>* node = Objects.FirstNode(); node; node = node->Next)
        count += node->Item->Type == type ? 1 : 0;
    return count;
}

Tarn_Map::Tarn_Map(uint16_t width, uint16_t height)
    : WidthValue(width),
      HeightValue(height),
      Tiles(std::make_unique<Tarn_Map_Tile[]>(static_cast<size_t>(width) * height)) {
    for (uint16_t x = 0; x < width; ++x) {
        for (uint16_t y = 0; y < height; ++y) {
            // Tiles are stored column by column: index x · height + y, so on a 10-row map tile (2,
            // 3) is at 23.
            Tarn_Map_Tile& tile = Tiles[static_cast<size_t>(x) * height + y];
            tile.Map = this;
            tile.X = x;
            tile.Y = y;
        }
    }
}

Tarn_Map::~Tarn_Map() = default;

bool Tarn_Map::IsWalkable(int x, int y) const {
    const Tarn_Map_Tile* tile = Tile(x, y);
    return tile && tile->Walkable;
}

bool Tarn_Map::IsOverlay(int x, int y) const {
    const Tarn_Map_Tile* tile = Tile(x, y);
    return tile && tile->Overlay;
}

bool Tarn_Map::IsWarp(int x, int y) const {
    const Tarn_Map_Tile* tile = Tile(x, y);
    return tile && tile->Warp;
}

const std::string* Tarn_Map::TextAt(int x, int y) const {
    const Tarn_Map_Tile* tile = Tile(x, y);
    return tile ? tile->Text.get() : nullptr;
}

int Tarn_Map::CountObjects(int x, int y, uint8_t type) const {
    const Tarn_Map_Tile* tile = Tile(x, y);
    return tile ? tile->CountObjects(type) : 0;
}

namespace {

/// Builds the map model straight from the records, without a plain copy of the whole map.
class MapBuilder final : public MapDataSink {
public:
    // Each OnSize makes a new map and drops any earlier one.
    void OnSize(uint16_t width, uint16_t height) override { Map = std::make_unique<Tarn_Map>(width, height); }
    void OnTile(uint16_t x, uint16_t y, const MapTileData& data) override {
        Tarn_Map_Tile* tile = Map->Tile(x, y);
        tile->Ground = data.Ground;
        tile->Walkable = data.Walkable;
        tile->Overlay = data.Overlay;
        tile->Warp = data.Warp;
        if (data.HasText) tile->Text = std::make_unique<std::string>(data.Text);
        for (uint16_t value : data.Objects) {
            // Object values of other kinds create no object.
            const MapObjectRef ref = ClassifyObjectValue(value);
            Tarn_Object* object = nullptr;
            if (ref.ObjectKind == MapObjectRef::Kind::Scenery)
                object = new Tarn_SceneryObject(ref.Number);
            else if (ref.ObjectKind == MapObjectRef::Kind::WallPart)
                object = new Tarn_WallPart(ref.Number);
            if (object) object->Place(Map.get(), x, y);
        }
    }

    std::unique_ptr<Tarn_Map> Map;
};

}  // namespace

std::unique_ptr<Tarn_Map> Tarn_Map::FromMapData(const uint8_t* data, size_t size, MapDecodeReport& report) {
    MapBuilder builder;
    report = DecodeMapData(data, size, builder);
    // A decode that gave no size still returns a 0×0 map, never null.
    if (!builder.Map) builder.Map = std::make_unique<Tarn_Map>(0, 0);
    return std::move(builder.Map);
}
