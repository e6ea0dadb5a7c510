#pragma once
// What the server makes of a client's anti-cheat messages: it only watches. A client whose own
// clock runs more than a tenth ahead of the server's over five minutes is noted in the log, and so
// is an answer that names no challenge in flight; nothing closes the session.

#include "protocol/anti_cheat_messages.h"

#include <cstdint>
#include <optional>
#include <string>

namespace TarnelServer {

class TAntiCheatWatch {
public:
    static constexpr int64_t kWindowMs = 5 * 60 * 1000;
    static constexpr int64_t kChallengePeriodMs = 5 * 60 * 1000;

    /// The player entered the game at server time `now` (ms).
    void Entered(int64_t now);
    /// A report (61) arrived at `now`; a line to log when it shows the client's time running
    /// ahead, once per session.
    std::optional<std::string> Report(int64_t now, const Protocol::Client::AntiCheatReport& report);
    /// The challenge (114) to send at `now`, if one is due; `nonce` is a fresh random number.
    std::optional<Protocol::Server::AntiCheatRequest> Challenge(int64_t now, uint32_t nonce);
    /// An answer (75) arrived; a line to log when it answers no challenge in flight.
    std::optional<std::string> Answer(const Protocol::Client::AntiCheatAnswer& answer);

private:
    int64_t WindowStart = -1;     ///< server time of the window's first report
    uint32_t WindowClientMs = 0;  ///< the client's time in that report
    bool AheadNoted = false;
    int64_t NextChallengeAt = -1;
    std::optional<uint32_t> Pending;  ///< the nonce of the challenge in flight
};

}  // namespace TarnelServer
