/*
 * Tracks one player's anti-cheat state. The clock-drift window is restarted by Entered or by a
 * client time that goes backwards. Challenges come one period apart, and only the most recent
 * nonce is held as pending.
 */
#include "server/game/anticheat/AntiCheatWatch.h"

namespace TarnelServer {

void TAntiCheatWatch::Entered(int64_t now) {
    // A negative WindowStart makes the next report open a new window instead of being compared.
    WindowStart = -1;
    NextChallengeAt = now + kChallengePeriodMs;
    Pending.reset();
}

std::optional<std::string> TAntiCheatWatch::Report(
    int64_t now, const Protocol::Client::AntiCheatReport& report) {
    // The client's time restarts when it re-enters the game; so does the window.
    if (WindowStart < 0 || report.MillisecondsInGame < WindowClientMs) {
        WindowStart = now;
        WindowClientMs = report.MillisecondsInGame;
        return std::nullopt;
    }
    const int64_t server = now - WindowStart;
    // Reports inside five minutes of the window's start are ignored and leave the window open.
    if (server < kWindowMs) return std::nullopt;
    const int64_t client = int64_t{report.MillisecondsInGame} - WindowClientMs;
    WindowStart = now;
    WindowClientMs = report.MillisecondsInGame;
    // The comparison uses multiplication, not division. Over 300,000 ms of server time, a client
    // at 330,000 ms gives 3,300,000 ≤ 3,300,000 and is not noted, while 331,000 ms is noted.
    if (AheadNoted || client * 10 <= server * 11) return std::nullopt;
    AheadNoted = true;
    return "client time ran " + std::to_string(client / 1000) + " s in " +
           std::to_string(server / 1000) + " s of the server's";
}

std::optional<Protocol::Server::AntiCheatRequest> TAntiCheatWatch::Challenge(int64_t now,
                                                                             uint32_t nonce) {
    // NextChallengeAt stays at -1 until Entered, so no challenge is sent before it.
    if (NextChallengeAt < 0 || now < NextChallengeAt) return std::nullopt;
    NextChallengeAt = now + kChallengePeriodMs;
    Pending = nonce;
    return Protocol::Server::AntiCheatRequest{nonce};
}

std::optional<std::string> TAntiCheatWatch::Answer(
    const Protocol::Client::AntiCheatAnswer& answer) {
    // A match clears Pending, so a repeated answer with the same nonce is noted. A newer challenge
    // overwrites Pending, so an answer to an older nonce is noted as well.
    if (Pending && *Pending == answer.Nonce) {
        Pending.reset();
        return std::nullopt;
    }
    return "anti-cheat answer " + std::to_string(answer.Nonce) + " names no challenge in flight";
}

}  // namespace TarnelServer
