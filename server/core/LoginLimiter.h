#pragma once
// Counts failed logins per key (an account name or an address) within a sliding window. A key
// that reached its limit is refused until its oldest counted failure leaves the window, so a
// password cannot be guessed faster than the limit allows, and the hash cost is not spent on a
// refused attempt.

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace TarnelServer {

class TLoginLimiter {
public:
    TLoginLimiter(int limit, int64_t windowMs) : Limit(limit), WindowMs(windowMs) {}

    bool IsBlocked(const std::string& key, int64_t nowMs);
    void RecordFailure(const std::string& key, int64_t nowMs);
    /// Drops keys whose failures have all left the window.
    void Prune(int64_t nowMs);
    size_t Keys() const { return Failures.size(); }

private:
    void Expire(std::deque<int64_t>& times, int64_t nowMs) const;

    int Limit;
    int64_t WindowMs;
    std::unordered_map<std::string, std::deque<int64_t>> Failures;
};

}  // namespace TarnelServer
