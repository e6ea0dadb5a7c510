#pragma once
// The map cache: every map the client ever received, by map number, kept in "mapcache.dat" in the
// program folder (format in mapdata/MapCacheFile.h). Entries are replaced, never removed.

#include "library/LinkedList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Tarn_CacheMap {
public:
    uint16_t MapNumber = 0;
    /// Compressed map data exactly as received.
    std::vector<uint8_t> Data;
    uint32_t DataLength = 0;
    /// CRC-32 of Data, recomputed by SetData.
    uint32_t Checksum = 0;

    void SetData(const uint8_t* data, size_t length);
};

class Tarn_MapCache {
public:
    /// The file name start-up loads and message 45 saves, in the program folder.
    static constexpr const char* kFileName = "mapcache.dat";

    /// One entry per map number, in the order first received (or read from the file).
    LinkedList<Tarn_CacheMap> Maps{true};

    Tarn_CacheMap* Find(uint16_t mapNumber);
    /// Replaces the entry's data, creating the entry at the end when the number is new.
    Tarn_CacheMap* Store(uint16_t mapNumber, const uint8_t* data, size_t length);

    /// Replaces the cache with the file's maps. False only when the file cannot be opened; a
    /// damaged file leaves an empty cache with one line on stderr and counts as loaded.
    bool LoadCache(const std::string& fileName);
    /// Replaces the file with the cache's maps; false (with one line on stderr) when it fails.
    bool SaveCache(const std::string& fileName) const;
};
