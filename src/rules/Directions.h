#pragma once
// Facing directions as the protocol numbers them (1 +x, 2 -y, 3 +y, 4 -x) and the tile one step
// away: the client walks and draws by them, the server checks steps and attacks by them.

namespace Rules {

struct TStep {
    int Dx = 0, Dy = 0;
};

/// The step of a direction; a number that is no direction does not move.
constexpr TStep StepOf(int direction) {
    return direction == 1   ? TStep{1, 0}
           : direction == 2 ? TStep{0, -1}
           : direction == 3 ? TStep{0, 1}
           : direction == 4 ? TStep{-1, 0}
                            : TStep{0, 0};
}

/// The neighbouring tile of (x, y) in a direction.
constexpr void Neighbour(int x, int y, int direction, int& nx, int& ny) {
    const TStep step = StepOf(direction);
    nx = x + step.Dx;
    ny = y + step.Dy;
}

}  // namespace Rules
