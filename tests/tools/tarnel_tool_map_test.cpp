// cache-list and map-dump, run as the built program on files made with the map data coder.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include "ToolTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "library/Crc32.h"
#include "mapdata/MapCacheFile.h"
#include "mapdata/MapData.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class TarnelToolMaps : public ToolTest {};

// Builds a 2×2 map and encodes it with EncodeMapData. Tile (1,0) carries ground, two objects and
// the warp flag. Tile (0,1) is blocked, has an overlay and has text. The other two tiles stay at
// their defaults.
Bytes SmallMap() {
    MapDataContent map;
    map.Resize(2, 2);
    map.At(1, 0).Ground = 865;
    map.At(1, 0).Objects = {SceneryValue(0), WallPartValue(1093)};
    map.At(1, 0).Warp = true;
    map.At(0, 1).Walkable = false;
    map.At(0, 1).Overlay = true;
    map.At(0, 1).HasText = true;
    map.At(0, 1).Text = "Inn\tof the\\pike";
    Bytes data;
    EXPECT_TRUE(EncodeMapData(map, data).Ok());
    return data;
}

// The expected dump has width and height lines and then a header. After that comes one row per
// tile, with x varying fastest within each y. Flags print as 0 or 1. Objects print as their stored
// values joined by commas, here 1 and 1793. Empty objects and empty text leave empty fields.
const char kSmallMapDump[] =
    "width\t2\n"
    "height\t2\n"
    "x\ty\tground\twalkable\toverlay\twarp\tobjects\ttext\n"
    "0\t0\t0\t1\t0\t0\t\t\n"
    "1\t0\t865\t1\t0\t1\t1,1793\t\n"
    "0\t1\t0\t0\t1\t0\t\tInn\\tof the\\\\pike\n"
    "1\t1\t0\t1\t0\t0\t\t\n";

TEST_F(TarnelToolMaps, ListsTheCacheAndDumpsItsMaps) {
    const Bytes map = SmallMap(), other{1, 2, 3, 4};
    // The cache is written with map 700 before map 12. The expected listing keeps that order, not
    // numeric order.
    ASSERT_EQ(WriteMapCacheFile(Path("mapcache.dat"), {{700, other}, {12, map}}), MapCacheFileError::None);

    ASSERT_EQ(Run("cache-list " + Path("mapcache.dat")), 0) << Errors;
    char expected[200];
    // Builds the expected listing: each length in decimal and each CRC-32 as eight zero-padded
    // lowercase hex digits.
    std::snprintf(expected, sizeof expected, "map\tlength\tcrc32\n700\t4\t%08x\n12\t%zu\t%08x\n",
                  Crc32(other.data(), other.size()), map.size(), Crc32(map.data(), map.size()));
    EXPECT_EQ(Output, expected);

    // The same map is dumped twice, once read from the cache by id and once read from a loose
    // file. Both runs must give identical output.
    ASSERT_EQ(Run("map-dump --cache " + Path("mapcache.dat") + " 12"), 0) << Errors;
    EXPECT_EQ(Output, kSmallMapDump);
    EXPECT_EQ(Errors, "");

    Write("map.zz", map);
    ASSERT_EQ(Run("map-dump " + Path("map.zz")), 0) << Errors;
    EXPECT_EQ(Output, kSmallMapDump);
}

// Each failure must exit with 1 and write exactly one stderr line starting with "tarnel-tool: ".
// The cases are an unreadable cache, a missing file, an id the cache lacks, a non-numeric id and
// bytes that are not a map.
TEST_F(TarnelToolMaps, ReportsWhatItCannotRead) {
    // A damaged cache file, a map the cache lacks, a bad number, data that is no map.
    Bytes damaged{5, 0, 1};
    ObscureCacheBytes(damaged);
    Write("damaged.dat", damaged);
    ASSERT_EQ(WriteMapCacheFile(Path("mapcache.dat"), {{1, SmallMap()}}), MapCacheFileError::None);
    Write("noise.zz", Bytes{9, 9, 9});
    const std::string kCases[] = {
        "cache-list " + Path("damaged.dat"),
        "cache-list " + Path("missing.dat"),
        "map-dump --cache " + Path("mapcache.dat") + " 2",
        "map-dump --cache " + Path("mapcache.dat") + " x1",
        "map-dump " + Path("noise.zz"),
    };
    for (const std::string& args : kCases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args), 1);
        // rfind with start position 0 can only match at offset 0, so this checks for a prefix.
        EXPECT_EQ(Errors.rfind("tarnel-tool: ", 0), 0u) << Errors;
        EXPECT_EQ(std::count(Errors.begin(), Errors.end(), '\n'), 1) << Errors;
    }
    // Leaving out the map number is a usage error. It must give exit code 2, which differs from
    // the 1 returned for unreadable input.
    EXPECT_EQ(Run("map-dump --cache " + Path("mapcache.dat")), 2);
}

// Encodes the bare records of a 3×1 map, shortens them, then compresses them. The dump must still
// succeed, print the intact first tile and warn that the data ends after 1 tile.
TEST_F(TarnelToolMaps, DumpsACutMapAsFarAsItGoes) {
    MapDataContent map;
    map.Resize(3, 1);
    map.At(0, 0).Ground = 4;
    Bytes records;
    ASSERT_TRUE(EncodeMapRecords(map, records).Ok());
    records.resize(records.size() - 3);  // the last tile and half of the second are gone
    Write("cut.zz", Compress(records.data(), records.size()));
    ASSERT_EQ(Run("map-dump " + Path("cut.zz")), 0) << Errors;
    // This is tile (0,0) with ground 4, walkable, and no overlay, warp, objects or text.
    EXPECT_NE(Output.find("0\t0\t4\t1\t0\t0\t\t\n"), std::string::npos) << Output;
    EXPECT_NE(Errors.find("ends early after 1 tiles"), std::string::npos) << Errors;
}

}  // namespace
