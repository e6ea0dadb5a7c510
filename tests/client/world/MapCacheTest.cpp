/*
 * Tests the map cache's in-memory store and its cache file. Store computes a CRC-32 over the bytes
 * and, for a map number already held, overwrites that entry instead of adding one. SaveCache and
 * LoadCache carry entries through a file at the fixture's CachePath. Loading replaces whatever the
 * cache held, both when the file is good and when it is damaged, and only a missing file makes
 * LoadCache return false.
 */
#include "WorldFixture.h"

#include <fstream>
#include <iterator>

#include "mapdata/MapCacheFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST_F(WorldTest, StoreComputesTheChecksumAndReplacesInPlace) {
    const Bytes check{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    Tarn_MapCache& cache = *MapCache;
    cache.Store(40, check.data(), check.size());
    // A second entry holding only the first four bytes, so that the check at 314-315 can show that
    // replacing map 40 leaves the list order alone.
    cache.Store(3, check.data(), 4);
    Tarn_CacheMap* entry = cache.Find(40);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Checksum, 0xCBF43926u);  // the standard CRC-32 check value
    EXPECT_EQ(entry->DataLength, 9u);
    EXPECT_EQ(cache.Find(41), nullptr);

    const Bytes newer{1, 2};
    // Same map number again: data, length and checksum change on the existing entry object, so the
    // pointer taken at 306 stays valid and the count stays at 2.
    cache.Store(40, newer.data(), newer.size());
    ASSERT_EQ(cache.Maps.Count(), 2);
    EXPECT_EQ(cache.Maps[0], entry);  // keeps its place in the list
    EXPECT_EQ(entry->Data, newer);
    EXPECT_EQ(entry->DataLength, 2u);
    EXPECT_NE(entry->Checksum, 0xCBF43926u);
}

TEST_F(WorldTest, CacheFileRoundTripKeepsOrderAndChecksums) {
    // The map numbers are stored out of numeric order (500, 1, 1023), so matching the loaded order
    // against Maps[i] shows the file keeps insertion order rather than sorting by number.
    const Bytes a = PlainMapBytes(2, 2), b = PlainMapBytes(30, 1), c{9, 9, 9};
    MapCache->Store(500, a.data(), a.size());
    MapCache->Store(1, b.data(), b.size());
    MapCache->Store(1023, c.data(), c.size());
    ASSERT_TRUE(MapCache->SaveCache(CachePath()));

    Tarn_MapCache loaded;
    const Bytes stale{1};
    loaded.Store(77, stale.data(), stale.size());  // replaced by the file's content
    ASSERT_TRUE(loaded.LoadCache(CachePath()));
    ASSERT_EQ(loaded.Maps.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.Maps[i]->MapNumber, MapCache->Maps[i]->MapNumber);
        EXPECT_EQ(loaded.Maps[i]->Data, MapCache->Maps[i]->Data);
        EXPECT_EQ(loaded.Maps[i]->Checksum, MapCache->Maps[i]->Checksum);
    }
}

TEST_F(WorldTest, DamagedCacheFileGivesAnEmptyCacheAndOneLine) {
    // A count of 3 with a single entry behind it.
    Bytes plain{3, 0, 5, 0, 1, 0, 0, 42};
    ObscureCacheBytes(plain);
    {
        std::ofstream out(CachePath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));
    }
    const Bytes old{1};
    MapCache->Store(8, old.data(), old.size());
    testing::internal::CaptureStderr();
    // Damaged content still returns true, but the earlier map 8 is gone and exactly one stderr
    // line names mapcache.dat.
    EXPECT_TRUE(MapCache->LoadCache(CachePath()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(MapCache->Maps.Count(), 0);
    EXPECT_NE(err.find("mapcache.dat"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(WorldTest, MissingCacheFileFailsToLoadAndEmptyFileIsAnEmptyCache) {
    // No file yet at CachePath: false. The empty file written next loads as true with zero maps.
    EXPECT_FALSE(MapCache->LoadCache(CachePath()));
    std::ofstream(CachePath()).close();
    EXPECT_TRUE(MapCache->LoadCache(CachePath()));
    EXPECT_EQ(MapCache->Maps.Count(), 0);
}

}  // namespace
