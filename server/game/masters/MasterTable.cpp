/*
 * Loads the spell masters and what each teaches from two tab-separated tables. Parse reads the
 * masters first, then attaches each spell offer to its master, so an offer must name a master from
 * the first table. A faulty row is reported as "source:line: reason" and skipped, while the other
 * rows still load. The limits for price, level and stats come from the field widths of the NPC
 * window message, so every loaded value fits it. Find looks up a master by id, and CheckSpawns
 * passes Find to CheckRoleNumbers as the test for spawns with the role "master".
 */
#include "server/game/masters/MasterTable.h"

#include "content/Content.h"
#include "protocol/shop_messages.h"
#include "server/game/DataTables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TarnelServer {

namespace {

using Window = Protocol::Server::NPCWindowOpens;
// The largest values the window's field widths can carry; rows beyond them are rejected rather
// than cut down.
constexpr uint64_t kMaxPrice = Window::kPriceWidths.Max();
constexpr uint64_t kMaxLevel = Window::kSpellLevelWidths.Max();
constexpr uint64_t kMaxStat = Window::kStatRequirementWidths.Max();

}  // namespace

// Linear search over the master's offers; it returns null when the spell is not offered. Parse
// uses it to catch a spell listed twice.
const TMasterOffer* TMaster::Offer(uint8_t spell) const {
    auto it = std::find_if(Offers.begin(), Offers.end(),
                           [&](const TMasterOffer& o) { return o.Spell == spell; });
    return it == Offers.end() ? nullptr : &*it;
}

std::vector<std::string> TMasterTable::Parse(const TMasterSource& masters,
                                             const TMasterSource& spells) {
    std::vector<std::string> errors;
    // Cleared first, so a second Parse keeps no masters from an earlier one.
    Masters.clear();
    auto fail = [&](const TMasterSource& source, int line, const std::string& what) {
        errors.push_back(source.Name + ":" + std::to_string(line) + ": " + what);
    };

    for (const auto& [line, f] : TableRows(masters.Text)) {
        uint64_t id = 0, forget = 0, reset = 0;
        if (f.size() != 4 || !TableNumber(f[0], 1, 0xFFFF, id) || f[1].empty() ||
            f[1].size() > kMaxName || !TableNumber(f[2], 0, 1, forget) ||
            !TableNumber(f[3], 0, 1, reset)) {
            fail(masters, line,
                 "a master is: id (1..65535), name (1..63 characters), forget (0 or 1), reset (0 "
                 "or 1)");
            continue;
        }
        // On a duplicate id the first row wins and later rows are reported.
        if (Masters.count(static_cast<uint16_t>(id))) {
            fail(masters, line, "master " + f[0] + " is listed twice");
            continue;
        }
        TMaster master;
        master.Id = static_cast<uint16_t>(id);
        master.Name = f[1];
        master.MayForget = forget == 1;
        master.MayReset = reset == 1;
        Masters.emplace(master.Id, std::move(master));
    }

    for (const auto& [line, f] : TableRows(spells.Text)) {
        uint64_t id = 0, spell = 0, price = 0, level = 0;
        std::array<uint64_t, 6> stats{};
        // Every field is range-checked before the master is looked up; the stats loop stops at the
        // first bad value.
        bool ok = f.size() == 10 && TableNumber(f[0], 1, 0xFFFF, id) &&
                  TableNumber(f[1], 1, Tarn_SpellCount - 1, spell) &&
                  TableNumber(f[2], 0, kMaxPrice, price) && TableNumber(f[3], 0, kMaxLevel, level);
        for (size_t i = 0; ok && i < stats.size(); ++i)
            ok = TableNumber(f[4 + i], 0, kMaxStat, stats[i]);
        if (!ok) {
            fail(spells, line,
                 "an offer is: master, spell (1.." + std::to_string(Tarn_SpellCount - 1) +
                     "), price (0.." + std::to_string(kMaxPrice) + "), level (0.." +
                     std::to_string(kMaxLevel) + "), six stats (0.." + std::to_string(kMaxStat) +
                     " each)");
            continue;
        }
        auto master = Masters.find(static_cast<uint16_t>(id));
        if (master == Masters.end()) {
            fail(spells, line, "no master " + f[0] + " in " + masters.Name);
            continue;
        }
        std::vector<TMasterOffer>& offers = master->second.Offers;
        const uint8_t spellId = static_cast<uint8_t>(spell);
        if (master->second.Offer(spellId)) {
            fail(spells, line, "spell " + f[1] + " is offered twice by master " + f[0]);
            continue;
        }
        // Tested after the duplicate check, so once a master holds kMaxOffers offers, each further
        // row gets this error.
        if (offers.size() >= kMaxOffers) {
            fail(spells, line, "master " + f[0] + " offers more than 255 spells");
            continue;
        }
        TMasterOffer offer;
        offer.Spell = spellId;
        offer.Price = static_cast<uint32_t>(price);
        offer.Level = static_cast<uint32_t>(level);
        for (size_t i = 0; i < stats.size(); ++i) offer.Stats[i] = static_cast<uint32_t>(stats[i]);
        offers.push_back(offer);
    }
    return errors;
}

std::vector<std::string> TMasterTable::Load(const std::string& folder) {
    std::vector<std::string> errors;
    const std::vector<TTableSource> sources =
        ReadTableSources(folder, {"masters.tsv", "master_spells.tsv"}, errors);
    // If either file cannot be read, only the read errors are returned and Parse is not called, so
    // the masters from an earlier load stay. sources[0] and sources[1] follow the order of the
    // names.
    return errors.empty() ? Parse(sources[0], sources[1]) : errors;
}

std::vector<std::string> TMasterTable::CheckSpawns(const TMapStore& maps) const {
    return CheckRoleNumbers(maps, "master", [this](uint32_t id) { return Find(id) != nullptr; });
}

const TMaster* TMasterTable::Find(uint32_t id) const {
    auto it = Masters.find(static_cast<uint16_t>(id));
    // The cast wraps ids above 65535, so 65537 would find master 1; the range test throws such a
    // match away.
    return id <= 0xFFFF && it != Masters.end() ? &it->second : nullptr;
}

}  // namespace TarnelServer
