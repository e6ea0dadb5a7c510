#pragma once
// Pacing of what players ask for, on the server's clock only: the clients' own clocks are never
// trusted.

#include "server/core/RateLimiter.h"

#include <cstdint>

namespace TarnelServer {

/// Walking: a bucket of kCapacity steps that gains one every kRefillMs. Clients walk a tile per
/// 500 ms, so a steady walker never empties it, and a delay on the way only lets a few steps
/// arrive together; a faster client runs dry after the few steps the bucket held.
class TStepBucket {
public:
    static constexpr int kCapacity = 3;
    static constexpr int64_t kRefillMs = 475;

    /// Takes a step's worth at the time; false when the bucket is empty.
    bool Take(int64_t now);
    /// Full again (entering the world, being moved).
    void Fill(int64_t now);

private:
    int64_t CreditMs = kCapacity * kRefillMs;
    int64_t Last = 0;
};

}  // namespace TarnelServer
