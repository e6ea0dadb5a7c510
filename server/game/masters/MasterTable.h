#pragma once
// The skill masters, read at start-up from two tab-separated files beside the creature table:
// masters.tsv (Master, Name, Forget, Reset) and master_spells.tsv (Master, Spell, Price, Level
// and the six stat requirements in stat index order). Each has a header line; `#` lines are
// comments. What the wire cannot carry or the content does not know is refused with file:line.

#include "server/core/MapStore.h"
#include "server/game/DataTables.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TarnelServer {

struct TMasterOffer {
    uint8_t Spell = 0;
    uint32_t Price = 0;               ///< gold
    uint32_t Level = 0;               ///< the least level, 0 for any
    std::array<uint32_t, 6> Stats{};  ///< the least value of each stat, by stat index
};

struct TMaster {
    uint16_t Id = 0;
    std::string Name;
    bool MayForget = false;
    bool MayReset = false;
    std::vector<TMasterOffer> Offers;

    const TMasterOffer* Offer(uint8_t spell) const;
};

using TMasterSource = TTableSource;

class TMasterTable {
public:
    static constexpr size_t kMaxOffers = 255;
    static constexpr size_t kMaxName = 63;

    /// Parses the two files' texts; one "file:line: what" per mistake, empty when right.
    std::vector<std::string> Parse(const TMasterSource& masters, const TMasterSource& spells);
    /// Reads the two files from folder.
    std::vector<std::string> Load(const std::string& folder);
    /// Every `master N` spawn must name a master of the table.
    std::vector<std::string> CheckSpawns(const TMapStore& maps) const;

    const TMaster* Find(uint32_t id) const;

private:
    std::map<uint16_t, TMaster> Masters;
};

}  // namespace TarnelServer
