/*
 * Drives the main character toward a tile by holding arrow keys. FirstStep searches breadth-first
 * from the character's tile for the first direction of a shortest way. KeyOf turns that direction
 * into a key, and TKeys holds it after releasing any other. TWalker::Drive repeats this on each
 * call and remembers the starting map, so a change of map counts as arrival.
 */
#include "Walking.h"

#include <deque>
#include <map>

#include "client/features/actions/PlayerActions.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/World.h"
#include "rules/Directions.h"

namespace E2e {

uint16_t KeyOf(int direction) {
    static constexpr uint16_t kKeys[5] = {0, Platform::VK_DOWN, Platform::VK_LEFT, Platform::VK_RIGHT, Platform::VK_UP};
    return direction >= 1 && direction <= 4 ? kKeys[direction] : 0;
}

int FirstStep(const std::function<bool(int, int)>& passable, const std::function<bool(int, int)>& goal) {
    const int sx = MainChar->Pos.X, sy = MainChar->Pos.Y;
    std::map<std::pair<int, int>, int> first{{{sx, sy}, 0}};
    std::deque<std::pair<int, int>> open{{sx, sy}};
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop_front();
        if (goal(x, y)) return first[{x, y}];
        for (int d = 1; d <= 4; ++d) {
            const Rules::TStep s = Rules::StepOf(d);
            const std::pair<int, int> next{x + s.Dx, y + s.Dy};
            // The map doubles as the visited set, so each tile is queued once and breadth-first
            // order keeps the way shortest.
            if (first.count(next) || !passable(next.first, next.second)) continue;
            // The start stores 0, so its neighbours record their own direction and every later
            // tile inherits its parent's: with d=3 from the start, that tile is marked 3, and its
            // neighbour reached with d=1 is marked 3 too.
            first[next] = first[{x, y}] ? first[{x, y}] : d;
            open.push_back(next);
        }
    }
    return 0;
}

void TKeys::Hold(uint16_t key) {
    if (key == Held) return;
    if (Held) P.KeyUp(Held);
    if (key) P.KeyDown(key);
    Held = key;
}

bool TWalker::Drive() {
    if (!MainChar || !CurrentMap || !MainChar->Pos.Map) return false;
    if (StartMap < 0) StartMap = CurrentMap->MapNumber;
    if (CurrentMap->MapNumber != StartMap) {
        Keys.Hold(0);
        return Arrived();
    }
    if (ArrivalPending) return false;
    const bool there = MainChar->Pos.X == X && MainChar->Pos.Y == Y;
    const int direction = there ? 0
                                : FirstStep(
                                      [this](int x, int y) {
                                          return actions::StepAllowed(x, y) || Uses.count({x, y}) > 0;
                                      },
                                      [this](int x, int y) { return x == X && y == Y; });
    Keys.Hold(KeyOf(direction));
    // Reports true only when standing on the goal and no step is still under way.
    return there && !MainChar->Walking;
}

}  // namespace E2e
