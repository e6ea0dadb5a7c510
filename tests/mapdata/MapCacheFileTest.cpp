/*
 * Checks the map cache format at three levels: the byte masking applied by ObscureCacheBytes and
 * undone by RestoreCacheBytes, serializing and parsing a list of MapCacheEntry values, and writing
 * and reading whole files. The fixture gives each test a fresh directory and a Path inside it.
 * FileBytes and WriteFile let a test inspect or plant raw file contents. The parse tests write
 * their cases in the plain layout and pass them through Obscured, a helper that masks a copy, so
 * the bytes reach ParseMapCache in the form a file would hold.
 */
#include "mapdata/MapCacheFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/LaggedFibonacci.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

class MapCacheFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name make the directory unique to the run and the test, so
        // concurrent or repeated runs do not share files.
        Dir = fs::temp_directory_path() /
              ("tarnel-mapcache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes anything an earlier run left behind before it could tear down.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Path = (Dir / "mapcache.dat").string();
    }
    void TearDown() override { fs::remove_all(Dir); }

    Bytes FileBytes() const {
        std::ifstream in(Path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const Bytes& bytes) const {
        std::ofstream out(Path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path Dir;
    std::string Path;
};

Bytes Obscured(Bytes plain) {
    ObscureCacheBytes(plain);
    return plain;
}

TEST(CacheObscuring, KeystreamComesFromTheLengthSeededGenerator) {
    // An empty cache is the 16-bit count 0; its two bytes carry the keystream of a generator
    // seeded with 2 × 2654435761 (mod 2^32).
    LaggedFibonacci generator(static_cast<uint32_t>(2ull * 2654435761ull));
    // Each keystream byte is a draw below 256, taken in the order the two file bytes are masked.
    const uint8_t k0 = static_cast<uint8_t>(generator.Next(256));
    const uint8_t k1 = static_cast<uint8_t>(generator.Next(256));
    Bytes file;
    // An empty list must still serialize, as just the masked two-byte count.
    ASSERT_TRUE(SerializeMapCache({}, file));
    EXPECT_EQ(file, (Bytes{k0, k1}));

    Bytes text{'a', 'b', 'c', 0, 255};
    Bytes copy = text;
    ObscureCacheBytes(copy);
    // Masking is only required to change these five bytes somewhere, and restoring must give back
    // every byte.
    EXPECT_NE(copy, text);
    RestoreCacheBytes(copy);
    EXPECT_EQ(copy, text);
}

TEST_F(MapCacheFileTest, SeveralMapsSurviveAFileRoundTrip) {
    std::vector<MapCacheEntry> entries = {
        {7, Bytes{1, 2, 3}},
        {1023, Bytes(70000, 0xAB)},
        {0, Bytes{}},
        {3, Bytes{9}},
    };
    ASSERT_EQ(WriteMapCacheFile(Path, entries), MapCacheFileError::None);
    // A successful write leaves no temporary Path.new behind.
    EXPECT_FALSE(fs::exists(Path + ".new"));

    // The plain layout under the obscuring: count, then number, length and data per map.
    Bytes plain = FileBytes();
    RestoreCacheBytes(plain);
    ASSERT_GE(plain.size(), 10u);
    // Traced for the first entry: count 4 as {4, 0}, number 7 as {7, 0}, length 3 in three bytes
    // {3, 0, 0}, then the data {1, 2, 3}. The 70000-byte entry needs more than a 16-bit length,
    // which the three-byte field holds.
    EXPECT_EQ((Bytes{plain.begin(), plain.begin() + 10}), (Bytes{4, 0, 7, 0, 3, 0, 0, 1, 2, 3}));

    std::vector<MapCacheEntry> back;
    ASSERT_EQ(ReadMapCacheFile(Path, back), MapCacheFileError::None);
    // The round trip also keeps an entry numbered 0 with empty data, and keeps the entries in the
    // order written.
    EXPECT_EQ(back, entries);
}

TEST_F(MapCacheFileTest, EmptyFileIsAnEmptyCacheAndMissingFileIsAnError) {
    std::vector<MapCacheEntry> entries = {{1, Bytes{1}}};
    // The output is cleared even when the file is missing.
    EXPECT_EQ(ReadMapCacheFile(Path, entries), MapCacheFileError::Missing);
    EXPECT_TRUE(entries.empty());

    // A zero-byte file counts as an empty cache, although a serialized empty cache is two bytes
    // long.
    WriteFile({});
    entries = {{1, Bytes{1}}};
    EXPECT_EQ(ReadMapCacheFile(Path, entries), MapCacheFileError::None);
    EXPECT_TRUE(entries.empty());
}

TEST(MapCacheParse, DamagedContentIsDiscardedWhole) {
    struct Case {
        const char* what;
        Bytes plain;
    };
    // In the count case, 2 promises two entries but only one follows. In the largest-length case,
    // 0xFFFFFF promises far more data than the single byte present.
    const Case kCases[] = {
        {"one byte", {1}},
        {"count past the entries", {2, 0, 5, 0, 1, 0, 0, 42}},
        {"entry header cut", {1, 0, 5, 0, 1}},
        {"length past the end", {1, 0, 5, 0, 4, 0, 0, 1, 2, 3}},
        {"largest length", {1, 0, 5, 0, 0xFF, 0xFF, 0xFF, 1}},
        {"bytes after the last entry", {1, 0, 5, 0, 1, 0, 0, 42, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<MapCacheEntry> entries = {{1, Bytes{1}}};
        // Nothing partial is kept: even cases that hold a complete first entry leave the output
        // empty.
        EXPECT_EQ(ParseMapCache(Obscured(c.plain), entries), MapCacheFileError::Damaged);
        EXPECT_TRUE(entries.empty());
    }
    // The same bytes with the count right read back.
    std::vector<MapCacheEntry> entries;
    EXPECT_EQ(ParseMapCache(Obscured({1, 0, 5, 0, 1, 0, 0, 42}), entries), MapCacheFileError::None);
    EXPECT_EQ(entries, (std::vector<MapCacheEntry>{{5, Bytes{42}}}));
}

TEST_F(MapCacheFileTest, AFailedWriteLeavesTheOldFile) {
    const std::vector<MapCacheEntry> old = {{2, Bytes{5, 6}}};
    ASSERT_EQ(WriteMapCacheFile(Path, old), MapCacheFileError::None);
    // A directory in the way of the temporary file makes the write fail.
    fs::create_directories(Path + ".new");
    EXPECT_EQ(WriteMapCacheFile(Path, {{3, Bytes{7}}}), MapCacheFileError::WriteFailed);
    std::vector<MapCacheEntry> back;
    ASSERT_EQ(ReadMapCacheFile(Path, back), MapCacheFileError::None);
    // The failed write leaves the earlier file readable and unchanged.
    EXPECT_EQ(back, old);
}

TEST(MapCacheSerialize, RefusesWhatTheFieldsCannotHold) {
    Bytes file{1};
    EXPECT_FALSE(SerializeMapCache({{1, Bytes(kMapCacheMaxDataLength + 1)}}, file));
    // A refused serialization clears the output, which started as {1}.
    EXPECT_TRUE(file.empty());
}

}  // namespace
