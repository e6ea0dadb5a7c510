#pragma once
// Whether one player has another on his friend list: the lists' slice answers, and the slices
// that mark friends (the online list) ask through this interface, found with
// world.Feature<IFriendLists>(), so none of them depends on the lists' slice.

#include "server/game/World.h"

namespace TarnelServer {

class IFriendLists {
public:
    virtual ~IFriendLists() = default;
    /// owner has other on his friend list.
    virtual bool HasFriend(const TPlayer& owner, const TPlayer& other) const = 0;
    /// The same for a character known by his id only (one on another shard).
    virtual bool HasFriendCharacter(const TPlayer& owner, int64_t other) const = 0;
};

/// Nobody has friends in a world without the lists.
inline bool HasFriend(const TWorld& world, const TPlayer& owner, const TPlayer& other) {
    const IFriendLists* lists = world.Feature<IFriendLists>();
    return lists && lists->HasFriend(owner, other);
}

inline bool HasFriendCharacter(const TWorld& world, const TPlayer& owner, int64_t other) {
    const IFriendLists* lists = world.Feature<IFriendLists>();
    return lists && lists->HasFriendCharacter(owner, other);
}

}  // namespace TarnelServer
