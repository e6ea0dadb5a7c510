/*
 * Decodes map tile records into a sink or a MapDataContent, and encodes a MapDataContent back into
 * records. Decoding decompresses and reads the 32-bit header. It refuses grids and object totals
 * beyond the caps, counting the objects in a first pass over the records. It then reads each
 * record with ReadTile and hands it to the sink, and ContentSink stores it in the grid. Encoding
 * validates the whole map, writes each record with WriteTile and compresses the result, so a
 * layout change must be made in ReadTile and WriteTile together.
 */
#include "mapdata/MapData.h"

#include "library/TBitStream.h"

#include <string>

using namespace MapFormat;

// Values 1..569 give scenery 0..568 and 700..1793 give wall parts 0..1093: 569 is scenery 568, 700
// is wall part 0. Value 0 and 570..699 fall through to the default, Invalid with Number 0.
MapObjectRef ClassifyObjectValue(uint32_t value) {
    if (value >= 1 && value <= kSceneryCount)
        return {MapObjectRef::Kind::Scenery, static_cast<uint16_t>(value - 1)};
    if (value >= kWallPartValueBase && value < kWallPartValueBase + kWallPartCount)
        return {MapObjectRef::Kind::WallPart, static_cast<uint16_t>(value - kWallPartValueBase)};
    return {};
}

uint16_t SceneryValue(uint16_t sceneryNumber) { return static_cast<uint16_t>(sceneryNumber + 1); }

uint16_t WallPartValue(uint16_t wallPartNumber) {
    return static_cast<uint16_t>(wallPartNumber + kWallPartValueBase);
}

void MapDataContent::Resize(uint16_t width, uint16_t height) {
    Width = width;
    Height = height;
    // The size_t cast keeps 65535 × 65535 from overflowing int; assign replaces every old tile
    // with a default one, which is walkable.
    Tiles.assign(static_cast<size_t>(width) * height, MapTileData{});
}

std::string MapDecodeReport::Summary() const {
    // Refusals are checked first, since a refused map read no tiles and has no counts to report;
    // only the first refusal found is told.
    if (Ok()) return {};
    if (Zizod == ZizodError::TooLarge) return "map data refused: it decodes to more than any map";
    if (Zizod != ZizodError::None) return std::string("map data refused: ") + ZizodErrorText(Zizod);
    if (TooLarge) return "map data refused: the grid is larger than any map";
    if (TooManyObjects) return "map data refused: it places more objects than any map";
    std::string line = "map data:";
    auto add = [&line](uint32_t count, const char* what) {
        line.append(" ").append(std::to_string(count)).append(what);
    };
    if (Truncated)
        line.append(" ends early after ").append(std::to_string(TilesDecoded)).append(" tiles;");
    if (InvalidGrounds) add(InvalidGrounds, " ground numbers outside the table;");
    if (InvalidObjects) add(InvalidObjects, " object values outside the tables;");
    // Each item appended ends with ';', and Ok() being false guarantees at least one item, so this
    // drops the last one: "map data: ends early after 12 tiles; 3 object values outside the
    // tables".
    line.pop_back();
    return line;
}

namespace {

/// Reads bits from the decompressed records and keeps count of them, since the stream itself
/// answers past its end with zeros and cannot tell a zero from a missing bit.
class CountingReader {
public:
    CountingReader(const uint8_t* data, size_t size)
        : Stream(static_cast<int64_t>(size), 0, 0), TotalBits(static_cast<uint64_t>(size) * 8) {
        if (size) Stream.WriteBytes(data, static_cast<int64_t>(size));
        Stream.Seek(0);
    }
    // Consumed grows before the read, so a read crossing the end makes Overrun() true even though
    // the stream returned zeros; ending exactly at the last bit is no overrun.
    uint32_t Read(int bits) {
        Consumed += static_cast<uint64_t>(bits);
        return Stream.ReadBits(bits);
    }
    void Align() {
        Stream.AlignRead();
        // Mirrors AlignRead on the count: 37 bits consumed becomes 40, and 40 stays 40.
        Consumed = (Consumed + 7) / 8 * 8;
    }
    bool Overrun() const { return Consumed > TotalBits; }

private:
    TBitStream Stream;
    uint64_t TotalBits;
    uint64_t Consumed = 0;
};

int ReadObjectCount(CountingReader& in) {
    // Prefix code: 0 is none, 10 is one, 11 then four bits v is v + 2, so 11 followed by 0011
    // means 5 objects, and 17 is the most.
    if (in.Read(1) == 0) return 0;
    if (in.Read(1) == 0) return 1;
    return static_cast<int>(in.Read(kObjectCountBits)) + 2;
}

/// Reads one record into tile (reused between tiles, so its buffers are kept).
void ReadTile(CountingReader& in, MapTileData& tile, MapDecodeReport& report) {
    uint32_t ground = in.Read(kGroundBits);
    bool badGround = !IsValidGround(ground);
    tile.Ground = badGround ? kInvalidGround : static_cast<uint16_t>(ground);
    tile.Objects.clear();
    uint32_t badObjects = 0;
    for (int i = ReadObjectCount(in); i > 0; --i) {
        // Invalid values are still read, so dropping one does not shift the fields after it.
        uint32_t value = in.Read(kObjectValueBits);
        if (ClassifyObjectValue(value).IsValid())
            tile.Objects.push_back(static_cast<uint16_t>(value));
        else
            ++badObjects;
    }
    tile.Walkable = in.Read(1) != 0;
    tile.Overlay = in.Read(1) != 0;
    tile.Warp = in.Read(1) != 0;
    tile.HasText = in.Read(1) != 0;
    tile.Text.clear();
    if (tile.HasText) {
        uint32_t length = in.Read(kTextLengthBits);
        tile.Text.resize(length);
        for (uint32_t i = 0; i < length; ++i) tile.Text[i] = static_cast<char>(in.Read(8));
    }
    // A record cut short is not counted: its faults may be the missing bits read as zeros.
    if (in.Overrun()) return;
    report.InvalidGrounds += badGround ? 1 : 0;
    report.InvalidObjects += badObjects;
}

class ContentSink final : public MapDataSink {
public:
    explicit ContentSink(MapDataContent& out) : Out(out) {}
    void OnSize(uint16_t width, uint16_t height) override { Out.Resize(width, height); }
    // The tile is copied because the reader reuses it for the next record; At stays in range
    // because OnSize sized the grid first.
    void OnTile(uint16_t x, uint16_t y, const MapTileData& tile) override { Out.At(x, y) = tile; }

private:
    MapDataContent& Out;
};

/// The objects the records place, read ahead so that a map beyond the cap builds nothing.
uint64_t CountObjects(const uint8_t* data, size_t size, uint32_t tiles) {
    // A reader of its own, starting at byte zero, so the main reader in DecodeMapRecords keeps its
    // place; the header is skipped by reading its 32 bits.
    CountingReader in(data, size);
    in.Read(kSizeBits);
    in.Read(kSizeBits);
    MapTileData tile;
    MapDecodeReport ignored;
    uint64_t objects = 0;
    // Stops once the total passes kMaxObjects, so a huge map is not scanned to its end, or at the
    // first cut record, whose objects are not added. The report is discarded so faults are not
    // counted twice.
    for (uint32_t i = 0; i < tiles && objects <= kMaxObjects; ++i) {
        ReadTile(in, tile, ignored);
        if (in.Overrun()) break;
        in.Align();
        objects += tile.Objects.size();
    }
    return objects;
}

}  // namespace

MapDecodeReport DecodeMapRecords(const uint8_t* data, size_t size, MapDataSink& sink) {
    MapDecodeReport report;
    CountingReader in(data, size);
    const uint32_t width = in.Read(kSizeBits);
    const uint32_t height = in.Read(kSizeBits);
    if (in.Overrun()) {
        report.Truncated = true;
        return report;
    }
    // Each side is below 65536, so the product fits in uint32_t (at most 4 294 836 225) and cannot
    // wrap.
    if (width * height > kMaxTiles) {
        report.TooLarge = true;
        return report;
    }
    // This is the first pass over the records; the loop below reads them again from in, which
    // still stands just past the header.
    if (CountObjects(data, size, width * height) > kMaxObjects) {
        report.TooManyObjects = true;
        return report;
    }
    sink.OnSize(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    MapTileData tile;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            ReadTile(in, tile, report);
            // OnSize has already been called and the earlier tiles handed on; the rest of the grid
            // keeps what the sink gave it, defaults for ContentSink.
            if (in.Overrun()) {
                report.Truncated = true;
                return report;
            }
            in.Align();
            sink.OnTile(static_cast<uint16_t>(x), static_cast<uint16_t>(y), tile);
            ++report.TilesDecoded;
        }
    }
    return report;
}

MapDecodeReport DecodeMapData(const uint8_t* data, size_t size, MapDataSink& sink) {
    std::vector<uint8_t> records;
    ZizodDecodeOptions options;
    // Output above kMaxDecodedBytes comes back as an error, which is stored in Zizod; the sink is
    // then never called.
    options.MaxSize = kMaxDecodedBytes;
    ZizodError error = Decompress(data, size, records, options);
    if (error != ZizodError::None) {
        MapDecodeReport report;
        report.Zizod = error;
        return report;
    }
    return DecodeMapRecords(records.data(), records.size(), sink);
}

MapDecodeReport DecodeMapData(const uint8_t* data, size_t size, MapDataContent& out) {
    // Reset first, so a refused or headerless map leaves out at 0 × 0 rather than its former
    // contents.
    out = MapDataContent{};
    ContentSink sink(out);
    return DecodeMapData(data, size, sink);
}

MapDecodeReport DecodeMapRecords(const uint8_t* data, size_t size, MapDataContent& out) {
    out = MapDataContent{};
    ContentSink sink(out);
    return DecodeMapRecords(data, size, sink);
}

std::string MapEncodeResult::Summary() const {
    const char* what = "";
    switch (Error) {
        case MapEncodeError::None: return {};
        case MapEncodeError::BadTileCount: what = "the tile count does not match the size"; break;
        case MapEncodeError::TooLarge: what = "more objects or data than a map may hold"; break;
        case MapEncodeError::InvalidGround: what = "ground number outside 0..865"; break;
        case MapEncodeError::InvalidObject: what = "object value naming no picture"; break;
        case MapEncodeError::TooManyObjects: what = "more than 17 objects on a tile"; break;
        case MapEncodeError::TextTooLong: what = "board text longer than 255 characters"; break;
        case MapEncodeError::Compression: what = "the compressor refused the data"; break;
    }
    std::string line = what;
    // X is set only for errors about one tile, giving for example "object value naming no picture
    // at 3,7".
    if (X >= 0) line += " at " + std::to_string(X) + "," + std::to_string(Y);
    return line;
}

namespace {

MapEncodeResult ValidateMap(const MapDataContent& map) {
    const size_t count = static_cast<size_t>(map.Width) * map.Height;
    // Checked before any At call, which needs Tiles to hold exactly Width × Height entries.
    if (map.Tiles.size() != count || count > kMaxTiles) return {MapEncodeError::BadTileCount};
    size_t objects = 0;
    for (const MapTileData& tile : map.Tiles) objects += tile.Objects.size();
    if (objects > kMaxObjects) return {MapEncodeError::TooLarge};
    for (int y = 0; y < map.Height; ++y) {
        for (int x = 0; x < map.Width; ++x) {
            const MapTileData& tile = map.At(x, y);
            MapEncodeError error = MapEncodeError::None;
            // Only the first fault of a tile is kept, in this order. A long text counts only when
            // HasText, since otherwise it is never written.
            if (!IsValidGround(tile.Ground))
                error = MapEncodeError::InvalidGround;
            else if (tile.Objects.size() > static_cast<size_t>(kMaxObjectsPerTile))
                error = MapEncodeError::TooManyObjects;
            else if (tile.HasText && tile.Text.size() > kMaxTextLength)
                error = MapEncodeError::TextTooLong;
            for (uint16_t value : tile.Objects)
                if (error == MapEncodeError::None && !ClassifyObjectValue(value).IsValid())
                    error = MapEncodeError::InvalidObject;
            if (error != MapEncodeError::None) return {error, x, y};
        }
    }
    return {};
}

void WriteObjectCount(TBitStream& out, size_t count) {
    if (count == 0) {
        out.WriteBits(0, 1);
    } else if (count == 1) {
        out.WriteBits(1, 1);
        out.WriteBits(0, 1);
    } else {
        out.WriteBits(1, 1);
        out.WriteBits(1, 1);
        // ValidateMap keeps count at most 17, so count - 2 fits the four bits.
        out.WriteBits(static_cast<uint32_t>(count - 2), kObjectCountBits);
    }
}

void WriteTile(TBitStream& out, const MapTileData& tile) {
    // Field order and widths must match ReadTile bit for bit; ValidateMap has checked that each
    // value fits its width.
    out.WriteBits(tile.Ground, kGroundBits);
    WriteObjectCount(out, tile.Objects.size());
    for (uint16_t value : tile.Objects) out.WriteBits(value, kObjectValueBits);
    out.WriteBool(tile.Walkable);
    out.WriteBool(tile.Overlay);
    out.WriteBool(tile.Warp);
    out.WriteBool(tile.HasText);
    if (tile.HasText) out.WriteText(tile.Text, kTextLengthBits);
    out.PadToByte();
}

}  // namespace

MapEncodeResult EncodeMapRecords(const MapDataContent& map, std::vector<uint8_t>& out) {
    MapEncodeResult result = ValidateMap(map);
    if (!result.Ok()) return result;
    TBitStream stream;
    stream.WriteBits(map.Width, kSizeBits);
    stream.WriteBits(map.Height, kSizeBits);
    for (const MapTileData& tile : map.Tiles) WriteTile(stream, tile);
    // What no reader would take is not written either.
    std::vector<uint8_t> records = stream.ReadAll();
    // This is the same cap DecodeMapData puts on its decompressed output.
    if (records.size() > kMaxDecodedBytes) return {MapEncodeError::TooLarge};
    out = std::move(records);
    return result;
}

MapEncodeResult EncodeMapData(const MapDataContent& map, std::vector<uint8_t>& out,
                              const ZizodOptions& options) {
    std::vector<uint8_t> records;
    MapEncodeResult result = EncodeMapRecords(map, records);
    if (!result.Ok()) return result;
    std::vector<uint8_t> packed = Compress(records.data(), records.size(), options);
    // The records always hold at least the four header bytes, so an empty result means the
    // compressor refused them; out is then left untouched.
    if (packed.empty()) return {MapEncodeError::Compression};
    out = std::move(packed);
    return result;
}
