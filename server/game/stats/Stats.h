#pragma once
// Spending stat points (client 34): a raise is stored with the maxima it changes before its answer
// (56) goes out, and 94 follows when a maximum moved.

#include "protocol/skill_messages.h"
#include "server/game/Feature.h"

#include <cstdint>

namespace TarnelServer {

class TWorld;
struct TPlayer;

/// Client 34, at most 4 a second, each answered with 56 (the client waits for it): a stat 0..5
/// below 255 with an unspent point left is raised by one (result 0 with the index), anything
/// else is refused (result 1) with a log line once per session and reason.
class TStats : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Leave(TWorld&, TPlayer& player) override { Logged.Erase(player); }

    void Raise(TWorld& world, TPlayer& player, uint8_t stat);

private:
    enum Refusal : uint8_t { kUnknownStat = 1, kNoPoints = 2, kStatFull = 4, kNotStored = 8 };
    void Refuse(TWorld& world, TPlayer& player, uint8_t stat, Refusal reason);

    TPlayerTable<uint8_t> Logged;  ///< the refusals already logged for the session
};

}  // namespace TarnelServer
