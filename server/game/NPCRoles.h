#pragma once
// What talking to a creature with a role opens: each slice claims its role words (`shop`,
// `locker`, `barber`, …) when it joins the world, and talking to a creature whose spawn names
// one hands the player to that slice. The maps name the roles; a word no slice claims stops the
// start-up.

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

class TNPCRoles {
public:
    /// A word claimed twice is a programming error.
    void Claim(const std::string& word, TRoleTalk talk);
    /// The slice's answer to the word, or nullptr.
    const TRoleTalk* Find(const std::string& word) const;
    /// Every role a spawn names must be claimed: "map N: spawn of kind K: ..." per one that is not.
    std::vector<std::string> CheckSpawns(const TMapStore& maps) const;

private:
    std::map<std::string, TRoleTalk> Talks;
};

}  // namespace TarnelServer
