#pragma once
// Walking and turning (client 8), using a tile (client 22: doors and warps), and the rows of the
// map-change exchange the core runs (client 26 and 18). The walking paces are kept per player
// here; the doors close on its tick.

#include "server/core/RateLimiter.h"
#include "server/game/Feature.h"
#include "server/game/Limits.h"

#include <cstdint>

namespace TarnelServer {

class TMapWorld;

class TMovement : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    /// Open doors whose time is up close.
    void Tick(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;
    /// The step bucket fills again.
    void Placed(TWorld& world, TPlayer& player) override;

    /// Client 8: direction 1..4; the position and the pass counter are the client's, only
    /// compared with the server's.
    void Walk(TWorld& world, TPlayer& player, uint8_t direction, bool step, uint16_t x, uint16_t y,
              uint32_t loopTick);
    void UseTile(TWorld& world, TPlayer& player, uint16_t map, uint16_t x, uint16_t y);

private:
    struct Paces {
        TStepBucket Steps;
        TRateLimit Turns{8, 1000};
        TRateLimit UseTiles{2, 1000};
        uint32_t LastLoopTick = 0;
    };

    void OpenDoor(TWorld& world, TMapWorld& map, int x, int y);

    TPlayerTable<Paces> Pace;
};

}  // namespace TarnelServer
