// Map data over outside data. The input is read twice: as decompressed tile records (where
// almost every input reaches the tile reader) and as the compressed data message 45 carries.
// Whatever the bits, the reader hands on only values inside the tables, tiles in row order inside
// the announced grid, never more objects than a map may hold; the client's map model builds from
// it; and a cleanly decoded map encodes back to the same map. The crafted-*.zz seeds are a hundred
// bytes that decode to megabytes of records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "client/world/Tarn_Map.h"
#include "mapdata/MapData.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckTile(const MapTileData& tile) {
    Check(tile.Ground == MapFormat::kInvalidGround || MapFormat::IsValidGround(tile.Ground));
    Check(tile.Objects.size() <= static_cast<size_t>(MapFormat::kMaxObjectsPerTile));
    for (uint16_t value : tile.Objects) Check(ClassifyObjectValue(value).IsValid());
    Check(tile.Text.size() <= MapFormat::kMaxTextLength);
    Check(tile.HasText || tile.Text.empty());
}

/// Checks the order of the calls without keeping the map, so huge grids stay cheap.
class CheckingSink final : public MapDataSink {
public:
    void OnSize(uint16_t width, uint16_t height) override {
        Check(!Sized);
        Sized = true;
        Width = width;
        Height = height;
        Check(static_cast<uint32_t>(width) * height <= MapFormat::kMaxTiles);
    }
    void OnTile(uint16_t x, uint16_t y, const MapTileData& tile) override {
        Check(Sized);
        Check(static_cast<uint64_t>(y) * Width + x == Tiles);
        Check(x < Width && y < Height);
        CheckTile(tile);
        ++Tiles;
        Objects += tile.Objects.size();
        Check(Objects <= MapFormat::kMaxObjects);
    }
    bool Sized = false;
    uint16_t Width = 0, Height = 0;
    uint64_t Tiles = 0, Objects = 0;
};

void CheckReport(const CheckingSink& sink, const MapDecodeReport& report) {
    Check(report.TilesDecoded == sink.Tiles);
    if (report.Ok()) Check(sink.Tiles == static_cast<uint64_t>(sink.Width) * sink.Height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckingSink records;
    MapDecodeReport report = DecodeMapRecords(data, size, records);
    CheckReport(records, report);

    if (static_cast<uint32_t>(records.Width) * records.Height <= (1u << 16)) {
        MapDataContent map;
        DecodeMapRecords(data, size, map);
        for (const MapTileData& tile : map.Tiles) CheckTile(tile);
        if (report.Ok()) {
            std::vector<uint8_t> encoded;
            Check(EncodeMapRecords(map, encoded).Ok());
            MapDataContent again;
            Check(DecodeMapRecords(encoded.data(), encoded.size(), again).Ok());
            Check(again == map);
        }
    }

    CheckingSink packed;
    report = DecodeMapData(data, size, packed);
    CheckReport(packed, report);
    if (static_cast<uint32_t>(packed.Width) * packed.Height <= (1u << 16)) {
        MapDecodeReport built;
        std::unique_ptr<Tarn_Map> model = Tarn_Map::FromMapData(data, size, built);
        Check(model->Width() == packed.Width && model->Height() == packed.Height);
        Check(built.TilesDecoded == report.TilesDecoded);
    }
    return 0;
}
