// The map cache file ("mapcache.dat") from outside data: any file a damaged disk, another program
// or a hand leaves in the program folder. The input is the file's content with the obscuring
// taken off (so a mutation changes the content, not the whole keystream); it is obscured, parsed,
// and loaded by the client's cache through a real file. A file that parses writes back to the
// same bytes (an empty file is an empty cache); one that does not leaves nothing behind; the client's cache then holds
// one entry per map number, each with the checksum of its data, and saves to a file that reads back the same. The raw
// input is parsed as file bytes too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "client/world/Tarn_MapCache.h"
#include "library/Crc32.h"
#include "mapdata/MapCacheFile.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

std::string Folder() {
    static const std::string folder = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("tarnel-fuzz-mapcache-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

void CheckParse(const std::vector<uint8_t>& file) {
    std::vector<MapCacheEntry> entries{{1, {2, 3}}};
    const MapCacheFileError error = ParseMapCache(file, entries);
    if (error != MapCacheFileError::None) {
        Check(error == MapCacheFileError::Damaged);
        Check(entries.empty());
        return;
    }
    // An empty file is an empty cache, which writes its count; any other file writes back as read.
    if (file.empty()) return Check(entries.empty());
    std::vector<uint8_t> again;
    Check(SerializeMapCache(entries, again));
    Check(again == file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    ObscureCacheBytes(file);
    CheckParse(file);
    CheckParse(std::vector<uint8_t>(data, data + size));

    const std::string path = Folder() + "/" + Tarn_MapCache::kFileName;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    Tarn_MapCache cache;
    Check(cache.LoadCache(path));
    std::set<uint16_t> numbers;
    for (auto* node = cache.Maps.FirstNode(); node; node = node->Next) {
        const Tarn_CacheMap& map = *node->Item;
        Check(numbers.insert(map.MapNumber).second);
        Check(map.DataLength == map.Data.size());
        Check(map.Checksum == Crc32(map.Data.data(), map.Data.size()));
        Check(cache.Find(map.MapNumber) == &map);
    }
    const std::string saved = Folder() + "/saved.dat";
    Check(cache.SaveCache(saved));
    Tarn_MapCache reread;
    Check(reread.LoadCache(saved));
    Check(reread.Maps.Count() == cache.Maps.Count());
    for (auto *a = cache.Maps.FirstNode(), *b = reread.Maps.FirstNode(); a && b; a = a->Next, b = b->Next)
        Check(a->Item->MapNumber == b->Item->MapNumber && a->Item->Data == b->Item->Data);
    return 0;
}
