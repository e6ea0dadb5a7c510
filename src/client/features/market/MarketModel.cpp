/*
 * Keeps the market window's state and builds its texts. SetKinds, OfferAdded and OfferRemoved keep
 * Kinds sorted by byte-wise name with one entry per item; SetOffers deals one kind's offers into
 * the lot groups by amount; SetOwn stores the own offers and gold. Every shown list is a run of
 * rows whose first row FirstVisible clamps, so scrolling or a shrinking list leaves no empty rows
 * while enough entries exist. CheckSale turns the sell form's texts into a sale message or a
 * refusal notice.
 */
#include "client/features/market/MarketModel.h"

#include "client/runtime/Log.h"
#include "content/Content.h"
#include "rules/Market.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace market {

namespace {

namespace S = Protocol::Server;

// An unknown item gives an empty name, which sorts before every named kind.
std::string NameOf(uint16_t item) {
    const Tarn_ItemData* data = Content::Item(item);
    return data ? std::string(data->Name) : std::string();
}

/// Byte-wise, as the window sorts.
bool NameBefore(uint16_t a, uint16_t b) { return std::strcmp(NameOf(a).c_str(), NameOf(b).c_str()) < 0; }

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only spaces are stripped, at both ends; a text of spaces alone gives an empty string. Example: "
// Axe " gives "Axe".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// An item missing from the content table counts as category 0 and, like any category not listed,
// lands in tab 7.
int CategoryOf(uint16_t item) {
    const Tarn_ItemData* data = Content::Item(item);
    switch (data ? data->Category : 0) {
        case 5:
        case 8: return 1;
        case 2:
        case 3: return 2;
        case 6:
        case 7: return 3;
        case 17: return 4;
        case 9:
        case 10:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16: return 5;
        case 11: return 6;
        default: return 7;
    }
}

std::string RowName(uint16_t item) {
    const Tarn_ItemData* data = Content::Item(item);
    if (!data) return {};
    // Categories 2 and 3, the ones that make up tab 2, get the (f) and (m) marks.
    const char* gender = data->Category == 2 ? " (f)" : data->Category == 3 ? " (m)" : "";
    return std::string(data->Name) + gender;
}

size_t FirstVisible(size_t wanted, size_t count, size_t shown) {
    // Example: 12 rows showing 5 allow first rows up to 7, so a wanted 10 becomes 7; 3 rows
    // showing 5 always give 0.
    const size_t last = count > shown ? count - shown : 0;
    return std::min(wanted, last);
}

void TMarketModel::SetKinds(const std::vector<Protocol::ItemEntry>& kinds) {
    Kinds.clear();
    for (const Protocol::ItemEntry& k : kinds) {
        // Items at or past kItemTypes or without a content entry are dropped with a log line, so
        // each kept kind has content data.
        if (k.Item >= kItemTypes || !Content::Item(k.Item)) {
            Log("market: item type %u in the item list ignored\n", k.Item);
            continue;
        }
        // A repeated item adds its amount to the existing entry instead of making a second row.
        auto same = std::find_if(Kinds.begin(), Kinds.end(), [&](const TMarketKind& m) { return m.Item == k.Item; });
        if (same != Kinds.end())
            same->Count += k.Amount;
        else
            Kinds.push_back({k.Item, k.Amount});
    }
    // A stable sort keeps kinds whose names compare equal in arrival order.
    std::stable_sort(Kinds.begin(), Kinds.end(),
                     [](const TMarketKind& a, const TMarketKind& b) { return NameBefore(a.Item, b.Item); });
    Loaded = true;
    // The first row is clamped against the selected tab's new size, since the list may have
    // shrunk.
    FirstItem = FirstVisible(FirstItem, CategoryKinds(Category).size(), kItemRows);
}

void TMarketModel::OfferAdded(uint16_t item) {
    auto it = std::find_if(Kinds.begin(), Kinds.end(), [&](const TMarketKind& m) { return m.Item == item; });
    // A known kind only counts up; its place in name order stays.
    if (it != Kinds.end()) {
        ++it->Count;
        return;
    }
    if (item >= kItemTypes || !Content::Item(item)) {
        Log("market: an offer of unknown item type %u ignored\n", item);
        return;
    }
    // Inserting before the first kind whose name sorts after the new one keeps Kinds in name
    // order; with no such kind it goes at the end.
    auto at = std::find_if(Kinds.begin(), Kinds.end(), [&](const TMarketKind& m) { return NameBefore(item, m.Item); });
    Kinds.insert(at, {item, 1});
}

bool TMarketModel::OfferRemoved(uint16_t item) {
    auto it = std::find_if(Kinds.begin(), Kinds.end(), [&](const TMarketKind& m) { return m.Item == item; });
    if (it == Kinds.end()) {
        Log("market: an offer fewer of item type %u, which is not listed, ignored\n", item);
        return false;
    }
    // The kind leaves once its count drops below 1, and the first row is clamped again as in
    // SetKinds.
    if (--it->Count < 1) Kinds.erase(it);
    FirstItem = FirstVisible(FirstItem, CategoryKinds(Category).size(), kItemRows);
    return true;
}

void TMarketModel::SetOwn(uint32_t gold, std::vector<Protocol::MarketOffer> offers) {
    OwnGold = gold;
    Own = std::move(offers);
    FirstOwn = FirstVisible(FirstOwn, Own.size(), kOwnEntries);
}

void TMarketModel::SetOffers(uint16_t item, const std::vector<Protocol::MarketOffer>& offers) {
    SelectedItem = item;
    // All groups are emptied first, so offers of the previously selected kind never mix in.
    for (auto& lot : Lots) lot.clear();
    for (const Protocol::MarketOffer& o : offers) {
        const int lot = Rules::MarketLotIndex(o.Amount);
        // An amount that is not a lot size gives a negative index and the offer is dropped.
        if (lot >= 0) Lots[static_cast<size_t>(lot)].push_back(o);
    }
    for (auto& lot : Lots)
        std::stable_sort(lot.begin(), lot.end(), [](const auto& a, const auto& b) { return a.Price < b.Price; });
    // Example: with Lot 2 empty and groups 0 and 3 filled, Lot becomes 0; if every group is empty,
    // Lot stays as it was.
    if (Lots[static_cast<size_t>(Lot)].empty())
        for (int i = 0; i < static_cast<int>(Lots.size()); ++i)
            if (!Lots[static_cast<size_t>(i)].empty()) {
                Lot = i;
                break;
            }
}

std::vector<TMarketKind> TMarketModel::CategoryKinds(int category) const {
    // Category 0, the All tab, returns every kind unfiltered.
    if (category == 0) return Kinds;
    std::vector<TMarketKind> kinds;
    for (const TMarketKind& k : Kinds)
        if (CategoryOf(k.Item) == category) kinds.push_back(k);
    return kinds;
}

std::vector<TMarketKind> TMarketModel::ShownKinds() const {
    const auto all = CategoryKinds(Category);
    // The first row is clamped again here, so a stale FirstItem never shows rows past the end.
    const size_t first = FirstVisible(FirstItem, all.size(), kItemRows);
    return {all.begin() + static_cast<std::ptrdiff_t>(first),
            all.begin() + static_cast<std::ptrdiff_t>(std::min(first + kItemRows, all.size()))};
}

std::vector<Protocol::MarketOffer> TMarketModel::ShownOffers() const {
    const auto& lot = Lots[static_cast<size_t>(Lot)];
    // Only the first six of the cheapest-first group are shown; the offers have no scroll
    // position.
    return {lot.begin(), lot.begin() + static_cast<std::ptrdiff_t>(std::min(kBuyEntries, lot.size()))};
}

std::vector<Protocol::MarketOffer> TMarketModel::ShownOwn() const {
    const size_t first = FirstVisible(FirstOwn, Own.size(), kOwnEntries);
    return {Own.begin() + static_cast<std::ptrdiff_t>(first),
            Own.begin() + static_cast<std::ptrdiff_t>(std::min(first + kOwnEntries, Own.size()))};
}

void TMarketModel::SelectCategory(int category) {
    // An out-of-range tab is ignored; a new tab always starts at its first row.
    if (category < 0 || category >= static_cast<int>(kCategoryNames.size())) return;
    Category = category;
    FirstItem = 0;
}

void TMarketModel::SelectLot(int lot) {
    if (lot >= 0 && lot < static_cast<int>(Lots.size())) Lot = lot;
}

void TMarketModel::ScrollItems(size_t first) {
    FirstItem = FirstVisible(first, CategoryKinds(Category).size(), kItemRows);
}

void TMarketModel::ScrollOwn(size_t first) { FirstOwn = FirstVisible(first, Own.size(), kOwnEntries); }

TQuestion BuyQuestion(const Protocol::MarketOffer& offer) {
    const std::string name = NameOf(offer.Item);
    // A name longer than 13 characters puts the total on a new line.
    return {"Buy " + name, "Buy " + std::to_string(offer.Amount) + " " + name + " for " +
                               (name.size() > 13 ? "\n" : "") +
                               std::to_string(Rules::MarketTotal(offer.Amount, offer.Price)) + " gold?"};
}

TQuestion RetrieveQuestion(uint16_t item, uint32_t number) {
    const std::string name = NameOf(item);
    std::string text = "Retrieve " + std::to_string(number) + " " + name + "?";
    if (item != 0) text += "\nThe sale of this item will be cancelled.";
    return {"Retrieve " + name, text};
}

std::string PurchaseText(const S::MarketPurchaseResult& r) {
    switch (static_cast<S::MarketPurchaseOutcome>(r.Result)) {
        case S::MarketPurchaseOutcome::Bought:
            return "[Information] Bought " + std::to_string(r.Offer.Amount) + " " + NameOf(r.Offer.Item) + " for " +
                   std::to_string(Rules::MarketTotal(r.Offer.Amount, r.Offer.Price)) + " gold";
        case S::MarketPurchaseOutcome::NoSpace: return "[Warning] Not enough inventory space to buy item";
        case S::MarketPurchaseOutcome::NotEnoughGold: return "[Warning] You don't have enough gold to buy this item";
        case S::MarketPurchaseOutcome::TooHeavy: return "[Warning] You have too much weight to buy the item";
        case S::MarketPurchaseOutcome::NotPossible: return "[Warning] You can't buy this item";
        case S::MarketPurchaseOutcome::OwnItem: return "[Warning] You can't buy your own items";
    }
    // A result outside the known outcomes gives an empty text, which ShowText logs instead of
    // showing.
    return {};
}

std::string RetrieveText(const S::MarketRetrieveResult& r) {
    switch (static_cast<S::MarketRetrieveOutcome>(r.Result)) {
        case S::MarketRetrieveOutcome::Retrieved:
            return "[Information] Retrieved " + std::to_string(r.Amount) + " " + NameOf(r.Item);
        case S::MarketRetrieveOutcome::NoSpace: return "[Warning] Not enough inventory space to retrieve item";
        case S::MarketRetrieveOutcome::TooHeavy: return "[Warning] You have too much weight to retrieve the item";
        case S::MarketRetrieveOutcome::NotPossible: return "[Warning] You can't retrieve this item";
    }
    return {};
}

std::string SaleRefusedText(uint32_t code) {
    switch (code) {
        case 1: return "[Warning] You can't put any more items for sale";
        case 2: return "[Warning] You can't sell this item";
        default: return {};
    }
}

std::string PriceText(uint64_t price) {
    const std::string digits = std::to_string(price);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A full stop goes before each digit that starts a group of three counted from the right.
        // Example: 1234567 gives "1.234.567g"; 999 gives "999g".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
        grouped += digits[i];
    }
    return grouped + "g";
}

uint64_t ParseSaturating(const std::string& digits) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    uint64_t value = 0;
    for (char c : digits) {
        // Characters other than digits are skipped, so "1,000" reads as 1000 and a text with no
        // digits as 0.
        if (c < '0' || c > '9') continue;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        // When value * 10 + d would pass the maximum, the value sticks at the maximum for all
        // remaining digits.
        value = value > (kMax - d) / 10 ? kMax : value * 10 + d;
    }
    return value;
}

TSellCheck CheckSale(const std::string& name, const std::string& amountText, const std::string& priceText,
                     const std::vector<THeld>& held) {
    const std::string wanted = Lower(Trimmed(name));
    const THeld* stack = nullptr;
    for (const THeld& h : held)
        if (h.Item != 0 && !wanted.empty() && Lower(NameOf(h.Item)) == wanted) {
            stack = &h;
            break;
        }
    if (!stack) return {std::nullopt, "Invalid item", "You don't have this item."};
    const uint64_t amount = ParseSaturating(amountText);
    if (Rules::MarketLotIndex(amount) < 0)
        return {std::nullopt, "Invalid amount", "You need to sell 1, 5, 25, 100 or\n500 of this item."};
    // Only that first stack's amount is compared, even when the player holds more stacks of the
    // same item.
    if (stack->Amount < static_cast<int64_t>(amount))
        return {std::nullopt, "Invalid amount", "You don't have enough of this item."};
    const uint64_t price = ParseSaturating(priceText);
    if (!Rules::IsMarketPrice(price))
        return {std::nullopt, "Invalid price", "The price must be between 1 and\n10000000 gold."};
    // Both casts to uint32_t come only after the lot-size and price checks above have passed.
    return {
        Protocol::Client::MarketSale{stack->Item, static_cast<uint32_t>(amount), static_cast<uint32_t>(price)}, {}, {}};
}

}  // namespace market
