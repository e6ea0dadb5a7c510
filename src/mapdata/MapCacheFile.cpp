/*
 * Converts between a list of map cache entries and the bytes of the cache file, and reads or
 * writes that file. SerializeMapCache lays out a 16-bit count, then per entry a 16-bit map number,
 * a 24-bit length and the data, and obscures the result. ParseMapCache restores the bytes and
 * walks the same layout, checking each length before copying. The keystream depends only on the
 * byte count, so obscuring and then restoring a buffer of the same length cancel out.
 */
#include "mapdata/MapCacheFile.h"

#include "library/LaggedFibonacci.h"
#include "library/TBitStream.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Both directions seed from the length alone and draw one Next(256) per byte, front to back, so
// they produce the same keystream for a buffer of the same size.
template <typename Combine>
void ApplyKeystream(std::vector<uint8_t>& bytes, Combine combine) {
    LaggedFibonacci generator(LaggedFibonacci::CacheSeed(bytes.size()));
    for (uint8_t& byte : bytes) byte = combine(byte, static_cast<uint8_t>(generator.Next(256)));
}

}  // namespace

void ObscureCacheBytes(std::vector<uint8_t>& bytes) {
    // The uint8_t cast wraps the sum mod 256, so RestoreCacheBytes's subtraction undoes it: byte
    // 250 with key 10 is stored as 4 and restored as 250.
    ApplyKeystream(bytes, [](uint8_t b, uint8_t k) { return static_cast<uint8_t>(b + k); });
}

void RestoreCacheBytes(std::vector<uint8_t>& bytes) {
    ApplyKeystream(bytes, [](uint8_t b, uint8_t k) { return static_cast<uint8_t>(b - k); });
}

const char* MapCacheFileErrorText(MapCacheFileError error) {
    switch (error) {
        case MapCacheFileError::None: return "no error";
        case MapCacheFileError::Missing: return "the file cannot be opened";
        case MapCacheFileError::Damaged: return "the file is damaged";
        case MapCacheFileError::WriteFailed: return "the file cannot be written";
        case MapCacheFileError::TooLarge: return "the cache is larger than the file format holds";
    }
    return "unknown error";
}

// fileBytes is taken by value because restoring rewrites it in place. Entries are gathered in a
// local list and moved out only at the end, so a Damaged return leaves entries empty.
MapCacheFileError ParseMapCache(std::vector<uint8_t> fileBytes,
                                std::vector<MapCacheEntry>& entries) {
    entries.clear();
    // An empty file is an empty cache.
    if (fileBytes.empty()) return MapCacheFileError::None;
    RestoreCacheBytes(fileBytes);
    // Every field is whole bytes, so the entries are read by offset and each length is checked
    // against what is left before anything is copied.
    const size_t size = fileBytes.size();
    // The first byte is the lowest: bytes 0x02, 0x01 give 258. Callers pass only offsets already
    // checked against size.
    auto field = [&](size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<uint32_t>(fileBytes[at + i]) << (8 * i);
        return value;
    };
    constexpr size_t kCountBytes = kMapCacheCountBits / 8;
    // Two count bytes, then five header bytes per entry (two of map number, three of length); one
    // entry with 3 data bytes makes a 10-byte file.
    constexpr size_t kHeaderBytes = (kMapCacheNumberBits + kMapCacheLengthBits) / 8;
    if (size < kCountBytes) return MapCacheFileError::Damaged;
    const uint32_t count = field(0, kCountBytes);
    std::vector<MapCacheEntry> read;
    size_t at = kCountBytes;
    for (uint32_t i = 0; i < count; ++i) {
        // at never exceeds size, so size - at cannot wrap, and comparing the remainder avoids the
        // overflow that at + length could give on a huge length.
        if (size - at < kHeaderBytes) return MapCacheFileError::Damaged;
        MapCacheEntry entry;
        entry.MapNumber = static_cast<uint16_t>(field(at, kMapCacheNumberBits / 8));
        const uint32_t length = field(at + kMapCacheNumberBits / 8, kMapCacheLengthBits / 8);
        at += kHeaderBytes;
        if (size - at < length) return MapCacheFileError::Damaged;
        entry.Data.assign(fileBytes.begin() + static_cast<ptrdiff_t>(at),
                          fileBytes.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
        read.push_back(std::move(entry));
    }
    // Our writer leaves nothing after the last entry; more bytes mean the count is wrong.
    if (at != size) return MapCacheFileError::Damaged;
    entries = std::move(read);
    return MapCacheFileError::None;
}

// The limits are checked before anything is written, so a false return leaves fileBytes empty. A
// successful result holds at least the two count bytes, even for no entries.
bool SerializeMapCache(const std::vector<MapCacheEntry>& entries, std::vector<uint8_t>& fileBytes) {
    fileBytes.clear();
    if (entries.size() > kMapCacheMaxEntries) return false;
    for (const MapCacheEntry& entry : entries)
        if (entry.Data.size() > kMapCacheMaxDataLength) return false;
    TBitStream stream;
    stream.WriteBits(static_cast<uint32_t>(entries.size()), kMapCacheCountBits);
    for (const MapCacheEntry& entry : entries) {
        stream.WriteBits(entry.MapNumber, kMapCacheNumberBits);
        stream.WriteBits(static_cast<uint32_t>(entry.Data.size()), kMapCacheLengthBits);
        if (!entry.Data.empty())
            stream.WriteBytes(entry.Data.data(), static_cast<int64_t>(entry.Data.size()));
    }
    fileBytes = stream.ReadAll();
    ObscureCacheBytes(fileBytes);
    return true;
}

MapCacheFileError ReadMapCacheFile(const std::string& path, std::vector<MapCacheEntry>& entries) {
    entries.clear();
    std::vector<uint8_t> bytes;
    try {
        TBitStream file;
        // Any TFileError while loading is reported as Missing, whatever its cause.
        file.LoadFromFile(path, 0);
        bytes = file.ReadAll();
    } catch (const TFileError&) {
        return MapCacheFileError::Missing;
    }
    return ParseMapCache(std::move(bytes), entries);
}

MapCacheFileError WriteMapCacheFile(const std::string& path,
                                    const std::vector<MapCacheEntry>& entries) {
    std::vector<uint8_t> bytes;
    if (!SerializeMapCache(entries, bytes)) return MapCacheFileError::TooLarge;
    const std::string temporary = path + ".new";
    try {
        TBitStream file;
        if (!bytes.empty()) file.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
        file.SaveToFile(temporary);
    } catch (const TFileError&) {
        return MapCacheFileError::WriteFailed;
    }
    // The stream does not report a short write (a full disk); the size on disk does.
    std::error_code error;
    // With an error_code, file_size does not throw; on failure it sets error and returns the
    // largest value, which also fails the size comparison.
    if (std::filesystem::file_size(temporary, error) != bytes.size() || error) {
        std::remove(temporary.c_str());
        return MapCacheFileError::WriteFailed;
    }
    // path is replaced only after the temporary has its full size on disk; on every failure the
    // temporary is removed so no stray file is left.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return MapCacheFileError::WriteFailed;
    }
    return MapCacheFileError::None;
}
