#pragma once
// Trade between two players: the request (27 mode 0) and its answer (27 mode 1 or 2), the offers,
// take-backs, agreement and cancel (28), and the exchange itself once both agreed, as one
// transaction of the item ledger. The trade ends on a cancel, a disconnect, a map change or the
// two standing more than kReach tiles apart; any other change of a trader's items resets both
// agreements.

#include "protocol/item_entries.h"
#include "server/core/ItemLedger.h"
#include "server/core/Log.h"
#include "server/game/Feature.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarnelServer {

struct CharacterRecord;

/// What one side of a completed trade gives and gets, and the transfers that move it.
struct TTradePlan {
    std::vector<ItemTransfer> Transfers;
    /// Per side: the items it gives and receives, summed per item in the order first offered.
    std::array<std::vector<Protocol::ItemEntry>, 2> Given, Received;
    /// Per side: the carried items after the exchange, placed as the client places them.
    std::array<std::vector<Protocol::Server::EnterGame::InventoryEntry>, 2> Inventories;
};

/// The exchange of two offers between two characters, or none when it cannot be done: an offered
/// amount no longer held, a received new stack without room once the offers are gone (placed in
/// offer order, as the client places them), or a stack passing the cap.
std::optional<TTradePlan> PlanTrade(const CharacterRecord& a,
                                    const std::vector<Protocol::ItemEntry>& offerA,
                                    const CharacterRecord& b,
                                    const std::vector<Protocol::ItemEntry>& offerB);

class TTrade : public IWorldFeature {
public:
    /// The two must stand on one map within this many tiles to ask, and to go on trading.
    static constexpr int kReach = 8;
    static constexpr int64_t kRequestLifeMs = 30000;
    /// A requester who was declined or refused waits this long before asking again.
    static constexpr int64_t kRefusalMemoryMs = 10000;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Tick(TWorld& world) override;
    void Leave(TWorld& world, TPlayer& player) override;

    void Ask(TWorld& world, TPlayer& player, const std::string& name);
    void Answer(TWorld& world, TPlayer& player, const std::string& requester, bool accept);
    void Offer(TWorld& world, TPlayer& player, uint16_t item, uint32_t amount);
    void TakeBack(TWorld& world, TPlayer& player, uint16_t item);
    void Agree(TWorld& world, TPlayer& player);
    void Cancel(TWorld& world, TPlayer& player);

    /// The player trades now.
    bool Trading(const TPlayer& player) const { return Deals.contains(player.Character.Id); }
    /// What the player offers in his trade (tests).
    std::vector<Protocol::ItemEntry> OfferOf(const TPlayer& player) const;

private:
    struct TSide {
        int64_t Character = 0;
        std::vector<Protocol::ItemEntry> Offer;
        bool Agreed = false;
        /// The carried items as last seen, to notice changes made elsewhere.
        std::vector<Protocol::ItemEntry> Seen;
    };
    struct TDeal {
        std::array<TSide, 2> Sides;
        TSide& Of(int64_t character) { return Sides[Sides[0].Character == character ? 0 : 1]; }
        TSide& Partner(int64_t character) { return Sides[Sides[0].Character == character ? 1 : 0]; }
    };
    struct TRequest {
        int64_t Target = 0;
        int64_t Until = 0;
    };

    /// The player's deal and his side of it, or none.
    TDeal* DealOf(const TPlayer& player);
    void Open(TWorld& world, TPlayer& a, TPlayer& b);
    /// Ends the deal: 49 aborted to each of the named players still in the world.
    void End(TWorld& world, const std::shared_ptr<TDeal>& deal, bool tellFirst, bool tellSecond);
    void SendOffers(TWorld& world, TDeal& deal);
    /// Both sides back to trading; each side that had agreed is announced to both.
    void ResetAgreements(TWorld& world, TDeal& deal);
    /// Resets the agreements when a trader's items changed since last seen.
    void Watch(TWorld& world, TDeal& deal);
    void Complete(TWorld& world, const std::shared_ptr<TDeal>& deal);
    /// Both stand in the world, on one map, within reach, not being moved.
    static bool Together(const TPlayer& a, const TPlayer& b);
    void Refuse(TWorld& world, TPlayer& player, uint8_t reason);
    void LogIgnored(TWorld& world, const TPlayer& player, const std::string& what);

    std::unordered_map<int64_t, std::shared_ptr<TDeal>> Deals;  ///< by character id, both sides
    std::unordered_map<int64_t, TRequest> Requests;             ///< by the requester's id
    std::unordered_map<int64_t, int64_t> RefusedAt;             ///< by the requester's id
    TLogBudget Ignored{5, 10000};
};

}  // namespace TarnelServer
