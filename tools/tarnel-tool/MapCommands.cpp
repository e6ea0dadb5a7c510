// cache-list and map-dump: what a mapcache.dat holds and what a map's data decodes to, read
// through the map data format the client and the server share.

#include "ToolCommand.h"
#include "library/Crc32.h"
#include "mapdata/MapCacheFile.h"
#include "mapdata/MapData.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

/// The cache's maps as the client keeps them: one per map number, in the place it first came,
/// holding the data that came last.
bool ReadCache(const std::string& command, const std::string& path,
               std::vector<MapCacheEntry>& maps, int& status) {
    // Entries are read into their own vector, so maps is untouched when the file cannot be read.
    // Each entry is then merged by a linear search. For example, entries 5(a), 7(b), 5(c) give
    // maps 5(c), 7(b).
    std::vector<MapCacheEntry> entries;
    const MapCacheFileError error = ReadMapCacheFile(path, entries);
    if (error != MapCacheFileError::None) {
        status = ToolError(command, path + ": " + MapCacheFileErrorText(error));
        return false;
    }
    for (MapCacheEntry& entry : entries) {
        auto same = std::find_if(maps.begin(), maps.end(), [&](const MapCacheEntry& map) {
            return map.MapNumber == entry.MapNumber;
        });
        // A repeated number keeps its first position but takes the later entry's data.
        if (same != maps.end())
            same->Data = std::move(entry.Data);
        else
            maps.push_back(std::move(entry));
    }
    return true;
}

int CacheList(const std::vector<std::string>& args) {
    std::vector<MapCacheEntry> maps;
    int status = 0;
    if (!ReadCache("cache-list", args[0], maps, status)) return status;
    // Header row first, then one row per map. The length is printed as 32 bits and the CRC-32 as
    // eight hex digits.
    std::printf("map\tlength\tcrc32\n");
    for (const MapCacheEntry& map : maps) {
        std::printf("%u\t%" PRIu32 "\t%08" PRIx32 "\n", map.MapNumber,
                    static_cast<uint32_t>(map.Data.size()),
                    Crc32(map.Data.data(), map.Data.size()));
    }
    return 0;
}

/// A board text on one line: tabs, line breaks, backslashes and other control bytes escaped.
std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // Backslash is doubled first so every escape below stays unambiguous. Bytes 128 and above
        // pass through as they are.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c == 127) {
            char hex[5];
            // Five bytes hold the backslash, "x", two hex digits and the terminating NUL. For
            // example, byte 1 becomes \x01.
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Dump(const MapDataContent& map) {
    std::printf("width\t%u\nheight\t%u\n", map.Width, map.Height);
    std::printf("x\ty\tground\twalkable\toverlay\twarp\tobjects\ttext\n");
    // Rows are printed y outer, x inner. Ground shows "-" for the invalid marker, objects are
    // comma-joined and empty when there are none, and text is empty unless HasText.
    for (int y = 0; y < map.Height; ++y) {
        for (int x = 0; x < map.Width; ++x) {
            const MapTileData& tile = map.At(x, y);
            std::string objects;
            for (uint16_t value : tile.Objects) {
                if (!objects.empty()) objects += ',';
                objects += std::to_string(value);
            }
            const std::string ground =
                tile.Ground == MapFormat::kInvalidGround ? "-" : std::to_string(tile.Ground);
            std::printf("%d\t%d\t%s\t%u\t%u\t%u\t%s\t%s\n", x, y, ground.c_str(),
                        tile.Walkable ? 1u : 0u, tile.Overlay ? 1u : 0u, tile.Warp ? 1u : 0u,
                        objects.c_str(), tile.HasText ? Escaped(tile.Text).c_str() : "");
        }
    }
}

int MapDump(const std::vector<std::string>& args) {
    const char* kName = "map-dump";
    std::vector<uint8_t> data;
    std::string source;
    // Two forms: one argument is a file of map data; three arguments pick a map out of a cache by
    // number.
    if (args.size() == 1) {
        std::string error;
        if (!ReadWholeFile(args[0], data, error)) return ToolError(kName, error);
        source = args[0];
    } else if (args.size() == 3 && args[0] == "--cache") {
        char* end = nullptr;
        const unsigned long number = std::strtoul(args[2].c_str(), &end, 10);
        // Empty text, trailing characters and numbers above 0xFFFF are refused before the cache is
        // read.
        if (args[2].empty() || *end != '\0' || number > 0xFFFF)
            return ToolError(kName, "not a map number: " + args[2]);
        std::vector<MapCacheEntry> maps;
        int status = 0;
        if (!ReadCache(kName, args[1], maps, status)) return status;
        auto entry = std::find_if(maps.begin(), maps.end(), [&](const MapCacheEntry& map) {
            return map.MapNumber == number;
        });
        if (entry == maps.end()) return ToolError(kName, args[1] + ": no map " + args[2]);
        data = entry->Data;
        source = args[1] + " map " + args[2];
    } else {
        std::cerr << "usage: tarnel-tool map-dump FILE | --cache FILE NUMBER\n";
        return 2;
    }

    MapDataContent map;
    const MapDecodeReport report = DecodeMapData(data.data(), data.size(), map);
    // A failed decompression or oversized data leaves nothing to show, so the command exits with
    // status 1. Any other fault still dumps the tiles, warns once on stderr and exits 0.
    if (report.Zizod != ZizodError::None || report.TooLarge)
        return ToolError(kName, source + ": " + report.Summary());
    Dump(map);
    // What could be read is shown; the fault is told once, as the client tells it.
    if (!report.Ok())
        std::cerr << "tarnel-tool: map-dump: " << source << ": " << report.Summary() << '\n';
    return 0;
}

// map-dump has -1 because it takes one or three arguments and checks which form itself.
const ToolCommand kCommands[] = {
    {"cache-list", "FILE", "list the maps of a mapcache.dat: number, length, CRC-32", 1, CacheList},
    {"map-dump", "FILE | --cache FILE NUMBER",
     "decode map data (a file, or a map of a mapcache.dat) and print its tiles", -1, MapDump},
};

}  // namespace

std::span<const ToolCommand> MapCommands() { return kCommands; }
