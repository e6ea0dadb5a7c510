#pragma once
// The least level that may wear an item, read from content/item_levels.tsv at start-up: a header
// line, then `item<TAB>level` lines; `#` lines are comments. A mistake stops the start-up.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TarnelServer {

/// Reads the table into `levels`; one message per mistake, empty when the file is right.
std::vector<std::string> LoadItemLevels(const std::string& path,
                                        std::map<uint16_t, uint8_t>& levels);

}  // namespace TarnelServer
