/*
 * Keeps per key a deque of failure times, oldest first; Expire drops those at least WindowMs old,
 * IsBlocked compares what remains with Limit, and Prune removes keys left empty.
 */
#include "server/core/LoginLimiter.h"

namespace TarnelServer {

void TLoginLimiter::Expire(std::deque<int64_t>& times, int64_t nowMs) const {
    while (!times.empty() && nowMs - times.front() >= WindowMs) times.pop_front();
}

bool TLoginLimiter::IsBlocked(const std::string& key, int64_t nowMs) {
    // find rather than operator[], so asking about an unseen key adds no entry and returns not
    // blocked.
    auto it = Failures.find(key);
    if (it == Failures.end()) return false;
    Expire(it->second, nowMs);
    return static_cast<int>(it->second.size()) >= Limit;
}

void TLoginLimiter::RecordFailure(const std::string& key, int64_t nowMs) {
    // operator[] creates the key's deque on its first failure; only Prune removes it again.
    auto& times = Failures[key];
    Expire(times, nowMs);
    times.push_back(nowMs);
    // Only the newest Limit failures matter; keep the memory per key bounded.
    while (static_cast<int>(times.size()) > Limit) times.pop_front();
}

void TLoginLimiter::Prune(int64_t nowMs) {
    for (auto it = Failures.begin(); it != Failures.end();) {
        Expire(it->second, nowMs);
        it = it->second.empty() ? Failures.erase(it) : std::next(it);
    }
}

}  // namespace TarnelServer
