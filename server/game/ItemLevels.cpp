/*
 * Reads the item level table line by line. Blank lines and lines starting with # are skipped, and
 * the first line left over is taken as the header. Each data line must hold exactly two integers:
 * an item whose equip data is equippable, and a level from 1 to 120. A bad line gets a message
 * with the file and line number and is skipped. A later line for the same item overrides an
 * earlier one.
 */
#include "server/game/ItemLevels.h"

#include "content/Content.h"

#include <fstream>
#include <sstream>

namespace TarnelServer {

std::vector<std::string> LoadItemLevels(const std::string& path,
                                        std::map<uint16_t, uint8_t>& levels) {
    std::vector<std::string> errors;
    std::ifstream in(path);
    if (!in) return {path + ": cannot be read"};
    std::string line;
    bool header = true;
    // The number counts every line, comments included, so each message names the file's real line.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::istringstream fields(line);
        long item = -1, level = -1;
        std::string rest;
        if (!(fields >> item >> level) || (fields >> rest) ||
            !Content::Equip(static_cast<int>(item)) ||
            Content::Equip(static_cast<int>(item))->EquipClass == kNotEquippable || level < 1 ||
            level > 120) {
            errors.push_back(path + ":" + std::to_string(number) +
                             ": needs an equippable item id and a level 1..120");
            continue;
        }
        levels[static_cast<uint16_t>(item)] = static_cast<uint8_t>(level);
    }
    return errors;
}

}  // namespace TarnelServer
