#pragma once
// The carried items: moving a stack in the grid (client 11), junking (12), wearing (9) and
// taking off (10), using (17), and showing a paperdoll (21). The item requests' shared budget and
// the log of refused ones are kept per player here; the ground's drop and pick up spend the same
// budget.

#include "server/core/Log.h"
#include "server/core/RateLimiter.h"
#include "server/game/Feature.h"

#include <cstdint>
#include <string>

namespace TarnelServer {

class TInventory : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

    void MoveItem(TWorld& world, TPlayer& player, uint16_t item, uint8_t position);
    void JunkItem(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount);
    void Equip(TWorld& world, TPlayer& player, uint16_t item, uint8_t slot);
    void Unequip(TWorld& world, TPlayer& player, uint16_t item, uint8_t slot);
    void UseItem(TWorld& world, TPlayer& player, uint16_t item);
    void ShowPaperdoll(TWorld& world, TPlayer& player, const std::string& name);

    /// Item requests share a budget per player; the excess is dropped (logged once a burst).
    bool TakeItemBudget(TWorld& world, TPlayer& player);
    /// A request whose values cannot stand (a change in flight may cross it): one log line.
    void LogRefusal(TWorld& world, TPlayer& player, const char* what, uint16_t item,
                    uint32_t amount);

private:
    struct Budget {
        TRateLimit ItemRequests{20, 1000};
        bool Spent = false;  ///< the excess of this burst is logged already
        TRateLimit Uses{1, 1000};
        TRateLimit Paperdolls{1, 1000};
        TLogBudget Refusals{5, 10000};  ///< refused requests, as lines of the server's log
    };

    TPlayerTable<Budget> Budgets;
};

}  // namespace TarnelServer
