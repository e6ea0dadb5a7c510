#pragma once
// The market: browsing the kinds of items on sale and their offers, buying, selling and
// retrieving, and the server's lists, results and refusals.
//
// An offer travels as item 10 bits, amount escalating (9, 31) and price per item escalating
// (16, 24, 31). Lists are counted by an escalating (8, 16). Writers saturate every escalating
// field, and write at most the count field's largest number of entries.

#include "protocol/inventory_messages.h"
#include "protocol/item_entries.h"
#include "protocol/login_messages.h"
#include "protocol/message.h"

#include <cstdint>
#include <vector>

namespace Protocol {

inline constexpr EscalatingWidths kMarketAmountWidths{9, 31};
inline constexpr EscalatingWidths kMarketPriceWidths{16, 24, 31};
/// The asking price of a sale (client 66) has one width fewer than the prices the server sends.
inline constexpr EscalatingWidths kMarketSalePriceWidths{16, 31};
inline constexpr EscalatingWidths kMarketCountWidths{8, 16};
inline constexpr size_t kMaxMarketEntries = kMarketCountWidths.Max();
inline constexpr int kMarketSubTypeBits = 4;
inline constexpr int kMarketResultBits = 4;
/// The item id of gold in retrieve requests: item 0.
inline constexpr uint16_t kMarketGoldItem = 0;

/// An offer: the item, the amount (a lot of 1, 5, 25, 100 or 500 is shown) and the price per item.
struct MarketOffer {
    uint16_t Item = 0;
    uint32_t Amount = 0;
    uint32_t Price = 0;
    bool operator==(const MarketOffer&) const = default;
};

namespace Client {

/// Client message 64, the offers of an item kind: item 10 bits.
struct MarketOffers {
    static constexpr ClientType kType = ClientType::MarketOffers;
    uint16_t Item = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MarketOffers&) const = default;
};

/// Client message 65, leave the market: empty.
using LeaveMarket = EmptyMessage<ClientType, ClientType::LeaveMarket>;

/// Client message 66, put items up for sale: item 10 bits; amount escalating (9, 31); price per
/// item escalating (16, 31).
struct MarketSale {
    static constexpr ClientType kType = ClientType::MarketSale;
    uint16_t Item = 0;
    uint32_t Amount = 0;
    uint32_t Price = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MarketSale&) const = default;
};

/// Client message 67, retrieve an own offer (cancelling it) or the gold earned: item 10 bits
/// (kMarketGoldItem for gold); amount escalating (9, 31).
struct MarketRetrieve {
    static constexpr ClientType kType = ClientType::MarketRetrieve;
    uint16_t Item = 0;
    uint32_t Amount = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MarketRetrieve&) const = default;
};

/// Client message 68, buy an offer: the offer as it was shown (item, amount, price per item).
struct MarketPurchase {
    static constexpr ClientType kType = ClientType::MarketPurchase;
    MarketOffer Offer;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MarketPurchase&) const = default;
};

}  // namespace Client

namespace Server {

/// What server message 98 does.
enum class MarketUpdate : uint8_t {
    Open = 0,
    Items = 1,
    OfferAdded = 2,
    OfferRemoved = 3,
    Close = 4
};

/// Server message 98, market:
///   sub                     4 bits   MarketUpdate; other values carry nothing more
///   Items:                  count escalating (8, 16); per kind: item 10 bits, number of offers
///                           escalating (6, 10, 31)
///   OfferAdded, OfferRemoved: item 10 bits
struct Market {
    static constexpr ServerType kType = ServerType::Market;
    static constexpr EscalatingWidths kOfferCountWidths{6, 10, 31};
    MarketUpdate Sub = MarketUpdate::Open;
    std::vector<ItemEntry> Items;  ///< Items only: the item and its number of offers
    uint16_t Item = 0;             ///< OfferAdded and OfferRemoved only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const Market&) const = default;
};

/// Server message 99, own market offers:
///   sub       4 bits   only 0 carries more
///   sub 0:    gold to collect 31 bits (writers saturate); count escalating (8, 16); offers
struct OwnMarketOffers {
    static constexpr ServerType kType = ServerType::OwnMarketOffers;
    static constexpr int kGoldBits = 31;
    uint8_t Sub = 0;
    uint32_t Gold = 0;                ///< sub 0 only
    std::vector<MarketOffer> Offers;  ///< sub 0 only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const OwnMarketOffers&) const = default;
};

/// Server message 100, market offers of one kind:
///   sub       4 bits   only 0 carries more
///   sub 0:    item 10 bits (the kind shown); count escalating (8, 16); offers
struct MarketOffersOfOneKind {
    static constexpr ServerType kType = ServerType::MarketOffersOfOneKind;
    uint8_t Sub = 0;
    uint16_t Item = 0;                ///< sub 0 only
    std::vector<MarketOffer> Offers;  ///< sub 0 only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MarketOffersOfOneKind&) const = default;
};

/// Message 101.
enum class MarketRetrieveOutcome : uint8_t {
    Retrieved = 0,
    NoSpace = 1,
    TooHeavy = 2,
    NotPossible = 3
};

/// Server message 101, market retrieve result: result 4 bits (MarketRetrieveOutcome); Retrieved:
/// item 10 bits, amount escalating (9, 31).
struct MarketRetrieveResult {
    static constexpr ServerType kType = ServerType::MarketRetrieveResult;
    uint8_t Result = 0;
    uint16_t Item = 0;    ///< Retrieved only
    uint32_t Amount = 0;  ///< Retrieved only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MarketRetrieveResult&) const = default;
};

/// Message 102.
enum class MarketPurchaseOutcome : uint8_t {
    Bought = 0,
    NoSpace = 1,
    NotEnoughGold = 2,
    TooHeavy = 3,
    NotPossible = 4,
    OwnItem = 5
};

/// Server message 102, market purchase result: result 4 bits (MarketPurchaseOutcome); Bought:
/// the offer (item, amount, price per item).
struct MarketPurchaseResult {
    static constexpr ServerType kType = ServerType::MarketPurchaseResult;
    uint8_t Result = 0;
    MarketOffer Offer;  ///< Bought only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MarketPurchaseResult&) const = default;
};

/// Message 103; None shows nothing.
enum class MarketSaleRefusal : uint8_t { None = 0, TooManyOffers = 1, NotSellable = 2 };
/// Server message 103, market sale refused: result 4 bits (MarketSaleRefusal).
using MarketSaleRefused = CodeMessage<ServerType::MarketSaleRefused, kMarketResultBits>;

}  // namespace Server
}  // namespace Protocol
