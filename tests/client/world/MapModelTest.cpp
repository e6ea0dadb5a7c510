/*
 * Tests Tarn_Map itself. Every tile query returns false, null or zero off the map, and tiles are
 * addressed [x][y]. FromMapData decodes compressed records into tiles with their flags, text,
 * scenery and wall parts, and each decoded object joins WorldObjectList. Destroying a map destroys
 * its decoded scenery but only takes other placed objects off. Place and TakeOffMap move an object
 * between tiles. Bad or oversized data still yields a map, built as far as it can be read, with
 * the problems counted in a MapDecodeReport.
 */
#include "WorldFixture.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "library/TBitStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST_F(WorldTest, IsInMapAndQueriesStopAtTheEdges) {
    // A 4 x 3 map; kCases covers each edge and the value 65536.
    Tarn_Map map(4, 3);
    map.Tile(3, 2)->Warp = 1;
    map.Tile(3, 2)->Overlay = 1;
    // x   y   inside
    const std::pair<std::pair<int, int>, bool> kCases[] = {
        {{0, 0}, true},   {{3, 2}, true},  {{-1, 0}, false},  {{4, 0}, false},
        {{0, -1}, false}, {{0, 3}, false}, {{-1, -1}, false}, {{65536, 0}, false},
    };
    for (const auto& [at, inside] : kCases) {
        SCOPED_TRACE(testing::Message() << at.first << "," << at.second);
        EXPECT_EQ(map.IsInMap(at.first, at.second), inside);
        EXPECT_EQ(map.Tile(at.first, at.second) != nullptr, inside);
        // Out-of-range coordinates give false and null from every query.
        EXPECT_EQ(map.IsWalkable(at.first, at.second), inside);  // new tiles are walkable
    }
    // The flag queries read the tile at (3, 2) set above; off the map they are false, and TextAt
    // and CountObjects give null and 0.
    EXPECT_TRUE(map.IsWarp(3, 2));
    EXPECT_TRUE(map.IsOverlay(3, 2));
    EXPECT_FALSE(map.IsWarp(4, 2));
    EXPECT_EQ(map.TextAt(-1, 0), nullptr);
    EXPECT_EQ(map.CountObjects(9, 9, OT_SCENERY), 0);
    // Tiles know where they are, addressed [x][y].
    EXPECT_EQ(map.Tile(2, 1)->X, 2);
    EXPECT_EQ(map.Tile(2, 1)->Y, 1);
    EXPECT_EQ(map.Tile(2, 1)->Map, &map);
}

TEST_F(WorldTest, DecodingPlacesSceneryAndWallPartsOnTheirTiles) {
    const Bytes data = MapBytes(3, 2, [](int x, int y, MapTileData& tile) {
        // Ground is 10*y + x, so tile (2, 1) reads 12, which proves the [x][y] addressing.
        tile.Ground = static_cast<uint16_t>(10 * y + x);
        if (x == 1 && y == 1) {
            // Scenery and wall parts alternate, using 0 and high numbers. The checks from 700 on
            // show the tile keeps this order.
            tile.Objects = {SceneryValue(0), WallPartValue(0), SceneryValue(568), WallPartValue(1093)};
            tile.Walkable = false;
            tile.Warp = true;
            tile.HasText = true;
            tile.Text = "Town hall";
        }
        if (x == 2 && y == 0) tile.Overlay = true;
    });
    MapDecodeReport report;
    std::unique_ptr<Tarn_Map> map = Tarn_Map::FromMapData(data.data(), data.size(), report);
    ASSERT_TRUE(report.Ok()) << report.Summary();
    ASSERT_EQ(map->Width(), 3);
    ASSERT_EQ(map->Height(), 2);
    EXPECT_EQ(map->Tile(2, 1)->Ground, 12);
    EXPECT_TRUE(map->IsOverlay(2, 0));
    EXPECT_FALSE(map->IsWalkable(1, 1));
    EXPECT_TRUE(map->IsWarp(1, 1));
    ASSERT_NE(map->TextAt(1, 1), nullptr);
    EXPECT_EQ(*map->TextAt(1, 1), "Town hall");
    EXPECT_EQ(map->TextAt(0, 0), nullptr);

    Tarn_Map_Tile* tile = map->Tile(1, 1);
    ASSERT_EQ(tile->Objects.Count(), 4);
    EXPECT_EQ(map->CountObjects(1, 1, OT_SCENERY), 2);
    EXPECT_EQ(map->CountObjects(1, 1, OT_WALLPART), 2);
    auto* first = dynamic_cast<Tarn_SceneryObject*>(tile->Objects[0]);
    auto* second = dynamic_cast<Tarn_WallPart*>(tile->Objects[1]);
    auto* third = dynamic_cast<Tarn_SceneryObject*>(tile->Objects[2]);
    auto* fourth = dynamic_cast<Tarn_WallPart*>(tile->Objects[3]);
    ASSERT_TRUE(first && second && third && fourth);
    EXPECT_EQ(first->SceneryNumber, 0);
    EXPECT_EQ(second->WallPartNumber, 0);
    EXPECT_EQ(third->SceneryNumber, 568);
    EXPECT_EQ(fourth->WallPartNumber, 1093);
    // A decoded wall part starts closed, with ClosedNumber equal to its number.
    EXPECT_EQ(fourth->ClosedNumber, 1093);
    EXPECT_FALSE(fourth->Open);
    EXPECT_EQ(first->Pos.Map, map.get());
    EXPECT_EQ(first->Pos.X, 1);
    EXPECT_EQ(first->Pos.Y, 1);
    // Exactly the four objects of tile (1, 1), since no other tile has any.
    EXPECT_EQ(WorldObjectList->Count(), 4);
}

TEST_F(WorldTest, DestroyingTheMapDestroysItsSceneryButOnlyTakesOthersOff) {
    const Bytes data = MapBytes(2, 2, [](int x, int, MapTileData& tile) {
        // 17 scenery objects on each tile where x is 0: two tiles, 34 objects.
        if (x == 0) tile.Objects.assign(17, SceneryValue(3));
    });
    MapDecodeReport report;
    std::unique_ptr<Tarn_Map> map = Tarn_Map::FromMapData(data.data(), data.size(), report);
    EXPECT_EQ(map->CountObjects(0, 1, OT_SCENERY), 17);
    EXPECT_EQ(WorldObjectList->Count(), 34);

    // Not made by decoding. After map.reset the 34 scenery objects are gone from the world list,
    // while the visitor is only taken off.
    Tarn_Object visitor(OT_PC);
    ASSERT_TRUE(visitor.Place(map.get(), 0, 1));
    map.reset();
    EXPECT_EQ(visitor.Pos.Map, nullptr);
    ASSERT_EQ(WorldObjectList->Count(), 1);
    EXPECT_EQ((*WorldObjectList)[0], &visitor);
}

TEST_F(WorldTest, PlacingMovesBetweenTilesAndRefusesPositionsOffTheMap) {
    Tarn_Map map(3, 3);
    {
        Tarn_Object object(OT_ITEM);
        ASSERT_TRUE(object.Place(&map, 1, 1));
        // An off-map Place returns false and leaves both the position and the old tile unchanged.
        EXPECT_FALSE(object.Place(&map, 3, 0));
        EXPECT_FALSE(object.Place(&map, -1, 2));
        EXPECT_EQ(object.Pos.X, 1);
        EXPECT_EQ(map.CountObjects(1, 1, OT_ITEM), 1);

        // A successful move leaves the old tile and joins the new one.
        ASSERT_TRUE(object.Place(&map, 2, 0));
        EXPECT_EQ(map.CountObjects(1, 1, OT_ITEM), 0);
        EXPECT_EQ(map.CountObjects(2, 0, OT_ITEM), 1);

        // TakeOffMap clears Pos.Map and empties the tile, and the object can be placed again.
        object.TakeOffMap();
        EXPECT_EQ(object.Pos.Map, nullptr);
        EXPECT_EQ(map.Tile(2, 0)->Objects.Count(), 0);
        ASSERT_TRUE(object.Place(&map, 0, 0));
    }
    // Destroyed, it left its tile.
    EXPECT_EQ(map.Tile(0, 0)->Objects.Count(), 0);
}

TEST_F(WorldTest, BadMapDataBuildsWhatCanBeRead) {
    // Ground outside the table and a value naming no picture.
    Bytes records;
    {
        TBitStream s;
        s.WriteBits(2, 16);
        s.WriteBits(1, 16);
        // The ground value 900 is outside the table: it counts in InvalidGrounds and leaves
        // kNoGround.
        s.WriteBits(900, 10);
        s.WriteBits(0b11, 2);
        s.WriteBits(0, 4);  // two objects
        s.WriteBits(0, 11);
        // One of the two object values names no picture; it is dropped and counted in
        // InvalidObjects, so the tile keeps one object.
        s.WriteBits(SceneryValue(5), 11);
        s.WriteBits(0b0001, 4);
        s.PadToByte();
        // The record ends after this ground, so report.Truncated is set and tile (1, 0) keeps a
        // new tile's ground of 0 instead of 20.
        s.WriteBits(20, 10);  // the second tile is cut after its ground
        records = s.ReadAll();
    }
    // FromMapData expects compressed input; the bytes at 785 fail at that layer, as report.Zizod
    // shows.
    Bytes data = Compress(records.data(), records.size());
    MapDecodeReport report;
    std::unique_ptr<Tarn_Map> map = Tarn_Map::FromMapData(data.data(), data.size(), report);
    EXPECT_TRUE(report.Truncated);
    EXPECT_EQ(report.InvalidGrounds, 1u);
    EXPECT_EQ(report.InvalidObjects, 1u);
    ASSERT_EQ(map->Width(), 2);
    EXPECT_EQ(map->Tile(0, 0)->Ground, Tarn_Map_Tile::kNoGround);
    EXPECT_EQ(map->Tile(0, 0)->Objects.Count(), 1);
    EXPECT_EQ(map->Tile(1, 0)->Ground, 0);  // never reached: a new tile

    Bytes garbage{1, 2, 3};
    // Even for unreadable data a map is returned, 0 x 0, so callers never get null.
    map = Tarn_Map::FromMapData(garbage.data(), garbage.size(), report);
    EXPECT_NE(report.Zizod, ZizodError::None);
    EXPECT_EQ(map->Width(), 0);
    EXPECT_FALSE(map->IsInMap(0, 0));
}

// About a hundred bytes asking for 680 000 objects (the fuzz seed crafted-object-flood.zz)
// build none: the map stays 0 × 0.
TEST_F(WorldTest, MapDataBeyondTheObjectCapBuildsNothing) {
    std::ifstream in(std::string(TARNEL_SOURCE_DIR) + "/fuzz/seeds/fuzz_mapdata/crafted-object-flood.zz",
                     std::ios::binary);
    const Bytes data(std::istreambuf_iterator<char>(in), {});
    // Fails here if the seed file is missing from the source tree.
    ASSERT_FALSE(data.empty());
    MapDecodeReport report;
    std::unique_ptr<Tarn_Map> map = Tarn_Map::FromMapData(data.data(), data.size(), report);
    // Past the cap nothing is built, not even part of the map.
    EXPECT_TRUE(report.TooManyObjects);
    EXPECT_EQ(map->Width(), 0);
    EXPECT_EQ(map->Height(), 0);
}

}  // namespace
