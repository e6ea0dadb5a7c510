#pragma once
// The shops: talking to a creature with the role `shop N` opens shop N's window (52 kind 0), and
// its requests buy (31), sell (32) and craft (33), each one transaction of the store with its
// item log before the answer. Every request names the creature it was made at; one that no
// longer stands within reach, or a shop that does not list the item, gets no answer and a log
// line.

#include "server/game/Feature.h"
#include "server/game/shops/ShopTable.h"

#include <cstdint>

namespace TarnelServer {

class TShops : public IWorldFeature {
public:
    /// Shops stand this close to serve.
    static constexpr int kReach = 4;
    static constexpr uint32_t kMaxBuyAmount = 20;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;

    /// The shops the role numbers name; the program and the tests set them before anyone enters.
    void UseTable(TShopTable table) { Table = std::move(table); }

    void Talk(TWorld& world, TPlayer& player, TCreature& creature);
    void Buy(TWorld& world, TPlayer& player, uint32_t npc, uint16_t item, uint32_t amount);
    void Sell(TWorld& world, TPlayer& player, uint32_t npc, uint16_t item, uint32_t amount);
    void Craft(TWorld& world, TPlayer& player, uint32_t npc, uint16_t item);

private:
    /// The shop of the creature the player names, when it stands within reach on his map.
    const TShop* ShopAt(TWorld& world, TPlayer& player, uint32_t npc);

    TShopTable Table;
};

}  // namespace TarnelServer
