#pragma once
// What the market window knows, apart from how it is drawn: the kinds on sale sorted by name and
// dealt into the category tabs, the selected kind's offers in the five lot groups (each cheapest
// first), the player's own offers and gold, the selections and the first visible rows; and the
// texts its questions and answers show. The window lays its controls out from this.

#include "protocol/market_messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace market {

/// The category tabs: 0 "All", then one per group of item categories.
inline constexpr std::array<const char*, 8> kCategoryNames{"All",           "Weapons",     "Armors",  "Headwear/Boots",
                                                           "Shields/Wings", "Accessories", "Usables", "Others"};
inline constexpr std::array<const char*, 5> kLotCaptions{"1", "5", "25", "100", "500"};
inline constexpr size_t kItemRows = 5, kBuyEntries = 6, kOwnEntries = 5;
inline constexpr uint16_t kNoItem = 52;
/// Item ids below this are items of the content table.
inline constexpr uint16_t kItemTypes = 715;

/// The category tab (1..7) of an item, by its item category.
int CategoryOf(uint16_t item);
/// The item's name as the item rows show it: " (f)" or " (m)" after armour for one gender.
std::string RowName(uint16_t item);

struct TMarketKind {
    uint16_t Item = 0;
    uint32_t Count = 0;
    bool operator==(const TMarketKind&) const = default;
};

/// The first row of a list of count rows showing `shown` at once, from a wanted first row: no
/// fewer than `shown` rows remain visible while the list has them.
size_t FirstVisible(size_t wanted, size_t count, size_t shown);

class TMarketModel {
public:
    /// 98 sub 1: the kinds replace all lists, sorted by name; a kind listed twice is one row (its
    /// counts added), an item past the content table is dropped. Sets Loaded.
    void SetKinds(const std::vector<Protocol::ItemEntry>& kinds);
    /// 98 sub 2: one offer more of the kind (the kind joins, in name order, with count 1).
    void OfferAdded(uint16_t item);
    /// 98 sub 3: one offer fewer; the kind leaves at 0. False for a kind not listed.
    bool OfferRemoved(uint16_t item);
    /// 99: the gold to collect and the own offers.
    void SetOwn(uint32_t gold, std::vector<Protocol::MarketOffer> offers);
    /// 100: the kind's offers by lot size, each group cheapest first (the first of equal prices
    /// first); other amounts are dropped. The kind becomes the selected one, and an empty
    /// selected lot group gives way to the first non-empty one.
    void SetOffers(uint16_t item, const std::vector<Protocol::MarketOffer>& offers);

    /// The kinds of the selected category tab, in name order.
    std::vector<TMarketKind> CategoryKinds(int category) const;
    std::vector<TMarketKind> ShownKinds() const;
    /// The buy entries shown: the selected lot group's first six.
    std::vector<Protocol::MarketOffer> ShownOffers() const;
    std::vector<Protocol::MarketOffer> ShownOwn() const;
    void SelectCategory(int category);
    void SelectLot(int lot);
    void ScrollItems(size_t first);
    void ScrollOwn(size_t first);

    bool Loaded = false;
    std::vector<TMarketKind> Kinds;  ///< every kind, in name order
    std::array<std::vector<Protocol::MarketOffer>, 5> Lots;
    std::vector<Protocol::MarketOffer> Own;
    uint32_t OwnGold = 0;
    uint16_t SelectedItem = kNoItem;
    int Category = 0;
    int Lot = 0;
    size_t FirstItem = 0, FirstOwn = 0;
};

/// The buy question: caption and text; the total is amount × price in 64 bits.
struct TQuestion {
    std::string Caption, Text;
};
TQuestion BuyQuestion(const Protocol::MarketOffer& offer);
/// The retrieve question of an own offer (item) or of the gold entry (item 0, the number is the
/// gold): an own offer's sale is cancelled.
TQuestion RetrieveQuestion(uint16_t item, uint32_t number);
/// The information bar's text for 102, 101 and 103; empty for a result the client does not know.
std::string PurchaseText(const Protocol::Server::MarketPurchaseResult& result);
std::string RetrieveText(const Protocol::Server::MarketRetrieveResult& result);
std::string SaleRefusedText(uint32_t code);
/// A price as the entries show it: groups of three digits between full stops, then "g".
std::string PriceText(uint64_t price);

/// What the sell form asks for, or the notice that refuses it.
struct TSellCheck {
    std::optional<Protocol::Client::MarketSale> Sale;
    std::string Caption, Text;  ///< the notice when refused
};
struct THeld {
    uint16_t Item = 0;
    int64_t Amount = 0;
};
/// Checks the form's three texts against the held stacks: the name trimmed and matched without
/// regard to letter case among the held items other than gold, the amount a lot size and held,
/// the price 1..10,000,000. Numbers parse saturating, so a long run of digits never wraps.
TSellCheck CheckSale(const std::string& name, const std::string& amount, const std::string& price,
                     const std::vector<THeld>& held);
/// Digits as a number, saturating at the largest uint64_t; 0 for no digits.
uint64_t ParseSaturating(const std::string& digits);

}  // namespace market
