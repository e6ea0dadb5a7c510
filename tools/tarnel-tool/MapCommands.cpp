// cache-list and map-dump: what a mapcache.dat holds and what a map's data decodes to, read
// through the client's own map cache and map model.

#include "ToolCommand.h"
#include "client/world/Tarn_Map.h"
#include "client/world/Tarn_MapCache.h"
#include "client/world/Tarn_Object.h"
#include "mapdata/MapCacheFile.h"
#include "mapdata/MapData.h"

#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

bool ReadCache(const std::string& command, const std::string& path, Tarn_MapCache& cache,
               int& status) {
    std::vector<MapCacheEntry> entries;
    const MapCacheFileError error = ReadMapCacheFile(path, entries);
    if (error != MapCacheFileError::None) {
        status = ToolError(command, path + ": " + MapCacheFileErrorText(error));
        return false;
    }
    for (const MapCacheEntry& entry : entries)
        cache.Store(entry.MapNumber, entry.Data.data(), entry.Data.size());
    return true;
}

int CacheList(const std::vector<std::string>& args) {
    Tarn_MapCache cache;
    int status = 0;
    if (!ReadCache("cache-list", args[0], cache, status)) return status;
    std::printf("map\tlength\tcrc32\n");
    for (ListNode<Tarn_CacheMap>* node = cache.Maps.FirstNode(); node; node = node->Next) {
        std::printf("%u\t%" PRIu32 "\t%08" PRIx32 "\n", node->Item->MapNumber,
                    node->Item->DataLength, node->Item->Checksum);
    }
    return 0;
}

/// A board text on one line: tabs, line breaks, backslashes and other control bytes escaped.
std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c == 127) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

uint16_t ObjectValue(const Tarn_Object& object) {
    if (object.Type == OT_SCENERY)
        return SceneryValue(static_cast<const Tarn_SceneryObject&>(object).SceneryNumber);
    return WallPartValue(static_cast<const Tarn_WallPart&>(object).WallPartNumber);
}

void Dump(const Tarn_Map& map) {
    std::printf("width\t%u\nheight\t%u\n", map.Width(), map.Height());
    std::printf("x\ty\tground\twalkable\toverlay\twarp\tobjects\ttext\n");
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            const Tarn_Map_Tile& tile = *map.Tile(x, y);
            std::string objects;
            for (ListNode<Tarn_Object>* node = tile.Objects.FirstNode(); node; node = node->Next) {
                if (!objects.empty()) objects += ',';
                objects += std::to_string(ObjectValue(*node->Item));
            }
            const std::string ground =
                tile.Ground == Tarn_Map_Tile::kNoGround ? "-" : std::to_string(tile.Ground);
            std::printf("%d\t%d\t%s\t%u\t%u\t%u\t%s\t%s\n", x, y, ground.c_str(), tile.Walkable,
                        tile.Overlay, tile.Warp, objects.c_str(),
                        tile.Text ? Escaped(*tile.Text).c_str() : "");
        }
    }
}

int MapDump(const std::vector<std::string>& args) {
    const char* kName = "map-dump";
    std::vector<uint8_t> data;
    std::string source;
    if (args.size() == 1) {
        std::string error;
        if (!ReadWholeFile(args[0], data, error)) return ToolError(kName, error);
        source = args[0];
    } else if (args.size() == 3 && args[0] == "--cache") {
        char* end = nullptr;
        const unsigned long number = std::strtoul(args[2].c_str(), &end, 10);
        if (args[2].empty() || *end != '\0' || number > 0xFFFF)
            return ToolError(kName, "not a map number: " + args[2]);
        Tarn_MapCache cache;
        int status = 0;
        if (!ReadCache(kName, args[1], cache, status)) return status;
        const Tarn_CacheMap* entry = cache.Find(static_cast<uint16_t>(number));
        if (!entry) return ToolError(kName, args[1] + ": no map " + args[2]);
        data = entry->Data;
        source = args[1] + " map " + args[2];
    } else {
        std::cerr << "usage: tarnel-tool map-dump FILE | --cache FILE NUMBER\n";
        return 2;
    }

    MapDecodeReport report;
    std::unique_ptr<Tarn_Map> map = Tarn_Map::FromMapData(data.data(), data.size(), report);
    if (report.Zizod != ZizodError::None || report.TooLarge)
        return ToolError(kName, source + ": " + report.Summary());
    Dump(*map);
    // What could be read is shown; the fault is told once, as the client tells it.
    if (!report.Ok())
        std::cerr << "tarnel-tool: map-dump: " << source << ": " << report.Summary() << '\n';
    return 0;
}

const ToolCommand kCommands[] = {
    {"cache-list", "FILE", "list the maps of a mapcache.dat: number, length, CRC-32", 1, CacheList},
    {"map-dump", "FILE | --cache FILE NUMBER",
     "decode map data (a file, or a map of a mapcache.dat) and print its tiles", -1, MapDump},
};

}  // namespace

std::span<const ToolCommand> MapCommands() { return kCommands; }
