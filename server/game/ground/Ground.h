#pragma once
// Items on the ground: dropped by players (client 13), picked up (14), left by creatures as loot,
// and gone after a while (the tick). The stored ones come back at start-up (LoadGround). The
// requests spend the inventory's item budget.

#include "server/core/CharacterStore.h"
#include "server/game/Feature.h"

#include <cstdint>
#include <string_view>

namespace TarnelServer {

class TMapWorld;

class TGround : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    /// Items whose time is up vanish.
    void Tick(TWorld& world) override;

    /// Puts the stored ground items on their maps (once, after the features joined).
    void LoadGround(TWorld& world);
    void DropItem(TWorld& world, TPlayer& player, uint16_t map, uint16_t x, uint16_t y,
                  uint16_t item, uint32_t amount);
    void PickUp(TWorld& world, TPlayer& player, uint16_t map, uint16_t x, uint16_t y);
    /// The creature's drops, by chance each, around its tile; kept for the one who hurt it most.
    void DropLoot(TWorld& world, TMapWorld& map, TCreature& creature);

private:
    TGroundItem& PlaceItem(TWorld& world, TMapWorld& map, const GroundRecord& record);
    /// A record for an item about to lie at (x, y), with the next id; times of the wall clock.
    GroundRecord NewGround(TWorld& world, const TMapWorld& map, int x, int y, uint16_t item,
                           uint32_t amount, int64_t owner) const;
    GroundRecord RecordOf(TWorld& world, const TMapWorld& map, const TGroundItem& item) const;
    /// Commits the item from `from` onto the ground with the next id; true when it lies there.
    bool CommitLay(TWorld& world, GroundRecord& ground, const ItemPlace& from,
                   std::string_view reason);
    void ExpireItems(TWorld& world, TMapWorld& map);

    uint64_t NextItemId = 1;
};

}  // namespace TarnelServer
