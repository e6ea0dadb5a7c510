/*
 * Keeps two word-keyed tables: talk handlers for creature roles and use handlers for tile words.
 * Claim and ClaimTile fill them, and Find and FindTile read them. CheckMaps walks every map of the
 * store and reports each spawn role and tile word that its table lacks, so start-up can be stopped
 * before any player reaches one.
 */
#include "server/game/NPCRoles.h"

#include <cassert>

namespace TarnelServer {

void TNPCRoles::Claim(const std::string& word, TRoleTalk talk) {
    // emplace leaves an existing entry as it is and returns false, so a second claim keeps the
    // first handler; only the assert, in debug builds, notices.
    [[maybe_unused]] bool added = Talks.emplace(word, std::move(talk)).second;
    assert(added && "a role word has one slice");
}

const TRoleTalk* TNPCRoles::Find(const std::string& word) const {
    auto it = Talks.find(word);
    // The pointer is into the map's node, which std::map never moves when other words are claimed.
    return it == Talks.end() ? nullptr : &it->second;
}

void TNPCRoles::ClaimTile(const std::string& word, TTileUse use) {
    [[maybe_unused]] bool added = Uses.emplace(word, std::move(use)).second;
    assert(added && "a tile word has one slice");
}

const TTileUse* TNPCRoles::FindTile(const std::string& word) const {
    auto it = Uses.find(word);
    return it == Uses.end() ? nullptr : &it->second;
}

std::vector<std::string> TNPCRoles::CheckMaps(const TMapStore& maps) const {
    std::vector<std::string> errors;
    for (const auto& [number, map] : maps.All()) {
        // A spawn with an empty role opens nothing and is skipped. For example, an unclaimed
        // 'shop' on a spawn of kind 12 of map 3 gives "map 3: spawn of kind 12: no feature takes
        // the role 'shop'".
        for (const SpawnDef& spawn : map.Spawns)
            if (!spawn.Role.empty() && !Find(spawn.Role))
                errors.push_back("map " + std::to_string(number) + ": spawn of kind " +
                                 std::to_string(spawn.Kind) + ": no feature takes the role '" +
                                 spawn.Role + "'");
        // Tile words have no empty-word exception: every tile use is looked up.
        for (const TileUseDef& use : map.Uses)
            if (!FindTile(use.Word))
                errors.push_back("map " + std::to_string(number) + ": tile " +
                                 std::to_string(use.X) + "," + std::to_string(use.Y) +
                                 ": no feature takes the word '" + use.Word + "'");
    }
    return errors;
}

}  // namespace TarnelServer
