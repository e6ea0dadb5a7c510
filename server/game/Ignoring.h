#pragma once
// Whether one player ignores another: the lists' slice answers, and the slices that carry one
// player's words or requests to another (chat, trade, parties) ask through this interface, found
// with world.Feature<IIgnoring>(), so none of them depends on the lists' slice.

#include "server/game/World.h"

namespace TarnelServer {

class IIgnoring {
public:
    virtual ~IIgnoring() = default;
    /// listener has speaker on his ignore list.
    virtual bool Ignores(const TPlayer& listener, const TPlayer& speaker) const = 0;
    /// The same for a speaker known by his character id only (one on another shard).
    virtual bool IgnoresCharacter(const TPlayer& listener, int64_t speaker) const = 0;
};

/// Nobody ignores anybody in a world without the lists.
inline bool Ignores(const TWorld& world, const TPlayer& listener, const TPlayer& speaker) {
    const IIgnoring* lists = world.Feature<IIgnoring>();
    return lists && lists->Ignores(listener, speaker);
}

inline bool IgnoresCharacter(const TWorld& world, const TPlayer& listener, int64_t speaker) {
    const IIgnoring* lists = world.Feature<IIgnoring>();
    return lists && lists->IgnoresCharacter(listener, speaker);
}

}  // namespace TarnelServer
