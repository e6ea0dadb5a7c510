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

bool TRateLimit::Take(int64_t now) {
    // The credit is kept in units of PeriodMs per event, so Count events fit exactly in a period.
    int64_t full = PeriodMs;
    int64_t cost = PeriodMs / Count;
    if (CreditMs < 0) {
        CreditMs = full;
        Last = now;
    }
    if (now > Last) {
        CreditMs = std::min(full, CreditMs + (now - Last));
        Last = now;
    }
    if (CreditMs < cost) return false;
    CreditMs -= cost;
    return true;
}

}  // namespace TarnelServer
