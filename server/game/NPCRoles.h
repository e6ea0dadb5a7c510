#pragma once
// What talking to a creature with a role, or using a tile with a use, opens: each slice claims
// its role words (`shop`, `locker`, `barber`, …) and tile words (`locker`, `chest`) when it joins
// the world, and talking to a creature whose spawn names one, or using such a tile, hands the
// player to that slice. The maps name them; a word no slice claims stops the start-up.

#include "server/core/MapStore.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace TarnelServer {

class TWorld;
struct TPlayer;
struct TCreature;

/// The player talks to a creature of the role, within the talking reach.
using TRoleTalk = std::function<void(TWorld& world, TPlayer& player, TCreature& creature)>;
/// The player uses a tile of the word on his map, from next to it.
using TTileUse = std::function<void(TWorld& world, TPlayer& player, const TileUseDef& tile)>;

class TNPCRoles {
public:
    /// A word claimed twice is a programming error.
    void Claim(const std::string& word, TRoleTalk talk);
    /// The slice's answer to the word, or nullptr.
    const TRoleTalk* Find(const std::string& word) const;
    void ClaimTile(const std::string& word, TTileUse use);
    const TTileUse* FindTile(const std::string& word) const;
    /// Every role a spawn names and every tile word must be claimed: "map N: ..." per one that
    /// is not.
    std::vector<std::string> CheckMaps(const TMapStore& maps) const;

private:
    std::map<std::string, TRoleTalk> Talks;
    std::map<std::string, TTileUse> Uses;
};

}  // namespace TarnelServer
