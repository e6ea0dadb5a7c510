/*
 * Tests map data in two forms: raw records and a compressed form. The raw records are a bit stream
 * read low bit first, holding a 16-bit width and height and then one byte-aligned record per tile,
 * row by row. The compressed form is the record stream wrapped in ZIZOD. VariedMap builds seeded
 * random maps that use every record feature, and RecordWriter assembles record streams field by
 * field so the decoder can be fed exact bit patterns. CountingSink receives a streaming decode to
 * show what reaches a consumer. Decode reports carry per-problem counts and flags, which the tests
 * check along with the decoded content.
 */
#include "mapdata/MapData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "library/TBitStream.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = MapObjectRef::Kind;

// A map with every feature of the format: objects of both kinds and all count codes, flags,
// texts (empty and longest), grounds at both ends of the table.
MapDataContent VariedMap(uint16_t width, uint16_t height, uint32_t seed) {
    // A fixed seed makes each map reproducible, so a failing seed can be rerun.
    std::mt19937 rng(seed);
    MapDataContent map;
    map.Resize(width, height);
    for (MapTileData& tile : map.Tiles) {
        tile.Ground = static_cast<uint16_t>(rng() % MapFormat::kGroundCount);
        // A quarter of the tiles get 0 to 17 objects. 17 is the largest count the count code can
        // express.
        const int count = (rng() % 4 == 0) ? static_cast<int>(rng() % 18) : 0;
        for (int i = 0; i < count; ++i) {
            const auto number = static_cast<uint16_t>(rng());
            // Taking the modulo keeps numbers inside the scenery table (569) and the wall part
            // table (1094), so every value is encodable.
            tile.Objects.push_back(rng() % 2 ? SceneryValue(number % 569) : WallPartValue(number % 1094));
        }
        tile.Walkable = rng() % 2;
        tile.Overlay = rng() % 5 == 0;
        tile.Warp = rng() % 7 == 0;
        if (rng() % 9 == 0) {
            tile.HasText = true;
            // One text in three is 255 bytes, the longest accepted (256 is refused below). The
            // others are shorter than 20 bytes, and they may be empty.
            tile.Text.assign(rng() % 3 == 0 ? 255 : rng() % 20, 'a');
            for (char& c : tile.Text) c = static_cast<char>(rng() % 256);
        }
    }
    // Grounds 0 and 865 are the first and last in the table; 866 is rejected.
    map.At(0, 0).Ground = 0;
    map.At(width - 1, height - 1).Ground = 865;
    return map;
}

/// Builds decompressed records by hand, field by field.
class RecordWriter {
public:
    // Little-endian halves: a 1×1 header comes out as {1, 0, 1, 0}.
    RecordWriter(uint16_t width, uint16_t height) {
        Stream.WriteBits(width, 16);
        Stream.WriteBits(height, 16);
    }
    RecordWriter& Bits(uint32_t value, int n) {
        Stream.WriteBits(value, n);
        return *this;
    }
    /// Flags walkable 1, overlay 0, warp 0, no text, then padding.
    RecordWriter& PlainTail() {
        // Read low bit first, 0b0001 is walkable 1, overlay 0, warp 0, text 0.
        Stream.WriteBits(0b0001, 4);
        // Each tile record ends on a byte boundary, so the next one starts on a whole byte.
        Stream.PadToByte();
        return *this;
    }
    Bytes Done() { return Stream.ReadAll(); }

private:
    TBitStream Stream;
};

TEST(MapObjectValue, MapsValuesToTheTablesAndRejectsTheRest) {
    struct Case {
        uint32_t value;
        Kind kind;
        uint16_t number;
    };
    // value  kind            number
    const Case kCases[] = {
        {0, Kind::Invalid, 0},     {1, Kind::Scenery, 0},
        {569, Kind::Scenery, 568}, {570, Kind::Invalid, 0},  // scenery 569: past the scenery table
        {699, Kind::Invalid, 0},                             // scenery 698: past the scenery table
        {700, Kind::WallPart, 0},  {1793, Kind::WallPart, 1093},
        {1794, Kind::Invalid, 0},  // wall part 1094: past the wall part table
        {2047, Kind::Invalid, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        // Value 0 is invalid. Values 1 to 569 are scenery numbers 0 to 568, and values 700 to 1793
        // are wall part numbers 0 to 1093 (1793 − 700 = 1093). Values in the gap and above are
        // invalid.
        EXPECT_EQ(ClassifyObjectValue(c.value), (MapObjectRef{c.kind, c.number}));
        if (c.kind == Kind::Scenery) {
            // SceneryValue and WallPartValue invert the classification, e.g. SceneryValue(568) is
            // 569.
            EXPECT_EQ(SceneryValue(c.number), c.value);
        } else if (c.kind == Kind::WallPart) {
            EXPECT_EQ(WallPartValue(c.number), c.value);
        }
    }
}

TEST(MapRecords, OneByOneMapIsSixBytes) {
    MapDataContent map;
    map.Resize(1, 1);
    map.At(0, 0).Ground = 5;
    Bytes records;
    // In the record, byte 0x05 holds ground bits 0–7. In 0x88, bits 0–1 are the rest of the
    // ground, bit 2 is the count bit, bit 3 (0x08) is walkable, bits 4–6 are the zero flags and
    // bit 7 (0x80) is the padding one.
    ASSERT_TRUE(EncodeMapRecords(map, records).Ok());
    // width 1, height 1, then ground 5 in 10 bits, count bit 0, walkable 1, overlay, warp, text 0
    // and one padding bit (a one): 15 bits padded to 16.
    EXPECT_EQ(records, (Bytes{1, 0, 1, 0, 0x05, 0x88}));

    MapDataContent back;
    MapDecodeReport report = DecodeMapRecords(records.data(), records.size(), back);
    EXPECT_TRUE(report.Ok()) << report.Summary();
    EXPECT_EQ(back, map);
}

TEST(MapRecords, ObjectCountCodes) {
    // code bits (first bit lowest)   objects
    struct Case {
        uint32_t code;
        int bits;
        int objects;
    };
    // A first bit of 0 means no objects, and bits 1, 0 mean one object. Bits 1, 1 are followed by
    // a 4-bit field n that gives 2 + n objects, so 0 gives 2 and 15 gives 17.
    const Case kCases[] = {
        {0b0, 1, 0},
        {0b01, 2, 1},
        {0b000011, 6, 2},   // 1, 1, 0
        {0b111111, 6, 17},  // 1, 1, 15
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.objects);
        RecordWriter w(1, 1);
        w.Bits(7, 10).Bits(c.code, c.bits);
        // Objects are written as 11-bit values 1, 2, …, all scenery values.
        for (int i = 0; i < c.objects; ++i) w.Bits(static_cast<uint32_t>(1 + i), 11);
        Bytes records = w.PlainTail().Done();

        MapDataContent map;
        MapDecodeReport report = DecodeMapRecords(records.data(), records.size(), map);
        ASSERT_TRUE(report.Ok()) << report.Summary();
        const MapTileData& tile = map.At(0, 0);
        ASSERT_EQ(tile.Objects.size(), static_cast<size_t>(c.objects));
        for (int i = 0; i < c.objects; ++i) EXPECT_EQ(tile.Objects[i], 1 + i);
        EXPECT_TRUE(tile.Walkable);
        EXPECT_EQ(tile.Ground, 7);

        // The encoder picks the same code.
        Bytes again;
        ASSERT_TRUE(EncodeMapRecords(map, again).Ok());
        // The re-encoded bytes must match the hand-built ones exactly, padding bits included.
        EXPECT_EQ(again, records);
    }
}

TEST(MapRecords, TileRecordsStartOnWholeBytesAndKeepTheirText) {
    // Two tiles in one row: the first with a text whose bits end mid-byte.
    RecordWriter w(2, 1);
    // Read low bit first, 0b1101 is walkable 1, overlay 0, warp 1, text 1.
    w.Bits(3, 10).Bits(0, 1).Bits(0b1101, 4);  // walkable, overlay off, warp, text (low bit first)
    // A text is an 8-bit length followed by its bytes.
    w.Bits(2, 8).Bits('h', 8).Bits('i', 8);
    // The record so far is 10 + 1 + 4 + 8 + 16 = 39 bits, so one padding bit completes the byte.
    // The encoder writes a one there, and a zero must decode the same.
    w.Bits(0, 1);  // a padding bit of either value is skipped
    w.Bits(4, 10).Bits(0, 1).PlainTail();
    Bytes records = w.Done();

    MapDataContent map;
    MapDecodeReport report = DecodeMapRecords(records.data(), records.size(), map);
    ASSERT_TRUE(report.Ok()) << report.Summary();
    EXPECT_EQ(map.At(0, 0).Text, "hi");
    EXPECT_TRUE(map.At(0, 0).HasText);
    EXPECT_TRUE(map.At(0, 0).Warp);
    EXPECT_FALSE(map.At(0, 0).Overlay);
    EXPECT_EQ(map.At(1, 0).Ground, 4);
    EXPECT_FALSE(map.At(1, 0).HasText);
}

TEST(MapRecords, RowByRowOrder) {
    MapDataContent map;
    map.Resize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) map.At(x, y).Ground = static_cast<uint16_t>(10 * y + x);
    Bytes records;
    ASSERT_TRUE(EncodeMapRecords(map, records).Ok());
    // Six two-byte records after the header; the fourth record is the tile (0, 1).
    ASSERT_EQ(records.size(), 4u + 6 * 2);
    // The header is 4 bytes and each record is 15 bits padded to 16. Records are row by row, so
    // index 3 is tile (0, 1), and its first byte is the low 8 bits of ground 10.
    EXPECT_EQ(records[4 + 3 * 2], 10);
}

TEST(MapData, RoundTripThroughTheCompressor) {
    // The widths 18, 19 and 20 against a height of 23 give grids of differing shape.
    for (uint32_t seed : {1u, 2u, 3u}) {
        MapDataContent map = VariedMap(static_cast<uint16_t>(17 + seed), 23, seed);
        Bytes data;
        MapEncodeResult encoded = EncodeMapData(map, data);
        ASSERT_TRUE(encoded.Ok()) << encoded.Summary();
        MapDataContent back;
        MapDecodeReport report = DecodeMapData(data.data(), data.size(), back);
        EXPECT_TRUE(report.Ok()) << report.Summary();
        // A clean decode reports every tile.
        EXPECT_EQ(report.TilesDecoded, map.Tiles.size());
        EXPECT_TRUE(back == map) << "seed " << seed;
    }
}

TEST(MapData, EmptyGridsAreMapsWithoutTiles) {
    // A zero width, a zero height or both still round-trip as a map with no tiles.
    for (auto [w, h] : {std::pair<uint16_t, uint16_t>{0, 0}, {0, 5}, {5, 0}}) {
        MapDataContent map;
        map.Resize(w, h);
        Bytes data;
        ASSERT_TRUE(EncodeMapData(map, data).Ok());
        MapDataContent back;
        EXPECT_TRUE(DecodeMapData(data.data(), data.size(), back).Ok());
        EXPECT_EQ(back.Width, w);
        EXPECT_EQ(back.Height, h);
        EXPECT_TRUE(back.Tiles.empty());
    }
}

TEST(MapData, ValuesOutsideTheTablesAreDroppedAndCounted) {
    RecordWriter w(2, 1);
    // Tile (0,0): ground 866 (one past the table), five objects of which three name no picture.
    w.Bits(866, 10).Bits(0b11, 2).Bits(3, 4);
    // Among these values, 0, 699 and 2047 are invalid, while 12 (scenery) and 1793 (wall part) are
    // kept.
    for (uint32_t value : {0u, 12u, 699u, 1793u, 2047u}) w.Bits(value, 11);
    w.PlainTail();
    // Tile (1,0): the largest 10-bit ground.
    w.Bits(1023, 10).Bits(0, 1).PlainTail();
    Bytes records = w.Done();

    MapDataContent map;
    MapDecodeReport report = DecodeMapRecords(records.data(), records.size(), map);
    EXPECT_FALSE(report.Ok());
    EXPECT_FALSE(report.Truncated);
    EXPECT_EQ(report.TilesDecoded, 2u);
    // Grounds 866 and 1023 both lie outside the table and are counted.
    EXPECT_EQ(report.InvalidGrounds, 2u);
    EXPECT_EQ(report.InvalidObjects, 3u);
    EXPECT_NE(report.Summary().find("3 object values"), std::string::npos) << report.Summary();
    EXPECT_EQ(map.At(0, 0).Ground, MapFormat::kInvalidGround);
    // The dropped values leave the valid objects in their original order.
    EXPECT_EQ(map.At(0, 0).Objects, (std::vector<uint16_t>{12, 1793}));
    EXPECT_EQ(map.At(1, 0).Ground, MapFormat::kInvalidGround);
    // The rest of the record after the bad values is still read in step.
    EXPECT_TRUE(map.At(0, 0).Walkable);
}

TEST(MapData, CutRecordsGiveTheWholeTilesBeforeTheCut) {
    const MapDataContent map = VariedMap(5, 4, 9);
    Bytes records;
    ASSERT_TRUE(EncodeMapRecords(map, records).Ok());
    uint32_t previous = 0;
    // Every cut is shorter than the full stream, so each must report Truncated.
    for (size_t cut = 0; cut < records.size(); ++cut) {
        SCOPED_TRACE(cut);
        MapDataContent back;
        MapDecodeReport report = DecodeMapRecords(records.data(), cut, back);
        EXPECT_TRUE(report.Truncated);
        EXPECT_EQ(report.InvalidGrounds + report.InvalidObjects, 0u);
        // A cut inside the 4-byte header yields no size at all.
        if (cut < 4) {
            EXPECT_EQ(back.Width, 0);
            EXPECT_TRUE(back.Tiles.empty());
            continue;
        }
        ASSERT_EQ(back.Width, map.Width);
        ASSERT_EQ(back.Height, map.Height);
        EXPECT_GE(report.TilesDecoded, previous);
        // The last record ends at the final byte, so any cut loses at least the last tile.
        EXPECT_LT(report.TilesDecoded, map.Tiles.size());
        previous = report.TilesDecoded;
        for (uint32_t i = 0; i < map.Tiles.size(); ++i)
            EXPECT_EQ(back.Tiles[i], i < report.TilesDecoded ? map.Tiles[i] : MapTileData{});
    }
    // The longest cut, one byte short, yields every tile but the last.
    EXPECT_EQ(previous, map.Tiles.size() - 1);
}

TEST(MapData, RefusesHeadersAndStreamsItCannotUse) {
    // A grid no map has: nothing is allocated, nothing reported as a size.
    Bytes huge = RecordWriter(2048, 2048).Done();
    MapDataContent map;
    MapDecodeReport report = DecodeMapRecords(huge.data(), huge.size(), map);
    EXPECT_TRUE(report.TooLarge);
    EXPECT_EQ(map.Width, 0);
    EXPECT_FALSE(report.Summary().empty());

    // Bytes that are no ZIZOD stream.
    Bytes garbage{'K', 'C', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    // The decompressor's error is passed through in the report, and the map stays unsized.
    report = DecodeMapData(garbage.data(), garbage.size(), map);
    EXPECT_NE(report.Zizod, ZizodError::None);
    EXPECT_EQ(map.Width, 0);
    EXPECT_FALSE(report.Summary().empty());
}

/// Counts what reaches the sink without keeping it.
class CountingSink final : public MapDataSink {
public:
    void OnSize(uint16_t width, uint16_t height) override {
        Sized = true;
        // The product is computed in 32 bits, so 256 × 256 does not wrap.
        Tiles = static_cast<uint32_t>(width) * height;
    }
    void OnTile(uint16_t, uint16_t, const MapTileData& tile) override {
        ++Records;
        Objects += static_cast<uint32_t>(tile.Objects.size());
    }
    bool Sized = false;
    uint32_t Tiles = 0, Records = 0, Objects = 0;
};

Bytes Seed(const std::string& name) {
    // TARNEL_SOURCE_DIR locates the seed files. A missing file reads as empty and fails the check
    // below.
    std::ifstream in(std::string(TARNEL_SOURCE_DIR) + "/fuzz/seeds/fuzz_mapdata/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// About a hundred bytes of ZIZOD each (fuzz/seeds/fuzz_mapdata/crafted-*.zz): identical records
// repeated by matches. Beyond a cap the data is refused whole, before the sink hears of it.
TEST(MapData, CraftedDataBeyondTheCapsIsRefusedBeforeAnythingIsBuilt) {
    struct Case {
        const char* file;
        ZizodError zizod;
        bool tooManyObjects;
    };
    // file                             ZIZOD says                objects
    const Case kCases[] = {
        {"crafted-million-tiles.zz", ZizodError::TooLarge, false},  // 1024 x 1024, 2 MiB decoded
        {"crafted-object-flood.zz", ZizodError::None, true},        // 200 x 200, 17 objects each
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const Bytes data = Seed(c.file);
        ASSERT_FALSE(data.empty());
        EXPECT_LT(data.size(), 200u);
        CountingSink sink;
        const MapDecodeReport report = DecodeMapData(data.data(), data.size(), sink);
        EXPECT_TRUE(report.Refused());
        EXPECT_EQ(report.Zizod, c.zizod);
        EXPECT_EQ(report.TooManyObjects, c.tooManyObjects);
        // A refusal happens before OnSize or OnTile is called.
        EXPECT_FALSE(sink.Sized);
        EXPECT_EQ(sink.Records, 0u);
        // The rfind at position 0 checks that the summary starts with the prefix.
        EXPECT_EQ(report.Summary().rfind("map data refused: ", 0), 0u) << report.Summary();
    }
    // A header alone gives the grid it names, never more than the largest.
    const Bytes bare = Seed("crafted-bare-grid.zz");
    CountingSink sink;
    const MapDecodeReport report = DecodeMapData(bare.data(), bare.size(), sink);
    EXPECT_TRUE(report.Truncated);
    EXPECT_FALSE(report.Refused());
    // The bare grid is the largest allowed. It is sized, then reported as truncated because its
    // records are missing.
    EXPECT_EQ(sink.Tiles, MapFormat::kMaxTiles);
}

TEST(MapData, TheLargestMapIsCarriedAndOneObjectMoreIsNot) {
    MapDataContent map;
    map.Resize(256, 256);
    // A 256×256 grid is exactly kMaxTiles.
    ASSERT_EQ(map.Tiles.size(), MapFormat::kMaxTiles);
    for (MapTileData& tile : map.Tiles) tile.Objects = {SceneryValue(7)};
    // kMaxObjects equals the tile count, so one object per tile meets the cap exactly.
    ASSERT_EQ(map.Tiles.size(), MapFormat::kMaxObjects);  // one object on every tile
    Bytes data;
    ASSERT_TRUE(EncodeMapData(map, data).Ok());
    CountingSink sink;
    EXPECT_TRUE(DecodeMapData(data.data(), data.size(), sink).Ok());
    EXPECT_EQ(sink.Objects, MapFormat::kMaxObjects);

    map.At(0, 0).Objects.push_back(SceneryValue(8));
    // One object past kMaxObjects is refused by EncodeMapData.
    EXPECT_EQ(EncodeMapData(map, data).Error, MapEncodeError::TooLarge);
    Bytes records;
    MapDataContent plain;
    plain.Resize(256, 256);
    for (MapTileData& tile : plain.Tiles) tile.Objects.assign(2, SceneryValue(7));
    // EncodeMapRecords applies the same object cap, here with two objects per tile.
    EXPECT_EQ(EncodeMapRecords(plain, records).Error, MapEncodeError::TooLarge);
    plain.Resize(257, 256);
    // A grid wider than the largest is reported as a bad tile count rather than as TooLarge.
    EXPECT_EQ(EncodeMapRecords(plain, records).Error, MapEncodeError::BadTileCount);
}

TEST(MapEncode, RefusesMapsTheFormatCannotCarry) {
    struct Case {
        const char* what;
        void (*spoil)(MapDataContent&);
        MapEncodeError error;
    };
    const Case kCases[] = {
        {"tile count", [](MapDataContent& m) { m.Tiles.pop_back(); }, MapEncodeError::BadTileCount},
        {"ground", [](MapDataContent& m) { m.At(1, 2).Ground = 866; }, MapEncodeError::InvalidGround},
        {"object",
         [](MapDataContent& m) {
             // Value 0 names no object, so the second object of tile (1, 2) is rejected.
             m.At(1, 2).Objects = {5, 0};
         },
         MapEncodeError::InvalidObject},
        {"18 objects", [](MapDataContent& m) { m.At(1, 2).Objects.assign(18, 1); }, MapEncodeError::TooManyObjects},
        {"text",
         [](MapDataContent& m) {
             m.At(1, 2).HasText = true;
             m.At(1, 2).Text.assign(256, 'x');
         },
         MapEncodeError::TextTooLong},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MapDataContent map;
        map.Resize(3, 3);
        c.spoil(map);
        // Presetting the output shows that a refused encode leaves it untouched.
        Bytes out{42};
        MapEncodeResult result = EncodeMapData(map, out);
        EXPECT_EQ(result.Error, c.error);
        EXPECT_EQ(out, Bytes{42});
        // A tile-count mismatch has no single tile to blame, so X and Y are checked only for the
        // other errors.
        if (c.error != MapEncodeError::BadTileCount) {
            EXPECT_EQ(result.X, 1);
            EXPECT_EQ(result.Y, 2);
        }
        EXPECT_FALSE(result.Summary().empty());
    }
}

}  // namespace
