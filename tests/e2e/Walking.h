#pragma once
// Walking as a player does: one arrow key held at a time along a shortest way.

#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "E2eClient.h"

namespace E2e {

/// The arrow key of a direction (1 +x, 2 -y, 3 +y, 4 -x).
uint16_t KeyOf(int direction);

/// The direction of the first step of a shortest way from where the character stands (or is
/// stepping to) to a tile the goal accepts, over the tiles passable says; 0 when there is none.
int FirstStep(const std::function<bool(int, int)>& passable, const std::function<bool(int, int)>& goal);

/// Holds at most one key of a set at a time, as a player's finger does.
class TKeys {
public:
    explicit TKeys(TPlayer& p) : P(p) {}
    void Hold(uint16_t key);

private:
    TPlayer& P;
    uint16_t Held = 0;
};

/// Walks the character to a tile with the arrow keys, as a player would: the key of the first
/// step of a shortest way over the tiles the client would step onto (and the doors and warps it
/// is told to use, which walking into uses) is held, and let go before a step ends where the way
/// turns, so the held-key continuation never overshoots.
class TWalker {
public:
    TWalker(TPlayer& p, int x, int y, std::set<std::pair<int, int>> uses = {})
        : Keys(p), X(x), Y(y), Uses(std::move(uses)) {}

    /// True once standing on the goal, or once a warp took the character to another map.
    bool Drive();

private:
    TKeys Keys;
    int X, Y;
    std::set<std::pair<int, int>> Uses;
    int StartMap = -1;
};

}  // namespace E2e
