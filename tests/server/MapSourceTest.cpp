/*
 * Tests that map source text is parsed into a ServerMap, or refused with readable errors, and that
 * maps then encode, decode and link to one another. WithGrid builds a small source around the
 * legend, grid and sections each test varies, and ExpectRefused checks a failing parse. Every map
 * is parsed before it is encoded, and the decoded data must equal the parsed Content.
 * CheckMapLinks needs all target maps added to a TMapStore first, so that warps and respawns can
 * be checked against them. The last tests load the shipped maps folder and check counts,
 * placements and size caps.
 */
#include "server/core/MapStore.h"

#include "assets/AssetAddresses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

using namespace TarnelServer;

// Header lines such as music or respawn go through the start argument, because it is placed
// straight after the map line; sections like objects, texts, spawns, warps and areas go in tail,
// after the grid's end.
std::string WithGrid(const std::string& legendExtra, const std::string& grid,
                     const std::string& tail = "", const std::string& start = "start 0 0 3") {
    // The base legend always defines ',' as walkable ground 1 and '#' as ground 4 with wall 10, so
    // the default start 0 0 3 is valid whenever the grid begins with ','.
    return "map 3\n" + start + "\nlegend\n,  ground 1 walk\n#  ground 4 wall 10\n" + legendExtra +
           "end\ngrid\n" + grid + "end\n" + tail;
}

/// The source is refused with an error that mentions the expected words.
void ExpectRefused(const std::string& source, const std::string& expected) {
    ServerMap map;
    auto errors = ParseMapSource(source, map);
    // ASSERT_FALSE returns from this helper only, so a source that parses cleanly fails the
    // calling test without searching an empty list.
    ASSERT_FALSE(errors.empty()) << expected;
    bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
        return e.find(expected) != std::string::npos;
    });
    // Any one error containing the words is enough; only the first error is shown, so when a case
    // fails the others need a debugger or extra printing.
    EXPECT_TRUE(found) << "expected '" << expected << "', got '" << errors.front() << "'";
}

TEST(MapSourceTest, LegendGridObjectsAndTextsMakeTheTiles) {
    ServerMap map;
    // Grid ",#~" over ",,," gives a 3 x 2 map, and At takes x before y: (1,0) is the '#' wall and
    // (2,0) the '~' tile.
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
    // Objects are stored as encoded values: scenery 0 becomes 1 and wall 1093 becomes 700 + 1093,
    // in the order the legend words appear.
    EXPECT_EQ(water.Objects, (std::vector<uint16_t>{1, 700 + 1093}));
    const MapTileData& rock = map.Content.At(2, 1);
    EXPECT_FALSE(rock.Walkable);
    // The object line's "# a rock" is dropped as a comment, and "block" makes the tile unwalkable
    // although the ground under it is walkable.
    EXPECT_EQ(rock.Objects, std::vector<uint16_t>{569});
    EXPECT_TRUE(map.Content.At(0, 1).HasText);
    // In the texts section '#' is kept as part of the text rather than starting a comment.
    EXPECT_EQ(map.Content.At(0, 1).Text, "Keep # off the grass");

    std::string error;
    // EncodeServerMap fills map.Data; decoding it must reproduce Content exactly, so any field the
    // encoder drops fails this comparison.
    ASSERT_TRUE(EncodeServerMap(map, error)) << error;
    MapDataContent decoded;
    EXPECT_TRUE(DecodeMapData(map.Data.data(), map.Data.size(), decoded).Ok());
    EXPECT_EQ(decoded, map.Content);
}

TEST(MapSourceTest, MistakesAreReportedAndTheMapRefused) {
    std::string many(18 * 11, ' ');
    std::string eighteen;
    // Eighteen scenery words on one tile, one more than the refused limit named in the expected
    // error.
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
    // Each source is parsed on its own ServerMap, so one case's mistake cannot hide another.
    for (const auto& [source, expected] : cases) ExpectRefused(source, expected);
}

TEST(MapSourceTest, SectionsDescribeMusicRespawnSpawnsWarpsAndAreas) {
    ServerMap map;
    auto errors = ParseMapSource(
        WithGrid("W  ground 1 block warp\n", ",,,W\n,,,,\n",
                 "spawns\n1 0 1 2 3 30\n32 1 1 0 1 60 name \"Old Tom\"  # a villager\n"
                 "23 1 1 0 1 60 shop 12 name \"Ida\"\n27 1 1 0 1 60 locker\nend\n"
                 "warps\n3 0  9 4 5 2  7\nend\n"
                 "areas\n0 0 1 1 1 The Square\n0 0 3 1 0 music 1 5 Tarnel  fields \nend\n",
                 "start 0 0 3\nmusic 0 12\nrespawn 9 1 2 4"),
        map);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(map.Music);
    EXPECT_EQ(*map.Music, (MapMusic{0, 12}));
    // A respawn line of "9 1 2 4" gives map 9 and direction 4.
    RespawnPoint respawn = map.RespawnFor();
    EXPECT_EQ(respawn.Map, 9);
    EXPECT_EQ(respawn.Direction, 4);
    ASSERT_EQ(map.Spawns.size(), 4u);
    EXPECT_EQ(map.Spawns[0].Count, 3);
    EXPECT_EQ(map.Spawns[0].Radius, 2);
    EXPECT_EQ(map.Spawns[0].RespawnSeconds, 30u);
    EXPECT_EQ(map.Spawns[1].Name, "Old Tom");
    // spawn  role word, number, name
    EXPECT_EQ(map.Spawns[1].Role, "");
    EXPECT_EQ(map.Spawns[2].Role, "shop");
    EXPECT_EQ(map.Spawns[2].RoleNumber, 12u);
    EXPECT_EQ(map.Spawns[2].Name, "Ida");
    EXPECT_EQ(map.Spawns[3].Role, "locker");
    EXPECT_EQ(map.Spawns[3].RoleNumber, 0u);
    EXPECT_EQ(map.Spawns[3].Name, "");
    const WarpDef* warp = map.WarpAt(3, 0);
    ASSERT_NE(warp, nullptr);
    EXPECT_EQ(warp->ToMap, 9);
    EXPECT_EQ(warp->Level, 7);
    EXPECT_EQ(map.AreaAt(1, 1)->Name, "The Square");
    EXPECT_EQ(map.AreaAt(3, 1)->Name, "Tarnel  fields");
    EXPECT_FALSE(map.AreaAt(3, 1)->Prefix);
    EXPECT_EQ(*map.MusicAt(3, 1), (MapMusic{1, 5}));
    // (0, 0) lies in both areas, yet it yields the map's own music {0, 12} and not the second
    // area's {1, 5}.
    EXPECT_EQ(*map.MusicAt(0, 0), (MapMusic{0, 12}));

    // Without a respawn line, players return to the map's own start.
    ServerMap plain;
    ASSERT_TRUE(ParseMapSource(WithGrid("", ",,\n"), plain).empty());
    // With no respawn line, RespawnFor returns the map's own number, 3.
    EXPECT_EQ(plain.RespawnFor().Map, 3);
    EXPECT_FALSE(plain.Music);
}

TEST(MapSourceTest, SectionMistakesAreReported) {
    // tail (sections), a word the error must contain
    const std::pair<std::string, std::string> cases[] = {
        {"spawns\n1 0 0 2 3\nend\n", "a spawn is"},
        {"spawns\n1 0 0 2 0 30\nend\n", "a spawn is"},
        {"spawns\n1 0 0 2 1 30 Named\nend\n", "role word"},
        {"spawns\n1 0 0 2 1 30 shop 1 nam \"Ida\"\nend\n", "name"},
        {"spawns\n1 0 0 2 1 30 shop 65536\nend\n", "role number"},
        {"spawns\n1 0 0 2 1 30 shop 1x\nend\n", "role number"},
        {"spawns\n1 0 0 2 1 30 name \"" + std::string(32, 'a') + "\"\nend\n", "31"},
        {"spawns\n1 1 0 2 1 30\nend\n", "walkable"},
        {"spawns\n1 0 0 0 1023 30\n1 0 0 0 1 30\nend\n", "at most 1023"},
        {"warps\n2 0 1 1 1 5 0\nend\n", "a warp is"},
        {"warps\n0 0 1 1 1 1 0\nend\n", "warp word"},
        {"areas\n2 0 1 0 1 Backwards\nend\n", "an area is"},
        {"areas\n0 0 9 9 1 Too big\nend\n", "outside"},
        {"areas\n0 0 1 0 1\nend\n", "name"},
        {"music 0\n", "music is"},
        {"respawn 1 2 3 9\n", "respawn is"},
    };
    // Every case uses the grid ",#,", so (1, 0) is the wall that the walkable check needs and x =
    // 9 is outside the map.
    for (const auto& [tail, expected] : cases) ExpectRefused(WithGrid("", ",#,\n", tail), expected);
}

TEST(MapSourceTest, LockerAndChestTilesAreWarpTilesThatOpenWhereTheyStand) {
    ServerMap map;
    const auto errors =
        ParseMapSource(WithGrid("L  ground 1 block warp locker\nC  ground 1 block warp\n", ",LCC\n",
                                "objects\n2 0 chest 7\n3 0 chest 65535 scenery 9\nend\n"),
                       map);
    ASSERT_TRUE(errors.empty()) << errors.front();
    std::string uses;
    for (const TileUseDef& u : map.Uses)
        uses += std::to_string(u.X) + "," + std::to_string(u.Y) + " " + u.Word + " " +
                std::to_string(u.Number) + "; ";
    // Uses are listed in x order along the row, and a locker's number is 0 because it takes none.
    EXPECT_EQ(uses, "1,0 locker 0; 2,0 chest 7; 3,0 chest 65535; ");
    ASSERT_NE(map.UseAt(2, 0), nullptr);
    EXPECT_EQ(map.UseAt(0, 0), nullptr);
    // Scenery 9 beside "chest 65535" still adds one object to (3, 0).
    EXPECT_EQ(map.Content.At(3, 0).Objects.size(), 1u) << "the words beside the use still apply";

    // source (legend extra, grid, sections), a word the error must contain
    const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
        {"L  ground 1 walk locker\n", ",L\n", "", "warp word"},
        {"C  ground 1 block warp\n", ",C\n", "objects\n1 0 chest\nend\n", "'chest' needs"},
        {"C  ground 1 block warp\n", ",C\n", "objects\n1 0 chest 65536\nend\n", "'chest' needs"},
        {"L  ground 1 block warp locker\n", ",L\n", "warps\n1 0 1 0 0 3 0\nend\n", "already"},
    };
    for (const auto& [legend, grid, tail, expected] : cases)
        ExpectRefused(WithGrid(legend, grid, tail), expected);
}

TEST(MapSourceTest, WarpsAndRespawnsMustLeadToWalkableTilesOfLoadedMaps) {
    TMapStore store;
    auto add = [&](const std::string& source) {
        ServerMap map;
        // ASSERT here leaves only the lambda, so the map is still added to the store even when its
        // parse fails.
        ASSERT_TRUE(ParseMapSource(source, map).empty());
        store.Add(std::move(map));
    };
    add(WithGrid("W  ground 1 block warp\n", ",#W\n", "warps\n2 0 4 0 0 1 0\nend\n"));
    // The warp at (2, 0) targets map 4 at (0, 0); until map 4 is added, that link is the only
    // error.
    EXPECT_EQ(CheckMapLinks(store).size(), 1u);  // map 4 is not loaded
    add("map 4\nstart 1 0 3\nrespawn 3 1 0 1\nlegend\n,  ground 1 walk\n#  ground 4\nend\n"
        "grid\n#,\nend\n");
    auto errors = CheckMapLinks(store);
    // Map 4's '#' has no walk word, so the warp target (0, 0) is blocked, and its respawn to map 3
    // at (1, 0) lands on the base legend's wall.
    ASSERT_EQ(errors.size(), 2u);  // (0, 0) of map 4 is a wall; (1, 0) of map 3 too
    EXPECT_NE(errors[0].find("not walkable"), std::string::npos);
}

TEST(MapSourceTest, TheStartingTownLoadsWithEverythingATownNeeds) {
    TMapStore store;
    // TARNEL_SOURCE_DIR points the test at the maps in the source tree, so edits to the content
    // take effect without a copy step.
    auto errors = store.LoadFolder(std::string(TARNEL_SOURCE_DIR) + "/content/maps");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const ServerMap* town = store.StartMap();
    ASSERT_NE(town, nullptr);
    EXPECT_TRUE(town->IsWalkable(town->StartX, town->StartY));

    // Numbers from the picture catalogue (assets/AssetAddresses.h): what each tile shows.
    int walls = 0, doors = 0, scenery = 0, water = 0, roads = 0, floors = 0, texts = 0;
    for (const auto& tile : town->Content.Tiles) {
        for (uint16_t v : tile.Objects) {
            MapObjectRef ref = ClassifyObjectValue(v);
            if (ref.ObjectKind == MapObjectRef::Kind::Scenery) ++scenery;
            if (ref.ObjectKind == MapObjectRef::Kind::WallPart) {
                ++walls;
                // A DoorState of 0 is taken as a closed door; such tiles must block movement and
                // carry the warp word so that using them can open the door.
                if (assets::DoorState(ref.Number) == 0) {
                    ++doors;
                    // A closed door blocks until it is used (opened by the server for a while).
                    EXPECT_FALSE(tile.Walkable);
                    EXPECT_TRUE(tile.Warp);
                }
            }
        }
        assets::GroundInfo ground = assets::GroundTileInfo(tile.Ground);
        EXPECT_FALSE(ground.Rune) << tile.Ground;
        if (ground.Kind == assets::GroundKind::Water) {
            ++water;
            EXPECT_FALSE(tile.Walkable);
        }
        if (ground.Kind == assets::GroundKind::Dirt) ++roads;
        if (ground.Kind == assets::GroundKind::Floor) ++floors;
        if (tile.HasText) ++texts;
    }
    EXPECT_GT(walls, 100);
    EXPECT_GE(doors, 7);  // four gate wings and three house doors
    EXPECT_GT(scenery, 40);
    EXPECT_GT(water, 20);
    EXPECT_GT(roads, 40);
    EXPECT_GT(floors, 30);
    EXPECT_GE(texts, 1);
    EXPECT_FALSE(town->Spawns.empty());
    EXPECT_FALSE(town->Warps.empty());
    EXPECT_FALSE(town->Areas.empty());
    EXPECT_TRUE(town->Music);

    MapDataContent decoded;
    EXPECT_TRUE(DecodeMapData(town->Data.data(), town->Data.size(), decoded).Ok());
    EXPECT_EQ(decoded, town->Content);
    // gtest builds the message after << only when the check fails, so front() is read only from a
    // non-empty list; the same holds for every errors.front() above.
    EXPECT_TRUE(CheckMapLinks(store).empty()) << CheckMapLinks(store).front();
}

// A creature placed on a standing NPC's tile first keeps the NPC off the map (and talk to it
// unanswered) until the wanderer moves on: every NPC that stands still stands on a walkable tile of
// its own, outside every wanderer's square.
TEST(MapSourceTest, StandingNPCsStandWhereNoWandererCanBePlaced) {
    TMapStore store;
    auto errors = store.LoadFolder(std::string(TARNEL_SOURCE_DIR) + "/content/maps");
    ASSERT_TRUE(errors.empty()) << errors.front();
    int standing = 0;
    for (const auto& [number, map] : store.All()) {
        for (const SpawnDef& npc : map.Spawns) {
            // Only spawns with radius 0 are standing NPCs; the others wander.
            if (npc.Radius != 0) continue;
            ++standing;
            const std::string who = "map " + std::to_string(number) + " " + npc.Name + " at " +
                                    std::to_string(npc.X) + "," + std::to_string(npc.Y);
            EXPECT_TRUE(map.IsWalkable(npc.X, npc.Y)) << who;
            for (const SpawnDef& other : map.Spawns) {
                if (&other == &npc) continue;
                // Each spawn covers the square of side 2R + 1 around it: another spawn at (5, 5)
                // with radius 2 covers x and y from 3 to 7, so an NPC at (7, 4) fails; two
                // standing NPCs on one tile also fail, since radius 0 still covers that tile.
                const bool inSquare = std::abs(npc.X - other.X) <= other.Radius &&
                                      std::abs(npc.Y - other.Y) <= other.Radius;
                EXPECT_FALSE(inSquare) << who << " is within the square of " << other.Name << " at "
                                       << other.X << "," << other.Y << " radius " << other.Radius;
            }
        }
    }
    EXPECT_GE(standing, 10);
}

// The map data caps refuse crafted messages; every map the game ships must stay far below them
// (at least 16 times) so that a map grown by its authors is never refused by a client.
TEST(MapSourceTest, EveryShippedMapStaysFarBelowTheMapDataCaps) {
    TMapStore store;
    auto errors = store.LoadFolder(std::string(TARNEL_SOURCE_DIR) + "/content/maps");
    ASSERT_TRUE(errors.empty()) << errors.front();
    int maps = 0;
    // Goes through each loaded map numbered below 1000, looking each one up with Find.
    for (uint16_t number = 0; number < 1000; ++number) {
        const ServerMap* map = store.Find(number);
        if (!map) continue;
        ++maps;
        std::vector<uint8_t> records;
        ASSERT_TRUE(EncodeMapRecords(map->Content, records).Ok());
        size_t objects = 0;
        for (const auto& tile : map->Content.Tiles) objects += tile.Objects.size();
        const size_t tiles = map->Content.Tiles.size();
        // RecordProperty writes these sizes into the test's XML report, so the headroom can be
        // followed as maps grow.
        RecordProperty("map" + std::to_string(number),
                       std::to_string(tiles) + " tiles, " + std::to_string(records.size()) +
                           " record bytes, " + std::to_string(objects) + " objects");
        // Each measure times 16 must stay within its MapFormat cap, which keeps every shipped map
        // at or below one sixteenth of it.
        EXPECT_LE(tiles * 16, MapFormat::kMaxTiles) << map->Name;
        EXPECT_LE(records.size() * 16, MapFormat::kMaxDecodedBytes) << map->Name;
        EXPECT_LE(objects * 16, MapFormat::kMaxObjects) << map->Name;
    }
    EXPECT_GE(maps, 2);
}

// Message 45 carries a map in one frame: a map whose data cannot fit is refused when it loads,
// where the operator sees why, instead of closing every client that needs it.
TEST(MapSourceTest, AMapTooLargeForOneFrameIsRefusedAtLoading) {
    // Grounds that do not repeat in any pattern the compressor could use.
    std::string legend, grid;
    const std::string symbols = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // 62 symbols map to grounds 10 to 71, all walkable, so start 1 1 3 is valid wherever it falls.
    for (size_t i = 0; i < symbols.size(); ++i)
        legend += std::string(1, symbols[i]) + "  ground " + std::to_string(10 + i) + " walk\n";
    std::string objects = "objects\n";
    uint32_t random = 12345;
    // A fixed seed gives the same map on every run; the shift drops the low bits, which repeat
    // after short periods in a generator with a power-of-two modulus.
    auto next = [&random](uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            grid += symbols[next(static_cast<uint32_t>(symbols.size()))];
            objects += std::to_string(x) + " " + std::to_string(y) + " scenery " +
                       std::to_string(next(569)) + "\n";
        }
        grid += "\n";
    }
    ServerMap map;
    // A 256 x 256 map with an object on every tile still parses, so the refusal comes from the
    // encoder, not the parser.
    auto errors = ParseMapSource(WithGrid(legend, grid, objects + "end\n", "start 1 1 3"), map);
    ASSERT_TRUE(errors.empty()) << errors.front();
    std::string error;
    EXPECT_FALSE(EncodeServerMap(map, error));
    // The error must name the frame limit so that the operator loading the map sees why it was
    // refused.
    EXPECT_NE(error.find("one frame"), std::string::npos) << error;
}

}  // namespace
