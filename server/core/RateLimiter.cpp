/*
 * TRateLimiter keeps, per key, a deque of event times and a count of running reservations, and
 * blocks the key when both together reach Limit. Reserve and Settle bracket an event whose outcome
 * comes later. TRateLimit is a separate bucket of millisecond credit.
 */
#include "server/core/RateLimiter.h"

#include <algorithm>

namespace TarnelServer {

// Events at least WindowMs old leave: with a window of 60000, an event at 0 stops counting at
// 60000.
void TRateLimiter::Expire(Entry& entry, int64_t nowMs) const {
    while (!entry.Times.empty() && nowMs - entry.Times.front() >= WindowMs) entry.Times.pop_front();
}

bool TRateLimiter::IsBlocked(const std::string& key, int64_t nowMs) {
    auto it = Entries.find(key);
    // An unknown key gets no entry here and is blocked only when Limit is 0 or less.
    if (it == Entries.end()) return Limit <= 0;
    Expire(it->second, nowMs);
    return static_cast<int>(it->second.Times.size()) + it->second.Reserved >= Limit;
}

void TRateLimiter::Record(const std::string& key, int64_t nowMs) {
    Entry& entry = Entries[key];
    Expire(entry, nowMs);
    entry.Times.push_back(nowMs);
    // Only the newest Limit events matter; keep the memory per key bounded.
    while (static_cast<int>(entry.Times.size()) > Limit) entry.Times.pop_front();
}

bool TRateLimiter::Reserve(const std::string& key, int64_t nowMs) {
    if (IsBlocked(key, nowMs)) return false;
    ++Entries[key].Reserved;
    return true;
}

void TRateLimiter::Settle(const std::string& key, int64_t nowMs, bool counted) {
    auto it = Entries.find(key);
    // Settling without a running reservation leaves Reserved at 0.
    if (it != Entries.end() && it->second.Reserved > 0) --it->second.Reserved;
    if (counted) Record(key, nowMs);
}

void TRateLimiter::Prune(int64_t nowMs) {
    for (auto it = Entries.begin(); it != Entries.end();) {
        Expire(it->second, nowMs);
        const bool idle = it->second.Times.empty() && it->second.Reserved == 0;
        it = idle ? Entries.erase(it) : std::next(it);
    }
}

bool TRateLimit::Take(int64_t now) {
    // The credit is kept in units of PeriodMs per event, so Count events fit exactly in a period.
    int64_t full = PeriodMs;
    // With Count 4 and PeriodMs 1000 each event costs 250, so a full credit of 1000 allows four
    // events in a row.
    int64_t cost = PeriodMs / Count;
    if (CreditMs < 0) {
        CreditMs = full;
        Last = now;
    }
    // A clock going backwards neither refills the credit nor moves Last.
    if (now > Last) {
        CreditMs = std::min(full, CreditMs + (now - Last));
        Last = now;
    }
    if (CreditMs < cost) return false;
    CreditMs -= cost;
    return true;
}

}  // namespace TarnelServer
