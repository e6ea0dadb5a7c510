#pragma once
// The market as stored: the offers on sale and each seller's gold to collect. Both change only
// through the item ledger (CommitItems); this reads them back when the server starts.

#include "server/core/Database.h"

#include <cstdint>
#include <map>
#include <vector>

namespace TarnelServer {

struct MarketOfferRecord {
    int64_t Id = 0;
    int64_t Seller = 0;
    uint16_t Item = 0;
    uint32_t Amount = 0;
    uint32_t Price = 0;
    bool operator==(const MarketOfferRecord&) const = default;
};

class IMarketStore {
public:
    virtual ~IMarketStore() = default;
    /// Every offer, oldest first. Throws TDatabaseError when the read failed.
    virtual std::vector<MarketOfferRecord> LoadOffers() = 0;
    /// Every seller's gold to collect above 0, by character id.
    virtual std::map<int64_t, uint32_t> LoadGold() = 0;
};

class TMarketStore : public IMarketStore {
public:
    explicit TMarketStore(TDatabase& db) : Db(db) {}
    std::vector<MarketOfferRecord> LoadOffers() override;
    std::map<int64_t, uint32_t> LoadGold() override;

private:
    TDatabase& Db;
};

}  // namespace TarnelServer
