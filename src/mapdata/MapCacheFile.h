#pragma once
// The map cache file ("mapcache.dat") and the obscuring the cache files share.
//
// Content, as a bit stream once the bytes are restored:
//   number of maps  16 bits
//   per map:        map number 16 bits, data length 24 bits, then that many bytes of map data
// Every byte of the file, the count included, is obscured: a fresh LaggedFibonacci seeded with
// LaggedFibonacci::CacheSeed(file length) gives one Next(256) per byte, added when writing and
// subtracted when reading (mod 256).

#include <cstdint>
#include <string>
#include <vector>

/// Adds the keystream to every byte (before writing a cache file).
void ObscureCacheBytes(std::vector<uint8_t>& bytes);
/// Subtracts the keystream from every byte (after reading a cache file).
void RestoreCacheBytes(std::vector<uint8_t>& bytes);

struct MapCacheEntry {
    uint16_t MapNumber = 0;
    std::vector<uint8_t> Data;  ///< compressed map data, exactly as received

    bool operator==(const MapCacheEntry&) const = default;
};

inline constexpr int kMapCacheCountBits = 16;
inline constexpr int kMapCacheNumberBits = 16;
inline constexpr int kMapCacheLengthBits = 24;
/// Entries and data lengths the file's fields can hold.
inline constexpr size_t kMapCacheMaxEntries = 0xFFFF;
inline constexpr size_t kMapCacheMaxDataLength = 0xFFFFFF;

enum class MapCacheFileError {
    None,
    Missing,      ///< the file could not be opened
    Damaged,      ///< the count or a length runs past the end, or bytes follow the last entry
    WriteFailed,  ///< the file could not be written
    TooLarge,     ///< more entries or a longer entry than the fields hold
};

const char* MapCacheFileErrorText(MapCacheFileError error);

/// Parses obscured file bytes. On an error entries is left empty: a damaged file is discarded as
/// a whole, since nothing after the first bad length can be trusted.
MapCacheFileError ParseMapCache(std::vector<uint8_t> fileBytes,
                                std::vector<MapCacheEntry>& entries);
/// The obscured file bytes of the entries, in order; empty and false when a field overflows.
bool SerializeMapCache(const std::vector<MapCacheEntry>& entries, std::vector<uint8_t>& fileBytes);

/// Reads and parses a cache file.
MapCacheFileError ReadMapCacheFile(const std::string& path, std::vector<MapCacheEntry>& entries);
/// Writes the entries to a temporary file beside path and renames it over path, so a failed
/// write never leaves a half-written cache.
MapCacheFileError WriteMapCacheFile(const std::string& path,
                                    const std::vector<MapCacheEntry>& entries);
