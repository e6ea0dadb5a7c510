#pragma once
// The anti-cheat exchange as the server serves it: the client's report (61) at most once every
// 20 s, a challenge (114) every five minutes in the game and its answer (75). What the watch
// notes goes to the log; no value of these messages ever closes a session.

#include "server/game/Feature.h"
#include "server/game/anticheat/AntiCheatWatch.h"

#include <random>

namespace TarnelServer {

class TAntiCheat : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Tick(TWorld& world) override;
    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;

private:
    TPlayerTable<TAntiCheatWatch> Watches;
    std::mt19937 Nonces{std::random_device{}()};
};

}  // namespace TarnelServer
