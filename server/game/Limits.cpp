/*
 * A token bucket kept as milliseconds of credit: Take adds the elapsed time up to the cap, then
 * spends kRefillMs for each step.
 */
#include "server/game/Limits.h"

#include <algorithm>

namespace TarnelServer {

bool TStepBucket::Take(int64_t now) {
    if (now > Last) {
        CreditMs = std::min<int64_t>(kCapacity * kRefillMs, CreditMs + (now - Last));
        Last = now;
    }
    if (CreditMs < kRefillMs) return false;
    CreditMs -= kRefillMs;
    return true;
}

void TStepBucket::Fill(int64_t now) {
    CreditMs = kCapacity * kRefillMs;
    Last = now;
}

}  // namespace TarnelServer
