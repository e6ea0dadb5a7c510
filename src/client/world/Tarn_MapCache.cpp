/*
 * Keeps received compressed map data by map number, each entry with the length and CRC-32 that the
 * server's map check is compared against. Store adds or overwrites an entry through Find,
 * LoadCache refills the list from the cache file through Store, and SaveCache writes every entry
 * back in list order.
 */
#include "client/world/Tarn_MapCache.h"

#include "client/runtime/Log.h"
#include "library/Crc32.h"
#include "mapdata/MapCacheFile.h"

void Tarn_CacheMap::SetData(const uint8_t* data, size_t length) {
    // The bytes are copied, so the caller's buffer may go away afterwards; the checksum is taken
    // over the copy.
    Data.assign(data, data + length);
    DataLength = static_cast<uint32_t>(length);
    Checksum = Crc32(Data.data(), Data.size());
}

Tarn_CacheMap* Tarn_MapCache::Find(uint16_t mapNumber) {
    for (ListNode<Tarn_CacheMap>* node = Maps.FirstNode(); node; node = node->Next)
        if (node->Item->MapNumber == mapNumber) return node->Item;
    return nullptr;
}

Tarn_CacheMap* Tarn_MapCache::Store(uint16_t mapNumber, const uint8_t* data, size_t length) {
    // An existing number keeps its place in the list; only its data changes.
    Tarn_CacheMap* entry = Find(mapNumber);
    if (!entry) {
        entry = new Tarn_CacheMap();
        entry->MapNumber = mapNumber;
        Maps.Append(entry);
    }
    entry->SetData(data, length);
    return entry;
}

bool Tarn_MapCache::LoadCache(const std::string& fileName) {
    std::vector<MapCacheEntry> entries;
    const MapCacheFileError error = ReadMapCacheFile(fileName, entries);
    // Checked before Clear, so a missing file leaves the cache as it was.
    if (error == MapCacheFileError::Missing) return false;
    Maps.Clear();
    if (error != MapCacheFileError::None) {
        Log("%s: %s; starting with an empty map cache", fileName.c_str(), MapCacheFileErrorText(error));
        return true;
    }
    for (const MapCacheEntry& entry : entries) Store(entry.MapNumber, entry.Data.data(), entry.Data.size());
    return true;
}

bool Tarn_MapCache::SaveCache(const std::string& fileName) const {
    std::vector<MapCacheEntry> entries;
    entries.reserve(static_cast<size_t>(Maps.Count()));
    for (ListNode<Tarn_CacheMap>* node = Maps.FirstNode(); node; node = node->Next)
        entries.push_back({node->Item->MapNumber, node->Item->Data});
    const MapCacheFileError error = WriteMapCacheFile(fileName, entries);
    if (error != MapCacheFileError::None) {
        Log("%s: %s; the map cache was not saved", fileName.c_str(), MapCacheFileErrorText(error));
        return false;
    }
    return true;
}
