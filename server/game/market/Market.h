#pragma once
// The market: talking to a creature with the role `market` (the Market Clerk) opens it (98 sub 0,
// the kinds on sale 98 sub 1, the player's own offers and gold 99), and the player stays in it
// until he leaves it (65) or the world. Inside he lists the offers of a kind (64 -> 100), puts a
// lot up for sale (66), buys one (68) and retrieves an own offer or his earned gold (67). Offers
// and earned gold are places of the item ledger: every request is one transaction of the store,
// committed before anyone is told.

#include "server/core/MarketStore.h"
#include "server/game/Feature.h"

#include <cstdint>
#include <map>

namespace TarnelServer {

class TMarket : public IWorldFeature {
public:
    /// Offers of each lot size one 100 carries: the window shows six per lot tab.
    static constexpr size_t kShownPerLot = 6;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

    void Open(TWorld& world, TPlayer& player);
    void Close(TPlayer& player);
    void ListOffers(TWorld& world, TPlayer& player, uint16_t item);
    void Sell(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount, uint32_t price);
    void Buy(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount, uint32_t price);
    void Retrieve(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount);

    bool InMarket(const TPlayer& player) const;
    /// The offers on sale, oldest first, as the market holds them (tests).
    const std::map<int64_t, MarketOfferRecord>& Offers() const { return OnSale; }
    /// The character's gold to collect.
    uint32_t GoldOf(int64_t character) const;

private:
    /// Reads the offers and gold back from the store. A purchase or retrieve whose commit failed
    /// reloads too: a seller deleted meanwhile took his rows with him.
    void Reload(TWorld& world);
    struct TVisit {
        TPlayer* Player = nullptr;
        uint16_t Viewing;  ///< the kind whose offers he was sent last; 52 for none
    };
    /// Every kind on sale with its number of offers (98 sub 1).
    void SendKinds(TPlayer& player) const;
    void SendOwn(TPlayer& player) const;
    void SendOffers(TPlayer& player, uint16_t item) const;
    /// An offer of the kind appeared (true) or went: 98 sub 2 or 3 to everyone in the market,
    /// and the kind's offers again to those viewing it.
    void Announce(uint16_t item, bool added) const;

    bool Loaded = false;
    int64_t NextId = 1;
    std::map<int64_t, MarketOfferRecord> OnSale;  ///< by id: oldest first
    std::map<int64_t, uint32_t> Gold;             ///< by character id, above 0 only
    /// By character id: the market speaks to all its visitors at once.
    std::map<int64_t, TVisit> Visitors;
};

}  // namespace TarnelServer
