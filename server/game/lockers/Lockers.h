#pragma once
// The player's locker: talking to a creature with the role `locker`, or using a tile marked
// `locker`, opens it (70, its entries in order and the capacity). Stores and takes (46) act on
// the locker the player opened last while he still stands within reach of it, each one
// transaction of the store with its item log before the answer (42 or 41, then 72).

#include "rules/LockerList.h"
#include "server/game/Feature.h"

#include <cstdint>

namespace TarnelServer {

class TLockers : public IWorldFeature {
public:
    /// A banker serves this close, a locker tile from its neighbours.
    static constexpr int kNPCReach = 4;
    static constexpr int kTileReach = 1;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;
    void LeftMap(TWorld& world, TPlayer& player) override;

    void OpenAt(TWorld& world, TPlayer& player, const TCreature& banker);
    void OpenAtTile(TWorld& world, TPlayer& player, uint16_t x, uint16_t y);
    void Store(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount);
    void Take(TWorld& world, TPlayer& player, uint32_t index);

    /// The open locker's entries as the player's client lists them, or null when none is open.
    const Rules::LockerEntries* OpenEntries(const TPlayer& player) const;

private:
    /// The locker a player opened last: where, and its entries as sent to him since.
    struct TOpened {
        uint16_t Map = 0;
        uint32_t Banker = 0;  ///< the creature's instance id; 0 for a tile
        int X = 0, Y = 0;     ///< the tile
        Rules::LockerEntries Entries;
    };
    void Open(TWorld& world, TPlayer& player, TOpened opened);
    /// The player's open locker while he stands within its reach, else null (logged).
    TOpened* InReach(TWorld& world, TPlayer& player, const char* what);

    TPlayerTable<TOpened> Opened;
};

}  // namespace TarnelServer
