/*
 * Reads the market's stored offers and the sellers' gold back into plain containers, one query
 * each.
 */
#include "server/core/MarketStore.h"

namespace TarnelServer {

std::vector<MarketOfferRecord> TMarketStore::LoadOffers() {
    // ORDER BY id returns the offers oldest first, as the interface promises.
    TStatement s(Db, "SELECT id, seller_id, item, amount, price FROM market_offers ORDER BY id");
    std::vector<MarketOfferRecord> offers;
    while (s.Step())
        offers.push_back({s.Int(0), s.Int(1), static_cast<uint16_t>(s.Int(2)),
                          static_cast<uint32_t>(s.Int(3)), static_cast<uint32_t>(s.Int(4))});
    return offers;
}

std::map<int64_t, uint32_t> TMarketStore::LoadGold() {
    // Rows with 0 gold are left out, so a missing key means nothing to collect.
    TStatement s(Db, "SELECT character_id, gold FROM market_gold WHERE gold > 0");
    std::map<int64_t, uint32_t> gold;
    while (s.Step()) gold[s.Int(0)] = static_cast<uint32_t>(s.Int(1));
    return gold;
}

}  // namespace TarnelServer
