#pragma once
// Counts events per key (an account name, an address) within a sliding window: failed logins,
// account requests, new client identifiers. A key that reached its limit is refused until its
// oldest counted event leaves the window.
//
// An event whose outcome is known only later (a password check on a hashing thread) takes a
// reservation first: the reservations still running count against the limit like recorded
// events, so N parallel sessions cannot spend N attempts where the limit allows fewer. Each
// reservation ends in Settle, counted (the attempt failed) or not.

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace TarnelServer {

class TRateLimiter {
public:
    TRateLimiter(int limit, int64_t windowMs) : Limit(limit), WindowMs(windowMs) {}

    /// The events in the window and the reservations still running reach the limit.
    bool IsBlocked(const std::string& key, int64_t nowMs);
    void Record(const std::string& key, int64_t nowMs);
    /// Takes a reservation; false (and nothing taken) when the key is blocked.
    bool Reserve(const std::string& key, int64_t nowMs);
    /// Ends a reservation, recording an event when counted.
    void Settle(const std::string& key, int64_t nowMs, bool counted);
    /// Drops keys with no event in the window and no reservation.
    void Prune(int64_t nowMs);
    size_t Keys() const { return Entries.size(); }

private:
    struct Entry {
        std::deque<int64_t> Times;
        int Reserved = 0;
    };
    void Expire(Entry& entry, int64_t nowMs) const;

    int Limit;
    int64_t WindowMs;
    std::unordered_map<std::string, Entry> Entries;
};

/// At most Count events within any period of PeriodMs (a bucket of Count that refills
/// continuously); events beyond are refused.
class TRateLimit {
public:
    TRateLimit(int count, int64_t periodMs) : Count(count), PeriodMs(periodMs) {}
    bool Take(int64_t now);

private:
    int Count;
    int64_t PeriodMs;
    int64_t CreditMs = -1;  ///< -1: full
    int64_t Last = 0;
};

}  // namespace TarnelServer
