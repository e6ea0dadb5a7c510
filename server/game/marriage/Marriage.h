#pragma once
// Marriage: a creature with the role `priest` opens the priest's window (52 kind 4), where a
// player buys an approval to marry someone (78 mode 0) or divorces his partner (78 mode 1), each
// for its fee; one with the role `wedding` opens the ceremony's prompt (52 kind 5), whose answer
// (79) weds two players standing by it who hold approvals for each other. Each answer goes out
// after its rows are committed; 119 tells both partners of a wedding or a divorce.

#include "protocol/player_service_messages.h"
#include "server/core/MarriageStore.h"
#include "server/game/Feature.h"

#include <cstdint>
#include <map>
#include <string>

namespace TarnelServer {

class TMarriage : public IWorldFeature {
public:
    /// The priest serves, and the wedding takes place, within this distance of the creature.
    static constexpr int kReach = 5;
    static constexpr uint32_t kApprovalFee = 500;
    static constexpr uint32_t kDivorceFee = 7500;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;
    void CharacterDeleted(TWorld& world, const CharacterDeletion& deletion) override;

    void TalkToPriest(TWorld& world, TPlayer& player, TCreature& creature);
    void TalkToWedding(TWorld& world, TPlayer& player, TCreature& creature);
    void Decide(TWorld& world, TPlayer& player, const Protocol::Client::MarriageDecision& decision);
    void Wed(TWorld& world, TPlayer& player, const Protocol::Client::StartWedding& start);

private:
    void Approve(TWorld& world, TPlayer& player, IMarriageStore& store, const std::string& name);
    void Divorce(TWorld& world, TPlayer& player, IMarriageStore& store, const std::string& name);
    /// The creature of the role the player opened last, still on his map within reach; or null.
    const TCreature* OpenedBy(TWorld& world, TPlayer& player, TPlayerTable<uint32_t>& opened,
                              const char* role);
    /// The wall clock in seconds, as stored.
    static int64_t WallSeconds(const TWorld& world);

    TPlayerTable<uint32_t> OpenedPriest;
    TPlayerTable<uint32_t> OpenedWedding;
    /// The partner of every married player in the world, by character id.
    std::map<int64_t, int64_t> Partners;
};

}  // namespace TarnelServer
