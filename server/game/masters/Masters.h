#pragma once
// The skill masters: talking to a creature with the role `master N` within reach opens master
// N's window (52 kind 2), and the requests made at the master opened last, while he still stands
// within reach, learn (58), forget (59) and reset (60). Each change is one transaction of the
// store (the gold's item_log row with the spell row; the stats, points and emptied slots) before
// its answer; a refusal is answered with the result the client knows and changes nothing.

#include "server/game/Feature.h"
#include "server/game/masters/MasterTable.h"

#include <cstdint>
#include <set>

namespace TarnelServer {

class TMasters : public IWorldFeature {
public:
    /// Masters stand this close to serve.
    static constexpr int kReach = 4;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

    /// The masters the role numbers name; the program and the tests set them before anyone
    /// enters.
    void UseTable(TMasterTable table) { Table = std::move(table); }

    void Talk(TWorld& world, TPlayer& player, TCreature& creature);
    void Learn(TWorld& world, TPlayer& player, uint32_t npc, uint8_t spell);
    void Forget(TWorld& world, TPlayer& player, uint8_t spell);
    void Reset(TWorld& world, TPlayer& player);

private:
    struct Visit {
        uint32_t Opened = 0;  ///< the instance id of the master whose window he opened last
        std::set<std::string> Logged;  ///< refusals logged for him already
    };
    /// The master the player opened last, still standing within reach on his map.
    const TMaster* OpenedMaster(TWorld& world, TPlayer& player);
    /// One log line per player and reason.
    void LogRefusal(TPlayer& player, const std::string& reason);

    TMasterTable Table;
    TPlayerTable<Visit> Visits;
};

}  // namespace TarnelServer
