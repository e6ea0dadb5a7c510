/*
 * Keeps the whole market in memory: offers keyed by id in OnSale, and the gold each seller has
 * earned, both read from the store by Reload at Start. Visitors maps each player who opened the
 * market through a creature with the market role to the item he is viewing. Sales, purchases and
 * retrievals check values, commit their transfers, and only then change memory and the player's
 * items. Announce then updates every visitor. If the read fails, the market stays closed; a failed
 * commit on a purchase or an offer's retrieval reads everything again.
 */
#include "server/game/market/Market.h"

#include "content/Content.h"
#include "protocol/content_widths.h"
#include "protocol/inventory_messages.h"
#include "protocol/market_messages.h"
#include "rules/InventoryGrid.h"
#include "rules/Market.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

#include <algorithm>
#include <array>
#include <vector>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

// The browsing ceiling; kTradeRate covers sale, retrieval and purchase, and kLeaveRate covers
// leaving.
constexpr TRate kListRate{5, 1000};
constexpr TRate kTradeRate{4, 1000};
constexpr TRate kLeaveRate{2, 1000};
// Gold is item 0: it pays for lots, gathers as the seller's earnings, and is never sold.
constexpr uint16_t kGold = 0;
constexpr uint64_t kMaxStack = Rules::InventoryGrid::kMaxStack;

// The three overloads each send their own message kind's failure, with empty item fields.
void Refuse(TPlayer& player, S::MarketPurchaseOutcome outcome) {
    Send(player, S::MarketPurchaseResult{S::Code(outcome), {}});
}

void Refuse(TPlayer& player, S::MarketRetrieveOutcome outcome) {
    Send(player, S::MarketRetrieveResult{S::Code(outcome), 0, 0});
}

void Refuse(TPlayer& player, S::MarketSaleRefusal refusal) {
    Send(player, S::MarketSaleRefused{S::Code(refusal)});
}

/// Where amount more of item goes in the character's grid: its stack, or a free place for a new
/// one; 0 when neither fits or the stack would pass the cap.
uint8_t PlaceFor(CharacterRecord& c, uint16_t item, uint64_t amount) {
    const Tarn_ItemData* data = Content::Item(item);
    if (!data) return 0;
    // Example: holding 10 and adding amount gives the stack's place only while 10 + amount stays
    // within kMaxStack.
    if (const InventoryEntry* entry = FindEntry(c, item))
        return entry->Amount + amount <= kMaxStack ? entry->Position : 0;
    return amount <= kMaxStack ? FreePlace(c, *data) : 0;
}

// Counted in tenths, like the locker's take: the current load plus the new lot at its place.
bool TooHeavy(const CharacterRecord& c, uint16_t item, uint32_t amount, uint8_t position) {
    const uint64_t tenths = CarriedTenths(c) + Rules::CarriedTenths(item, amount, position);
    return Rules::WholeWeight(tenths) > c.MaxWeight;
}

/// Items that may go on sale: known, not gold, not the empty item, not event markers.
bool Sellable(uint16_t item) {
    const Tarn_ItemData* data = Content::Item(item);
    return item != kGold && item != Protocol::kNoneItem && data && data->Category != kCategoryNone;
}

// Logged without any limit.
void LogIgnored(const TPlayer& player, const std::string& what) {
    LogLine("ignored market " + what + " by '" + player.Character.Name + "'");
}

}  // namespace

// Every row's lambda captures this; Sell, Retrieve and Buy check membership in Visitors
// themselves.
void TMarket::AddRows(TSessionTable& table, TWorldSessions& world) {
    namespace C = Protocol::Client;
    using W = TWorld;
    using P = TPlayer;
    using Se = TSession;
    table.Add({
        WorldRow<C::MarketOffers>(
            world, kListRate,
            [this](W& w, Se&, P& p, const C::MarketOffers& m) { ListOffers(w, p, m.Item); }),
        WorldRow<C::LeaveMarket>(world, kLeaveRate,
                                 [this](W&, Se&, P& p, const C::LeaveMarket&) { Close(p); }),
        WorldRow<C::MarketSale>(world, kTradeRate,
                                [this](W& w, Se&, P& p, const C::MarketSale& m) {
                                    Sell(w, p, m.Item, m.Amount, m.Price);
                                }),
        WorldRow<C::MarketRetrieve>(world, kTradeRate,
                                    [this](W& w, Se&, P& p, const C::MarketRetrieve& m) {
                                        Retrieve(w, p, m.Item, m.Amount);
                                    }),
        WorldRow<C::MarketPurchase>(world, kTradeRate,
                                    [this](W& w, Se&, P& p, const C::MarketPurchase& m) {
                                        Buy(w, p, m.Offer.Item, m.Offer.Amount, m.Offer.Price);
                                    }),
    });
}

void TMarket::Start(TWorld& world) {
    // Each market creature opens the same single market.
    world.Roles().Claim("market", [this](TWorld& w, TPlayer& p, TCreature&) { Open(w, p); });
    Reload(world);
}

// Loaded is cleared first, so a failed read leaves the market closed. The new offers are built in
// a local map and moved in only after every read succeeds. NextId only grows, ending past the
// largest id seen.
void TMarket::Reload(TWorld& world) {
    IMarketStore* store = world.Store().Market();
    Loaded = false;
    if (!store) return;
    try {
        std::map<int64_t, MarketOfferRecord> offers;
        for (const MarketOfferRecord& offer : store->LoadOffers()) {
            offers[offer.Id] = offer;
            NextId = std::max(NextId, offer.Id + 1);
        }
        Gold = store->LoadGold();
        OnSale = std::move(offers);
        Loaded = true;
    } catch (const TDatabaseError& e) {
        LogLine(std::string("error: the market is closed, its rows were not read: ") + e.what());
    }
}

// Leaving removes the stored player pointer from Visitors.
void TMarket::Leave(TWorld&, TPlayer& player) { Close(player); }

bool TMarket::InMarket(const TPlayer& player) const {
    return Visitors.contains(player.Character.Id);
}

uint32_t TMarket::GoldOf(int64_t character) const {
    auto it = Gold.find(character);
    return it == Gold.end() ? 0 : it->second;
}

// The visitor starts viewing no item. The open message goes first, then the counts by item, then
// the player's own offers and gold.
void TMarket::Open(TWorld&, TPlayer& player) {
    if (!Loaded) return LogIgnored(player, "visit (the market is closed)");
    Visitors[player.Character.Id] = {&player, Protocol::kNoneItem};
    Send(player, S::Market{S::MarketUpdate::Open, {}, 0});
    SendKinds(player);
    SendOwn(player);
}

void TMarket::Close(TPlayer& player) { Visitors.erase(player.Character.Id); }

// Counted per item; std::map keeps the list in item order.
void TMarket::SendKinds(TPlayer& player) const {
    std::map<uint16_t, uint32_t> counts;
    for (const auto& [id, offer] : OnSale) ++counts[offer.Item];
    S::Market m{S::MarketUpdate::Items, {}, 0};
    for (const auto& [item, count] : counts) m.Items.push_back({item, count});
    Send(player, m);
}

void TMarket::SendOwn(TPlayer& player) const {
    S::OwnMarketOffers m;
    m.Gold = GoldOf(player.Character.Id);
    for (const auto& [id, offer] : OnSale)
        if (offer.Seller == player.Character.Id)
            m.Offers.push_back({offer.Item, offer.Amount, offer.Price});
    Send(player, m);
}

// Offers whose amount is no lot size are left out. OnSale is walked in id order and the sort is
// stable, so offers at equal prices keep id order. Example: one lot with ids 3 and 7 at price 5
// and id 9 at price 4 lists 9, 3, 7, cut at kShownPerLot.
void TMarket::SendOffers(TPlayer& player, uint16_t item) const {
    // The cheapest few of each lot size, the older first on equal prices.
    std::array<std::vector<const MarketOfferRecord*>, Rules::kMarketLots.size()> lots;
    for (const auto& [id, offer] : OnSale) {
        const int lot = Rules::MarketLotIndex(offer.Amount);
        if (offer.Item == item && lot >= 0) lots[lot].push_back(&offer);
    }
    S::MarketOffersOfOneKind m;
    m.Item = item;
    for (auto& lot : lots) {
        std::stable_sort(lot.begin(), lot.end(),
                         [](auto* a, auto* b) { return a->Price < b->Price; });
        for (size_t i = 0; i < lot.size() && i < kShownPerLot; ++i)
            m.Offers.push_back({lot[i]->Item, lot[i]->Amount, lot[i]->Price});
    }
    Send(player, m);
}

// Every visitor hears of the change; those viewing this item also get its fresh list.
void TMarket::Announce(uint16_t item, bool added) const {
    const S::Market change{
        added ? S::MarketUpdate::OfferAdded : S::MarketUpdate::OfferRemoved, {}, item};
    for (const auto& [id, visit] : Visitors) {
        Send(*visit.Player, change);
        if (visit.Viewing == item) SendOffers(*visit.Player, item);
    }
}

// Remembering the viewed item lets Announce refresh this list when its offers change.
void TMarket::ListOffers(TWorld& world, TPlayer& player, uint16_t item) {
    auto visit = Visitors.find(player.Character.Id);
    // A dropped request: a flood of them is logged once and counted towards flooding.
    if (visit == Visitors.end() || !Content::Item(item) || item == Protocol::kNoneItem)
        return world.DropRequest(player);
    visit->second.Viewing = item;
    SendOffers(player, item);
}

// The amount must be a lot size, the price must be a market price, and the seller may have at most
// kMarketMaxOffers offers.
void TMarket::Sell(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount, uint32_t price) {
    if (!InMarket(player) || !player.Serving())
        return Refuse(player, S::MarketSaleRefusal::NotSellable);
    CharacterRecord& c = player.Character;
    const InventoryEntry* entry = FindEntry(c, item);
    if (!Sellable(item) || !entry || entry->Amount < amount || Rules::MarketLotIndex(amount) < 0 ||
        !Rules::IsMarketPrice(price))
        return Refuse(player, S::MarketSaleRefusal::NotSellable);
    const auto own = std::count_if(OnSale.begin(), OnSale.end(),
                                   [&](const auto& o) { return o.second.Seller == c.Id; });
    if (own >= Rules::kMarketMaxOffers) return Refuse(player, S::MarketSaleRefusal::TooManyOffers);
    // The id is taken now, but NextId grows only after a successful commit, so a failed sale uses
    // no id.
    const int64_t id = NextId;
    const ItemTransfer t{item, amount, ItemPlace::Inventory(c.Id, entry->Position),
                         ItemPlace::MarketOffer(id, c.Id, price), "market sale"};
    if (!world.Store().CommitItems({&t, 1}))
        return Refuse(player, S::MarketSaleRefusal::NotSellable);
    ++NextId;
    TakeFromInventory(c, item, amount);
    OnSale[id] = {id, c.Id, item, amount, price};
    Send(player, S::ItemTaken{item, amount});
    SendOwn(player);
    Announce(item, true);
}

// Offers are searched in id order, and the seller's own offers are skipped. Matching only his own
// gives OwnItem instead of NotPossible.
void TMarket::Buy(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount, uint32_t price) {
    if (!InMarket(player) || !player.Serving())
        return Refuse(player, S::MarketPurchaseOutcome::NotPossible);
    CharacterRecord& c = player.Character;
    // The oldest offer that matches what the buyer saw, not his own.
    const MarketOfferRecord* offer = nullptr;
    bool ownOnly = false;
    for (const auto& [id, o] : OnSale) {
        if (o.Item != item || o.Amount != amount || o.Price != price) continue;
        if (o.Seller == c.Id) {
            ownOnly = true;
            continue;
        }
        offer = &o;
        break;
    }
    if (!offer)
        return Refuse(player, ownOnly ? S::MarketPurchaseOutcome::OwnItem
                                      : S::MarketPurchaseOutcome::NotPossible);
    const uint64_t total = Rules::MarketTotal(amount, price);
    const InventoryEntry* gold = FindEntry(c, kGold);
    if (!gold || gold->Amount < total)
        return Refuse(player, S::MarketPurchaseOutcome::NotEnoughGold);
    const uint8_t goldPosition = gold->Position;
    // The lot's place and weight once the gold has gone.
    CharacterRecord after = c;
    TakeFromInventory(after, kGold, static_cast<uint32_t>(total));
    const uint8_t position = PlaceFor(after, item, amount);
    if (position == 0) return Refuse(player, S::MarketPurchaseOutcome::NoSpace);
    if (TooHeavy(after, item, amount, position))
        return Refuse(player, S::MarketPurchaseOutcome::TooHeavy);
    // The seller's earned gold would pass kMarketMaxGold, so the sale is refused.
    if (GoldOf(offer->Seller) + total > Rules::kMarketMaxGold)
        return Refuse(player, S::MarketPurchaseOutcome::NotPossible);
    const MarketOfferRecord sold = *offer;
    // Both moves commit together: the buyer's gold goes to the seller's market gold, and the lot
    // goes to the buyer's grid.
    const ItemTransfer t[] = {
        {kGold, static_cast<uint32_t>(total), ItemPlace::Inventory(c.Id, goldPosition),
         ItemPlace::MarketGold(sold.Seller), "market purchase"},
        {item, amount, ItemPlace::MarketOffer(sold.Id, sold.Seller, sold.Price),
         ItemPlace::Inventory(c.Id, position), "market purchase"},
    };
    // Reload puts memory back in line with the store before the refusal.
    if (!world.Store().CommitItems(t)) {
        Reload(world);
        return Refuse(player, S::MarketPurchaseOutcome::NotPossible);
    }
    c = std::move(after);
    GiveToInventory(c, item, amount, position);
    OnSale.erase(sold.Id);
    Gold[sold.Seller] += static_cast<uint32_t>(total);
    Send(player, S::ItemTaken{kGold, static_cast<uint32_t>(total)});
    Send(player, S::ItemGiven{item, amount});
    Send(player,
         S::MarketPurchaseResult{S::Code(S::MarketPurchaseOutcome::Bought), {item, amount, price}});
    Announce(item, false);
    // A seller who is in the market sees his own offers and gold change at once.
    if (auto seller = Visitors.find(sold.Seller); seller != Visitors.end())
        SendOwn(*seller->second.Player);
}

void TMarket::Retrieve(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount) {
    if (!InMarket(player) || !player.Serving() || amount == 0)
        return Refuse(player, S::MarketRetrieveOutcome::NotPossible);
    CharacterRecord& c = player.Character;
    // Earned gold is paid out as far as the carried stack has room. Example: 500 earned and a held
    // stack 200 below kMaxStack gives 200, and 300 stays to collect.
    if (item == kGold) {
        const uint32_t earned = GoldOf(c.Id);
        if (amount > earned) return Refuse(player, S::MarketRetrieveOutcome::NotPossible);
        // Carried gold travels in 24 bits: the rest stays to be collected later.
        const InventoryEntry* held = FindEntry(c, kGold);
        const uint64_t room = kMaxStack - (held ? held->Amount : 0);
        const uint32_t given = static_cast<uint32_t>(std::min<uint64_t>(amount, room));
        if (given == 0) return Refuse(player, S::MarketRetrieveOutcome::NoSpace);
        const uint8_t position = PlaceFor(c, kGold, given);
        if (position == 0) return Refuse(player, S::MarketRetrieveOutcome::NoSpace);
        if (TooHeavy(c, kGold, given, position))
            return Refuse(player, S::MarketRetrieveOutcome::TooHeavy);
        const ItemTransfer t{kGold, given, ItemPlace::MarketGold(c.Id),
                             ItemPlace::Inventory(c.Id, position), "market retrieve"};
        if (!world.Store().CommitItems({&t, 1}))
            return Refuse(player, S::MarketRetrieveOutcome::NotPossible);
        GiveToInventory(c, kGold, given, position);
        // Entries that reach zero are removed, so Gold holds only sellers with gold left.
        if ((Gold[c.Id] -= given) == 0) Gold.erase(c.Id);
        Send(player, S::ItemGiven{kGold, given});
        Send(player,
             S::MarketRetrieveResult{S::Code(S::MarketRetrieveOutcome::Retrieved), kGold, given});
        return SendOwn(player);
    }
    // The first of the player's offers in id order with this item and amount.
    auto own = std::find_if(OnSale.begin(), OnSale.end(), [&](const auto& o) {
        return o.second.Seller == c.Id && o.second.Item == item && o.second.Amount == amount;
    });
    if (own == OnSale.end()) return Refuse(player, S::MarketRetrieveOutcome::NotPossible);
    const MarketOfferRecord offer = own->second;
    const uint8_t position = PlaceFor(c, item, amount);
    if (position == 0) return Refuse(player, S::MarketRetrieveOutcome::NoSpace);
    if (TooHeavy(c, item, amount, position))
        return Refuse(player, S::MarketRetrieveOutcome::TooHeavy);
    const ItemTransfer t{item, amount, ItemPlace::MarketOffer(offer.Id, c.Id, offer.Price),
                         ItemPlace::Inventory(c.Id, position), "market retrieve"};
    if (!world.Store().CommitItems({&t, 1})) {
        Reload(world);
        return Refuse(player, S::MarketRetrieveOutcome::NotPossible);
    }
    GiveToInventory(c, item, amount, position);
    OnSale.erase(offer.Id);
    Send(player, S::ItemGiven{item, amount});
    Send(player,
         S::MarketRetrieveResult{S::Code(S::MarketRetrieveOutcome::Retrieved), item, amount});
    SendOwn(player);
    Announce(item, false);
}

}  // namespace TarnelServer
