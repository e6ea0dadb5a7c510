/*
 * Shared reading for the server's data tables. TableRows splits text into tab-separated rows with
 * their line numbers, and TableNumber checks a digits-only field against a range. ReadTableFile
 * and ReadTableSources load files and collect "cannot be read" errors. CheckRoleNumbers
 * cross-checks the role numbers of map spawns against a table's rows.
 */
#include "server/game/DataTables.h"

#include <fstream>
#include <sstream>

namespace TarnelServer {

std::vector<std::pair<int, std::vector<std::string>>> TableRows(const std::string& text) {
    std::vector<std::pair<int, std::vector<std::string>>> rows;
    std::istringstream in(text);
    std::string line;
    // The first line that is neither blank nor a '#' comment is dropped as the header, whatever it
    // holds.
    bool header = true;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::string field;
        std::istringstream split(line);
        while (std::getline(split, field, '\t')) fields.push_back(field);
        rows.emplace_back(number, std::move(fields));
    }
    return rows;
}

bool TableNumber(const std::string& text, uint64_t low, uint64_t high, uint64_t& value) {
    // Digits only rules out signs and spaces, and the limit of 12 digits keeps stoull from
    // overflowing.
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoull(text);
    return value >= low && value <= high;
}

std::string ReadTableFile(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<TTableSource> ReadTableSources(const std::string& folder,
                                           std::initializer_list<const char*> names,
                                           std::vector<std::string>& errors) {
    std::vector<TTableSource> sources;
    for (const char* name : names) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        bool ok = false;
        // An unreadable file still gets its entry, so sources keep the order of names, one for
        // each.
        sources.push_back({path.string(), ReadTableFile(path, ok)});
        if (!ok) errors.push_back(path.string() + ": cannot be read");
    }
    return sources;
}

std::vector<std::string> CheckRoleNumbers(const TMapStore& maps, const std::string& role,
                                          const std::function<bool(uint32_t)>& known) {
    std::vector<std::string> errors;
    // Only spawns whose Role equals role are checked; known decides each RoleNumber.
    for (const auto& [number, map] : maps.All())
        for (const SpawnDef& spawn : map.Spawns)
            if (spawn.Role == role && !known(spawn.RoleNumber))
                errors.push_back("map " + std::to_string(number) + ": spawn of kind " +
                                 std::to_string(spawn.Kind) + ": no " + role + " " +
                                 std::to_string(spawn.RoleNumber));
    return errors;
}

}  // namespace TarnelServer
