// Trade between two players. The server holds the trade: the offers and the two agreements live
// here, the clients only show what they are told.

#include "server/game/trade/Trade.h"

#include "content/Content.h"
#include "protocol/inventory_messages.h"
#include "protocol/player_service_messages.h"
#include "protocol/trade_messages.h"
#include "rules/InventoryGrid.h"
#include "server/core/Characters.h"
#include "server/game/Ignoring.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"

#include <algorithm>

namespace TarnelServer {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ItemEntry;

namespace {

constexpr TRate kRequestRate{4, 1000};
/// Offers and take-backs come as fast as a player drops stacks on the view.
constexpr TRate kActionRate{20, 1000};
constexpr uint8_t kTradeWarning = 1;
// Item 0 is gold, whose inventory row is never removed.
constexpr uint16_t kGold = 0;

/// The offer summed per item, in the order each item was first offered.
std::vector<ItemEntry> PerItem(const std::vector<ItemEntry>& offer) {
    // Example: [(5,3),(7,1),(5,2)] becomes [(5,5),(7,1)].
    std::vector<ItemEntry> sums;
    for (const ItemEntry& e : offer) {
        auto it = std::find_if(sums.begin(), sums.end(),
                               [&](const ItemEntry& s) { return s.Item == e.Item; });
        if (it == sums.end())
            sums.push_back(e);
        else
            it->Amount += e.Amount;
    }
    return sums;
}

uint64_t Offered(const std::vector<ItemEntry>& offer, uint16_t item) {
    // Summed in 64 bits, so many large entries do not wrap.
    uint64_t sum = 0;
    for (const ItemEntry& e : offer)
        if (e.Item == item) sum += e.Amount;
    return sum;
}

// Sorted by item only, so snapshots compare equal whatever order the inventory rows are in; a move
// between cells with the same items and amounts is not a change.
std::vector<ItemEntry> Carried(const CharacterRecord& c) {
    std::vector<ItemEntry> items;
    items.reserve(c.Inventory.size());
    for (const auto& e : c.Inventory) items.push_back({e.Item, e.Amount});
    std::sort(items.begin(), items.end(),
              [](const ItemEntry& x, const ItemEntry& y) { return x.Item < y.Item; });
    return items;
}

// The first row holding the item, or nullptr.
const InventoryEntry* Held(const CharacterRecord& c, uint16_t item) {
    for (const auto& e : c.Inventory)
        if (e.Item == item) return &e;
    return nullptr;
}

}  // namespace

// Works only on copies of both records, so a failed plan changes nothing. It returns nullopt when
// an offered amount is no longer held, an item is unknown to the content, the receiver has no cell
// free, a stack would pass kMaxStack, or both sides would give all of a shared item.
std::optional<TTradePlan> PlanTrade(const CharacterRecord& a, const std::vector<ItemEntry>& offerA,
                                    const CharacterRecord& b,
                                    const std::vector<ItemEntry>& offerB) {
    const std::array<const CharacterRecord*, 2> owners{&a, &b};
    TTradePlan plan;
    plan.Given = {PerItem(offerA), PerItem(offerB)};
    std::array<CharacterRecord, 2> after{a, b};
    // Everything offered must still be held; then it leaves, before anything arrives.
    for (size_t s = 0; s < 2; ++s) {
        // Checked against the summed amount: entries of 3 and 3 of an item held 5 times fail.
        for (const ItemEntry& e : plan.Given[s]) {
            const InventoryEntry* held = Held(*owners[s], e.Item);
            if (!held || held->Amount < e.Amount) return std::nullopt;
            TakeFromInventory(after[s], e.Item, e.Amount);
        }
    }
    // Received new stacks take their cells in offer order, as the client places them.
    std::array<std::vector<uint8_t>, 2> spots;
    for (size_t s = 0; s < 2; ++s) {
        CharacterRecord& c = after[s];
        // Side s receives what the other side gives; spots[s][i] is the cell for plan.Given[1 -
        // s][i], and transfer reads it back by the same index.
        for (const ItemEntry& e : plan.Given[1 - s]) {
            const Tarn_ItemData* data = Content::Item(e.Item);
            if (!data) return std::nullopt;
            InventoryEntry* entry = FindEntry(c, e.Item);
            const uint8_t spot = entry ? entry->Position : FreePlace(c, *data);
            // FreePlace gives 0 when no cell fits; an item the receiver still holds joins that
            // stack's cell.
            if (spot == 0) return std::nullopt;
            if (uint64_t(entry ? entry->Amount : 0) + e.Amount > Rules::InventoryGrid::kMaxStack)
                return std::nullopt;
            GiveToInventory(c, e.Item, e.Amount, spot);
            spots[s].push_back(spot);
        }
        plan.Received[s] = plan.Given[1 - s];
        plan.Inventories[s] = c.Inventory;
    }
    // The store merges a received item into a stack the receiver still has at that moment. An
    // item both sides give is moved first by the side that gives all of it (its row goes), so
    // the other side's item arrives in a fresh row at the planned cell. Gold's row never goes.
    auto givesAll = [&](size_t s, const ItemEntry& e) {
        // Gold never counts as given all, so its row is treated as staying even when emptied.
        return e.Item != kGold && Held(*owners[s], e.Item)->Amount == e.Amount;
    };
    auto transfer = [&](size_t s, size_t i) {
        const ItemEntry& e = plan.Given[s][i];
        plan.Transfers.push_back(
            {e.Item, e.Amount,
             ItemPlace::Inventory(owners[s]->Id, Held(*owners[s], e.Item)->Position),
             ItemPlace::Inventory(owners[1 - s]->Id, spots[1 - s][i]), "trade"});
    };
    auto indexIn = [&](size_t s, uint16_t item) -> std::optional<size_t> {
        for (size_t i = 0; i < plan.Given[s].size(); ++i)
            if (plan.Given[s][i].Item == item) return i;
        return std::nullopt;
    };
    // First come the items only one side offers, in offer order, since no move of the same item
    // runs the other way.
    for (size_t s = 0; s < 2; ++s)
        for (size_t i = 0; i < plan.Given[s].size(); ++i)
            if (!indexIn(1 - s, plan.Given[s][i].Item)) transfer(s, i);
    for (size_t i = 0; i < plan.Given[0].size(); ++i) {
        const std::optional<size_t> j = indexIn(1, plan.Given[0][i].Item);
        if (!j) continue;
        const bool allA = givesAll(0, plan.Given[0][i]), allB = givesAll(1, plan.Given[1][*j]);
        // Both rows would go and come back at new cells in one order only: no order of the two
        // moves gives both, so such a trade is not done.
        if (allA && allB) return std::nullopt;
        // Example: A holds 3 of an item and offers 2, while B holds 4 and offers all 4. B's move
        // goes first and joins A's remaining row, then A's 2 arrive at B's planned fresh cell.
        if (allB) {
            transfer(1, *j);
            transfer(0, i);
        } else {
            transfer(0, i);
            transfer(1, *j);
        }
    }
    return plan;
}

void TTrade::AddRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    // A mode or action outside the handled values falls through its switch to a log line.
    table.Add({
        WorldRow<C::TradeRequest>(world, kRequestRate,
                                  [this](W& w, TSession&, P& p, const C::TradeRequest& m) {
                                      switch (m.Mode) {
                                          case C::TradeRequestMode::Ask: return Ask(w, p, m.Name);
                                          case C::TradeRequestMode::Accept:
                                              return Answer(w, p, m.Name, true);
                                          case C::TradeRequestMode::Decline:
                                              return Answer(w, p, m.Name, false);
                                      }
                                      LogIgnored(w, p, "trade request mode 3");
                                  }),
        WorldRow<C::TradeAction>(
            world, kActionRate,
            [this](W& w, TSession&, P& p, const C::TradeAction& m) {
                switch (m.Action) {
                    case C::TradeActionKind::Cancel: return Cancel(w, p);
                    case C::TradeActionKind::Offer: return Offer(w, p, m.Item, m.Amount);
                    case C::TradeActionKind::TakeBack: return TakeBack(w, p, m.Item);
                    case C::TradeActionKind::Agree: return Agree(w, p);
                }
                LogIgnored(w, p, "trade action " + std::to_string(static_cast<int>(m.Action)));
            }),
    });
}

// Both players must be in play on the same map within kReach tiles; this is checked on asking, on
// accepting and on every tick.
bool TTrade::Together(const TPlayer& a, const TPlayer& b) {
    return a.Serving() && b.Serving() && a.Character.Map == b.Character.Map &&
           Distance(a, b) <= kReach;
}

void TTrade::Refuse(TWorld& world, TPlayer& player, uint8_t reason) {
    // Stamped under the refused player even for refusals Ask itself gives, so any refusal starts
    // the warning window used by Ask.
    RefusedAt[player.Character.Id] = world.Now();
    Send(player, S::TradeRequestRefused{reason});
}

void TTrade::LogIgnored(TWorld& world, const TPlayer& player, const std::string& what) {
    Ignored.Log(world.Now(), "ignored " + what + " from '" + player.Character.Name + "'");
}

// Both players' ids map to the same deal.
TTrade::TDeal* TTrade::DealOf(const TPlayer& player) {
    auto it = Deals.find(player.Character.Id);
    return it == Deals.end() ? nullptr : it->second.get();
}

std::vector<ItemEntry> TTrade::OfferOf(const TPlayer& player) const {
    auto it = Deals.find(player.Character.Id);
    return it == Deals.end() ? std::vector<ItemEntry>{} : it->second->Of(player.Character.Id).Offer;
}

// Checks run in this order: a known, different player together with the asker; not ignoring him;
// neither of them trading; no unexpired request of the asker's own; then no refusal within
// kRefusalMemoryMs. Only after all of them is the request stored, one per asker, replacing any
// expired one.
void TTrade::Ask(TWorld& world, TPlayer& player, const std::string& name) {
    using R = S::TradeRefusal;
    TPlayer* target = world.FindPlayer(name);
    if (!target || target == &player || !Together(player, *target))
        return Refuse(world, player, S::Code(R::NotAllowed));
    if (Ignores(world, *target, player)) return Refuse(world, player, S::Code(R::Ignored));
    if (Trading(player) || Trading(*target)) return Refuse(world, player, S::Code(R::Busy));
    const int64_t now = world.Now();
    if (auto it = Requests.find(player.Character.Id);
        it != Requests.end() && it->second.Until > now)
        return Refuse(world, player, S::Code(R::AlreadyRequested));
    // The warning does not restamp RefusedAt, so the window runs from the last refusal, not from
    // the last ask.
    if (auto it = RefusedAt.find(player.Character.Id);
        it != RefusedAt.end() && now - it->second < kRefusalMemoryMs)
        return Send(player, S::RequestRefusedWithWarning{kTradeWarning});
    Requests[player.Character.Id] = {target->Character.Id, now + kRequestLifeMs};
    Send(*target, S::TradeRequestOrStart{S::TradeOpening::Request, player.Character.Name});
}

// The request is found under the requester; it must name this player and be unexpired. It is
// erased before anything else, so one request gets one answer. A decline is sent to the requester
// and starts his refusal window.
void TTrade::Answer(TWorld& world, TPlayer& player, const std::string& requesterName, bool accept) {
    TPlayer* requester = world.FindPlayer(requesterName);
    auto it = requester ? Requests.find(requester->Character.Id) : Requests.end();
    if (it == Requests.end() || it->second.Target != player.Character.Id ||
        it->second.Until <= world.Now())
        return LogIgnored(world, player, "trade answer without a request");
    Requests.erase(it);
    if (!accept) {
        Refuse(world, *requester, S::Code(S::TradeRefusal::Refused));
        return;
    }
    using R = S::TradeRefusal;
    // Failures after an accept go to the accepting player, and the request is already gone.
    if (!Together(player, *requester))
        return Send(player, S::TradeRequestRefused{S::Code(R::NotAllowed)});
    if (Trading(player) || Trading(*requester))
        return Send(player, S::TradeRequestRefused{S::Code(R::Busy)});
    Open(world, *requester, player);
}

void TTrade::Open(TWorld&, TPlayer& a, TPlayer& b) {
    // One deal is shared by both ids, and Seen holds the inventory snapshots that Watch later
    // compares against.
    auto deal = std::make_shared<TDeal>();
    deal->Sides[0].Character = a.Character.Id;
    deal->Sides[1].Character = b.Character.Id;
    deal->Sides[0].Seen = Carried(a.Character);
    deal->Sides[1].Seen = Carried(b.Character);
    Deals[a.Character.Id] = deal;
    Deals[b.Character.Id] = deal;
    Requests.erase(b.Character.Id);  // a request of his own is answered by this one
    Send(a, S::TradeRequestOrStart{S::TradeOpening::Start, b.Character.Name});
    Send(b, S::TradeRequestOrStart{S::TradeOpening::Start, a.Character.Name});
}

void TTrade::End(TWorld& world, const std::shared_ptr<TDeal>& deal, bool tellFirst,
                 bool tellSecond) {
    // Each side's id leaves Deals; only the chosen sides hear Aborted, and a side that is offline
    // is told nothing.
    for (size_t s = 0; s < 2; ++s) {
        Deals.erase(deal->Sides[s].Character);
        if (!(s == 0 ? tellFirst : tellSecond)) continue;
        if (TPlayer* p = world.FindCharacter(deal->Sides[s].Character))
            Send(*p, S::TradeUpdate{S::TradeUpdateKind::Aborted, {}, {}, false, false});
    }
}

void TTrade::SendOffers(TWorld& world, TDeal& deal) {
    // Each side is sent the partner's offer and its own, as raw entries, not summed.
    for (size_t s = 0; s < 2; ++s) {
        TPlayer* p = world.FindCharacter(deal.Sides[s].Character);
        if (!p) continue;
        S::TradeUpdate m;
        m.Kind = S::TradeUpdateKind::Offers;
        m.PartnerItems = deal.Sides[1 - s].Offer;
        m.OwnItems = deal.Sides[s].Offer;
        Send(*p, m);
    }
}

// Each withdrawn agreement is announced to both players, one message per player per withdrawn
// side.
void TTrade::ResetAgreements(TWorld& world, TDeal& deal) {
    for (size_t s = 0; s < 2; ++s) {
        if (!deal.Sides[s].Agreed) continue;
        deal.Sides[s].Agreed = false;
        for (size_t r = 0; r < 2; ++r)
            if (TPlayer* p = world.FindCharacter(deal.Sides[r].Character))
                Send(*p, S::TradeUpdate{S::TradeUpdateKind::Agreement, {}, {}, r == s, true});
    }
}

// Any change in either player's items since the last snapshot, such as a stack dropped or picked
// up outside the trade, withdraws both agreements.
void TTrade::Watch(TWorld& world, TDeal& deal) {
    bool changed = false;
    for (TSide& side : deal.Sides) {
        TPlayer* p = world.FindCharacter(side.Character);
        if (!p) continue;
        std::vector<ItemEntry> now = Carried(p->Character);
        if (now == side.Seen) continue;
        side.Seen = std::move(now);
        changed = true;
    }
    if (changed) ResetAgreements(world, deal);
}

// Watch runs first, so a change in holdings is caught before the offer is judged.
void TTrade::Offer(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount) {
    TDeal* deal = DealOf(player);
    if (!deal) return LogIgnored(world, player, "trade offer without a trade");
    Watch(world, *deal);
    TSide& side = deal->Of(player.Character.Id);
    const Tarn_ItemData* data = Content::Item(item);
    // An item the content lists with category none gets a visible drop refusal; every other bad
    // offer is only logged.
    if (data && data->Category == kCategoryNone)
        return Send(player, S::DropRefused{S::Code(S::DropRefusal::NotAllowed)});
    const InventoryEntry* held = Held(player.Character, item);
    // Example: holding 5 with 3 already offered, a further 3 makes 6 and is ignored. The list
    // holds at most kMaxTradeItems entries, one per offer even of the same item.
    if (!data || !held || amount == 0 || Offered(side.Offer, item) + amount > held->Amount ||
        side.Offer.size() >= Protocol::kMaxTradeItems)
        return LogIgnored(
            world, player,
            "trade offer of item " + std::to_string(item) + " x " + std::to_string(amount));
    // Entries are appended, not merged; PlanTrade sums them.
    side.Offer.push_back({item, amount});
    SendOffers(world, *deal);
    ResetAgreements(world, *deal);
}

void TTrade::TakeBack(TWorld& world, TPlayer& player, uint16_t item) {
    TDeal* deal = DealOf(player);
    if (!deal) return LogIgnored(world, player, "trade take-back without a trade");
    Watch(world, *deal);
    TSide& side = deal->Of(player.Character.Id);
    // Removes every entry of that item at once.
    if (std::erase_if(side.Offer, [item](const ItemEntry& e) { return e.Item == item; }) == 0)
        return LogIgnored(world, player,
                          "trade take-back of item " + std::to_string(item) + " not offered");
    SendOffers(world, *deal);
    ResetAgreements(world, *deal);
}

void TTrade::Agree(TWorld& world, TPlayer& player) {
    auto it = Deals.find(player.Character.Id);
    if (it == Deals.end()) return LogIgnored(world, player, "trade agreement without a trade");
    // This copy of the pointer keeps the deal alive while Complete or End erases its map entries.
    std::shared_ptr<TDeal> deal = it->second;
    Watch(world, *deal);
    TSide& side = deal->Of(player.Character.Id);
    // A repeated agreement is ignored without a message.
    if (side.Agreed) return;
    side.Agreed = true;
    TPlayer* partner = world.FindCharacter(deal->Partner(player.Character.Id).Character);
    Send(player, S::TradeUpdate{S::TradeUpdateKind::Agreement, {}, {}, true, false});
    if (partner)
        Send(*partner, S::TradeUpdate{S::TradeUpdateKind::Agreement, {}, {}, false, false});
    // The second agreement completes the trade within this call.
    if (deal->Sides[0].Agreed && deal->Sides[1].Agreed) Complete(world, deal);
}

void TTrade::Cancel(TWorld& world, TPlayer& player) {
    auto it = Deals.find(player.Character.Id);
    if (it == Deals.end()) return LogIgnored(world, player, "trade cancel without a trade");
    std::shared_ptr<TDeal> deal = it->second;
    // The canceller is not told; only his partner hears Aborted.
    const bool first = deal->Sides[0].Character == player.Character.Id;
    End(world, deal, !first, first);
}

// The plan is made again from both current records, and a missing player ends the deal for both.
// The store takes all transfers in one call. If the plan is refused or the store fails, nothing in
// memory changes and both players hear Aborted.
void TTrade::Complete(TWorld& world, const std::shared_ptr<TDeal>& deal) {
    std::array<TPlayer*, 2> players{world.FindCharacter(deal->Sides[0].Character),
                                    world.FindCharacter(deal->Sides[1].Character)};
    if (!players[0] || !players[1]) return End(world, deal, true, true);
    std::optional<TTradePlan> plan = PlanTrade(players[0]->Character, deal->Sides[0].Offer,
                                               players[1]->Character, deal->Sides[1].Offer);
    if (!plan || (!plan->Transfers.empty() && !world.Store().CommitItems(plan->Transfers))) {
        LogLine("trade between '" + players[0]->Character.Name + "' and '" +
                players[1]->Character.Name + "' failed; nothing moved");
        return End(world, deal, true, true);
    }
    for (size_t s = 0; s < 2; ++s) {
        TPlayer& p = *players[s];
        // Memory follows the store only after it has accepted; each player then hears every item
        // given and received, summed per item, and then Completed.
        p.Character.Inventory = std::move(plan->Inventories[s]);
        for (const ItemEntry& e : plan->Given[s]) Send(p, S::ItemTaken{e.Item, e.Amount});
        for (const ItemEntry& e : plan->Received[s]) Send(p, S::ItemGiven{e.Item, e.Amount});
        Send(p, S::TradeUpdate{S::TradeUpdateKind::Completed, {}, {}, false, false});
    }
    // Removed without Aborted, since Completed was sent.
    Deals.erase(deal->Sides[0].Character);
    Deals.erase(deal->Sides[1].Character);
}

void TTrade::Tick(TWorld& world) {
    if (Deals.empty()) return;
    // Each deal sits under both ids, so it is taken once, under its first side; the copies keep
    // the deals alive while End erases from Deals.
    std::vector<std::shared_ptr<TDeal>> deals;
    for (const auto& [id, deal] : Deals)
        if (deal->Sides[0].Character == id) deals.push_back(deal);
    for (const std::shared_ptr<TDeal>& deal : deals) {
        TPlayer* a = world.FindCharacter(deal->Sides[0].Character);
        TPlayer* b = world.FindCharacter(deal->Sides[1].Character);
        // A side that is gone, not in play or apart from the other ends the deal for both.
        if (!a || !b || !Together(*a, *b)) {
            End(world, deal, true, true);
            continue;
        }
        Watch(world, *deal);
    }
}

// A leaving player's deal ends with only his partner told; his own request, requests made to him
// and his refusal window are all forgotten.
void TTrade::Leave(TWorld& world, TPlayer& player) {
    const int64_t id = player.Character.Id;
    if (auto it = Deals.find(id); it != Deals.end()) {
        std::shared_ptr<TDeal> deal = it->second;
        const bool first = deal->Sides[0].Character == id;
        End(world, deal, !first, first);
    }
    Requests.erase(id);
    std::erase_if(Requests, [id](const auto& r) { return r.second.Target == id; });
    RefusedAt.erase(id);
}

}  // namespace TarnelServer
