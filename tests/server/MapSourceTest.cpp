#include "server/core/MapStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using namespace TarnelServer;

std::string WithGrid(const std::string& legendExtra, const std::string& grid,
                     const std::string& tail = "", const std::string& start = "start 0 0 3") {
    return "map 3\n" + start + "\nlegend\n,  ground 1 walk\n#  ground 4 wall 10\n" + legendExtra +
           "end\ngrid\n" + grid + "end\n" + tail;
}

TEST(MapSourceTest, LegendGridObjectsAndTextsMakeTheTiles) {
    ServerMap map;
    auto errors =
        ParseMapSource(WithGrid("~  ground 5 overlay warp scenery 0 wall 1093\n", ",#~\n,,,\n",
                                "objects\n2 1 scenery 568 block  # a rock\nend\n"
                                "texts\n0 1 Keep # off the grass\nend\n"),
                       map);
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(map.Number, 3);
    ASSERT_EQ(map.Content.Width, 3);
    ASSERT_EQ(map.Content.Height, 2);
    const MapTileData& wall = map.Content.At(1, 0);
    EXPECT_EQ(wall.Ground, 4);
    EXPECT_FALSE(wall.Walkable);
    EXPECT_EQ(wall.Objects, std::vector<uint16_t>{WallPartValue(10)});
    const MapTileData& water = map.Content.At(2, 0);
    EXPECT_TRUE(water.Overlay);
    EXPECT_TRUE(water.Warp);
    EXPECT_EQ(water.Objects, (std::vector<uint16_t>{1, 700 + 1093}));
    const MapTileData& rock = map.Content.At(2, 1);
    EXPECT_FALSE(rock.Walkable);
    EXPECT_EQ(rock.Objects, std::vector<uint16_t>{569});
    EXPECT_TRUE(map.Content.At(0, 1).HasText);
    EXPECT_EQ(map.Content.At(0, 1).Text, "Keep # off the grass");

    std::string error;
    ASSERT_TRUE(EncodeServerMap(map, error)) << error;
    MapDataContent decoded;
    EXPECT_TRUE(DecodeMapData(map.Data.data(), map.Data.size(), decoded).Ok());
    EXPECT_EQ(decoded, map.Content);
}

TEST(MapSourceTest, MistakesAreReportedAndTheMapRefused) {
    std::string many(18 * 11, ' ');
    std::string eighteen;
    for (int i = 0; i < 18; ++i) eighteen += " scenery 1";
    // source, a word the error must contain
    const std::pair<std::string, std::string> cases[] = {
        {WithGrid("", ",,\n,\n"), "wide"},
        {WithGrid("", ",x\n"), "not in the legend"},
        {WithGrid("", ",#\n", "", "start 1 0 3"), "start position"},
        {WithGrid("", ",,\n", "", "start 5 0 3"), "start position"},
        {WithGrid("", ",,\n", "", "start 0 0 5"), "direction"},
        {WithGrid("x  ground 866\n", ",x\n"), "ground"},
        {WithGrid("x  ground 1 scenery 569\n", ",x\n"), "scenery"},
        {WithGrid("x  ground 1 wall 1094\n", ",x\n"), "wall"},
        {WithGrid("x  ground 1" + eighteen + "\n", ",x\n"), "17 objects"},
        {WithGrid("x  ground 1 sparkle\n", ",x\n"), "unknown word"},
        {WithGrid(",  ground 2\n", ",,\n"), "twice"},
        {WithGrid("", ",,\n", "texts\n0 0 " + std::string(256, 'a') + "\nend\n"), "255"},
        {WithGrid("", ",,\n", "objects\n9 9 scenery 1\nend\n"), "outside"},
        {"map 1024\nstart 0 0 3\nlegend\n,  ground 1 walk\nend\ngrid\n,\nend\n", "1023"},
        {"start 0 0 3\nlegend\n,  ground 1 walk\nend\ngrid\n,\nend\n", "'map'"},
        {"map 1\nstart 0 0 3\nlegend\n,  ground 1 walk\nend\ngrid\n,\n", "no 'end'"},
    };
    for (const auto& [source, expected] : cases) {
        ServerMap map;
        auto errors = ParseMapSource(source, map);
        ASSERT_FALSE(errors.empty()) << expected;
        bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(expected) != std::string::npos;
        });
        EXPECT_TRUE(found) << "expected '" << expected << "', got '" << errors.front() << "'";
    }
}

TEST(MapSourceTest, TheStartingTownLoadsWithEverythingATownNeeds) {
    TMapStore store;
    auto errors = store.LoadFolder(std::string(TARNEL_SOURCE_DIR) + "/content/maps");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const ServerMap* town = store.StartMap();
    ASSERT_NE(town, nullptr);
    EXPECT_TRUE(town->IsWalkable(town->StartX, town->StartY));

    int walls = 0, doors = 0, scenery = 0, water = 0, texts = 0;
    for (const auto& tile : town->Content.Tiles) {
        for (uint16_t v : tile.Objects) {
            MapObjectRef ref = ClassifyObjectValue(v);
            if (ref.ObjectKind == MapObjectRef::Kind::Scenery) ++scenery;
            if (ref.ObjectKind == MapObjectRef::Kind::WallPart) {
                ++walls;
                if (ref.Number == 331 || ref.Number == 333) ++doors;
            }
        }
        if (!tile.Walkable && tile.Objects.empty()) ++water;
        if (tile.HasText) ++texts;
    }
    EXPECT_GT(walls, 50);
    EXPECT_GE(doors, 3);
    EXPECT_GT(scenery, 20);
    EXPECT_GT(water, 10);
    EXPECT_GE(texts, 1);

    MapDataContent decoded;
    EXPECT_TRUE(DecodeMapData(town->Data.data(), town->Data.size(), decoded).Ok());
    EXPECT_EQ(decoded, town->Content);
}

}  // namespace
