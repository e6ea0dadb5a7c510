// The messages about an object's points that more than one feature sends: the health bar (27)
// the second bar (92) and the player's own maxima (94).

#include "server/game/World.h"

#include <algorithm>
#include <cstdlib>

namespace TarnelServer {

namespace S = Protocol::Server;

uint8_t HealthLevel(int64_t points, int64_t maximum) {
    if (maximum <= 0 || points <= 0) return 0;
    return static_cast<uint8_t>(std::min<int64_t>(15, points * 15 / maximum));
}

S::HitPointsChanged HitPointsMessage(uint32_t object, int32_t change, uint8_t level, bool alive) {
    S::HitPointsChanged m;
    m.Object = object;
    m.Negative = change < 0;
    m.Amount = static_cast<uint32_t>(std::abs(change));
    m.HealthLevel = alive ? static_cast<int8_t>(level) : int8_t{-1};
    return m;
}

S::OwnStatusValues OwnStatusOf(const CharacterRecord& c) {
    return {c.MaxWeight, c.MaxHitPoints, c.HitPoints, c.MaxSecondPoints, c.SecondPoints};
}

S::SecondBarChanged SecondBarMessage(uint32_t object, int32_t change) {
    S::SecondBarChanged m;
    m.Object = object;
    m.Negative = change < 0;
    m.Amount = static_cast<uint32_t>(std::abs(change));
    return m;
}

}  // namespace TarnelServer
