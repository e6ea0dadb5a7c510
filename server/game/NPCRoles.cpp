#include "server/game/NPCRoles.h"

#include <cassert>

namespace TarnelServer {

void TNPCRoles::Claim(const std::string& word, TRoleTalk talk) {
    [[maybe_unused]] bool added = Talks.emplace(word, std::move(talk)).second;
    assert(added && "a role word has one slice");
}

const TRoleTalk* TNPCRoles::Find(const std::string& word) const {
    auto it = Talks.find(word);
    return it == Talks.end() ? nullptr : &it->second;
}

std::vector<std::string> TNPCRoles::CheckSpawns(const TMapStore& maps) const {
    std::vector<std::string> errors;
    for (const auto& [number, map] : maps.All())
        for (const SpawnDef& spawn : map.Spawns)
            if (!spawn.Role.empty() && !Find(spawn.Role))
                errors.push_back("map " + std::to_string(number) + ": spawn of kind " +
                                 std::to_string(spawn.Kind) + ": no feature takes the role '" +
                                 spawn.Role + "'");
    return errors;
}

}  // namespace TarnelServer
