/*
 * Supplies round-trip samples for the market messages. Amounts, prices and offer counts are pushed
 * to the Max() of their width tables. Lists hold 255 entries, so their count leaves its first
 * width. Each MarketUpdate kind is checked, plus a raw value of 15. kLargestOffer and ManyOffers
 * are shared by the purchase messages and the offer-list replies, so the same extreme offers
 * travel in both directions.
 */
#pragma once

#include "protocol/market_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <vector>

namespace ProtocolTest {

// Item 1023 with the largest amount and price the market width tables allow.
inline const Protocol::MarketOffer kLargestOffer{1023, Protocol::kMarketAmountWidths.Max(),
                                                 Protocol::kMarketPriceWidths.Max()};

// 255 offers, so the count escapes its first width; the widths' steps appear among them.
inline std::vector<Protocol::MarketOffer> ManyOffers() {
    // All 255 offers start as {0, 1, 1}, and only the first six are overwritten below.
    std::vector<Protocol::MarketOffer> offers(255, {0, 1, 1});
    offers[0] = kLargestOffer;
    // Amounts 510 and 511, and prices 65534 and 65535, sit on either side of the first step in
    // each width.
    offers[1] = {52, 510, 65534};
    offers[2] = {52, 511, 65535};
    // Prices 65535 + 16777214 and 65535 + 16777215 sit on either side of the price's next step.
    offers[3] = {52, 500, 65535 + 16777214};
    offers[4] = {52, 5, 65535 + 16777215};
    // An all-zero offer checks that zero amount and price read back unchanged.
    offers[5] = {0, 0, 0};
    return offers;
}

template <>
struct Samples<Protocol::Client::MarketOffers> {
    static void Each(auto&& check) {
        check(Protocol::Client::MarketOffers{1023});
        check(Protocol::Client::MarketOffers{0});
    }
};

template <>
struct Samples<Protocol::Client::MarketSale> {
    static void Each(auto&& check) {
        using Protocol::Client::MarketSale;
        // The sale price uses kMarketSalePriceWidths, not the offer price widths, so its own
        // ceiling is checked.
        check(MarketSale{1023, Protocol::kMarketAmountWidths.Max(), Protocol::kMarketSalePriceWidths.Max()});
        check(MarketSale{714, 500, 10000000});
        check(MarketSale{0, 0, 0});
    }
};

template <>
struct Samples<Protocol::Client::MarketRetrieve> {
    static void Each(auto&& check) {
        check(Protocol::Client::MarketRetrieve{1023, Protocol::kMarketAmountWidths.Max()});
        // The gold item id is retrieved with a zero amount.
        check(Protocol::Client::MarketRetrieve{Protocol::kMarketGoldItem, 0});
    }
};

template <>
struct Samples<Protocol::Client::MarketPurchase> {
    static void Each(auto&& check) {
        check(Protocol::Client::MarketPurchase{kLargestOffer});
        // A small ordinary offer, then a default-constructed one.
        check(Protocol::Client::MarketPurchase{{52, 25, 12}});
        check(Protocol::Client::MarketPurchase{});
    }
};

template <>
struct Samples<Protocol::Server::Market> {
    static void Each(auto&& check) {
        using Protocol::Server::Market;
        using Protocol::Server::MarketUpdate;
        // 255 kinds with count 1 each; only the first three are changed below.
        std::vector<Protocol::ItemEntry> kinds(255, {0, 1});
        // The first kind has the largest offer count the widths carry.
        kinds[0] = {1023, Market::kOfferCountWidths.Max()};
        // Counts 63 and 1086 (63 + 1023) probe the steps of kOfferCountWidths.
        kinds[1] = {714, 63};
        kinds[2] = {713, 63 + 1023};
        check(Market{MarketUpdate::Items, kinds, 0});
        // One kind with zero offers, then an empty kind list.
        check(Market{MarketUpdate::Items, {{52, 0}}, 0});
        check(Market{MarketUpdate::Items, {}, 0});
        // Only OfferAdded carries a nonzero third field here, at 1023.
        check(Market{MarketUpdate::OfferAdded, {}, 1023});
        check(Market{MarketUpdate::OfferRemoved, {}, 0});
        check(Market{MarketUpdate::Open, {}, 0});
        check(Market{MarketUpdate::Close, {}, 0});
        // A raw kind of 15, none of the five named kinds used above.
        check(Market{static_cast<MarketUpdate>(15), {}, 0});
    }
};

template <>
struct Samples<Protocol::Server::OwnMarketOffers> {
    static void Each(auto&& check) {
        using Protocol::Server::OwnMarketOffers;
        // The second field is at (1u << 31) - 1, all 31 low bits set, with the full ManyOffers
        // list.
        check(OwnMarketOffers{0, (1u << 31) - 1, ManyOffers()});
        check(OwnMarketOffers{0, 0, {}});
        // Code 15 with no offers checks a failure reply.
        check(OwnMarketOffers{15, 0, {}});
    }
};

template <>
struct Samples<Protocol::Server::MarketOffersOfOneKind> {
    static void Each(auto&& check) {
        using Protocol::Server::MarketOffersOfOneKind;
        // Item 1023 with the full offer list, then empty, then code 15.
        check(MarketOffersOfOneKind{0, 1023, ManyOffers()});
        check(MarketOffersOfOneKind{0, 0, {}});
        check(MarketOffersOfOneKind{15, 0, {}});
    }
};

template <>
struct Samples<Protocol::Server::MarketRetrieveResult> {
    static void Each(auto&& check) {
        using Protocol::Server::MarketRetrieveResult;
        // The retrieved amount at its width's Max().
        check(MarketRetrieveResult{0, 1023, Protocol::kMarketAmountWidths.Max()});
        check(MarketRetrieveResult{0, 0, 0});
        check(MarketRetrieveResult{15, 0, 0});
    }
};

template <>
struct Samples<Protocol::Server::MarketPurchaseResult> {
    static void Each(auto&& check) {
        using Protocol::Server::MarketPurchaseResult;
        check(MarketPurchaseResult{0, kLargestOffer});
        check(MarketPurchaseResult{0, {}});
        // The OwnItem outcome converted by Code() into the code field.
        check(MarketPurchaseResult{Protocol::Server::Code(Protocol::Server::MarketPurchaseOutcome::OwnItem), {}});
        check(MarketPurchaseResult{15, {}});
    }
};

template <>
struct Samples<Protocol::Server::MarketSaleRefused> {
    static void Each(auto&& check) {
        check(Protocol::Server::MarketSaleRefused{15});
        check(Protocol::Server::MarketSaleRefused{0});
    }
};

}  // namespace ProtocolTest
