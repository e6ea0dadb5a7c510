#pragma once
// The parts of a map source beyond its tiles: music, respawn, spawns, warps and areas
// (docs/maps.md). Used by the map parser; the checks that need the whole grid run after it.

#include "server/core/MapStore.h"

#include <string>
#include <vector>

namespace TarnelServer {

/// Whether a word opens one of these sections ("spawns", "warps", "areas").
bool IsSectionName(const std::string& word);
/// One line of such a section, comment removed; false with an error text when it is wrong.
bool ParseSectionLine(const std::string& section, const std::string& content,
                      const std::vector<std::string>& words, ServerMap& map, std::string& error);
/// A top-level "music" or "respawn" line; false when the line is neither. Errors go to error.
bool ParseTopLevelLine(const std::vector<std::string>& words, ServerMap& map, std::string& error);
/// What only the finished grid can tell: places inside the map, walkable spawns, warps on warp
/// tiles, instance ids that fit their width.
std::vector<std::string> CheckSections(const ServerMap& map);

}  // namespace TarnelServer
