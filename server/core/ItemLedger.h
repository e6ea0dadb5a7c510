#pragma once
// The item ledger: every item that moves is taken from where it is, given to where it goes and
// logged, inside the caller's transaction, so that per item all places together always hold what
// was created minus what was destroyed. The world's item requests and a character's deletion both
// move items through it.

#include "server/core/AccountStore.h"
#include "server/core/Database.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace TarnelServer {

/// An item lying on the ground. Times are of the wall clock, in milliseconds.
struct GroundRecord {
    uint64_t Id = 0;
    uint16_t Map = 0, X = 0, Y = 0;
    uint16_t Item = 0;
    uint32_t Amount = 0;
    int64_t Owner = 0;  ///< character id the item is kept for, 0 for none
    int64_t ProtectedUntil = 0, ExpiresAt = 0;
    int64_t Dropper = 0;  ///< the character who laid it there, 0 for the world (loot)
};

/// Where an item is: in a character's grid or paperdoll slot, on the ground, in a character's
/// locker or a chest of the map, in a guild's bank (gold only), on sale at the market or as market
/// gold waiting for its seller, or outside the game (made by the world, or destroyed).
struct ItemPlace {
    enum class Kind : uint8_t {
        Outside,
        Inventory,
        Equipment,
        Ground,
        Locker,
        Chest,
        GuildBank,
        MarketOffer,
        MarketGold
    };
    Kind Where = Kind::Outside;
    int64_t Character = 0;  ///< inventory, equipment, locker: whose
    /// inventory: the cell a new stack takes; equipment: the slot; locker, chest: the entry a
    /// debit takes from
    uint8_t Spot = 0;
    GroundRecord Ground;   ///< ground only
    uint16_t ChestId = 0;  ///< chest only
    /// Locker and chest lists: a credit of an item the list does not hold appends an entry only
    /// while the list has fewer entries than this.
    uint16_t Capacity = 0;
    int64_t Guild = 0;  ///< guild bank only: the guild's id
    /// Market offer only: the offer's id and its price per item. An offer is debited whole.
    int64_t Offer = 0;
    uint32_t Price = 0;

    static ItemPlace Outside() { return {}; }
    static ItemPlace Inventory(int64_t character, uint8_t position) {
        return {Kind::Inventory, character, position, {}};
    }
    static ItemPlace Equipment(int64_t character, uint8_t slot) {
        return {Kind::Equipment, character, slot, {}};
    }
    static ItemPlace OnGround(const GroundRecord& ground) { return {Kind::Ground, 0, 0, ground}; }
    /// An entry list, as the client shows it: a debit takes from the entry at `index` and an
    /// emptied entry leaves, moving the later ones down one; a credit adds to the first entry of
    /// that item, or appends one.
    static ItemPlace Locker(int64_t character, uint8_t index, uint16_t capacity) {
        return {Kind::Locker, character, index, {}, 0, capacity};
    }
    static ItemPlace Chest(uint16_t chest, uint8_t index, uint16_t capacity) {
        return {Kind::Chest, 0, index, {}, chest, capacity};
    }
    static ItemPlace GuildBank(int64_t guild) { return {Kind::GuildBank, 0, 0, {}, 0, 0, guild}; }
    /// An offer of the seller's; a credit lists it under that id, a debit takes it off whole.
    static ItemPlace MarketOffer(int64_t offer, int64_t seller, uint32_t price) {
        return {Kind::MarketOffer, seller, 0, {}, 0, 0, 0, offer, price};
    }
    /// The gold a seller's sales earned, waiting to be collected (item 0 only; at most 2^31 - 1).
    static ItemPlace MarketGold(int64_t character) { return {Kind::MarketGold, character, 0, {}}; }
};

/// An amount of an item leaving one place for another, logged with its reason. A debit must find
/// what it takes (the held amount, the worn item, the ground row, that item at the list entry); a
/// credit must find room (an empty slot, a stack below 2^24, a cell for a new stack, a free
/// entry).
struct ItemTransfer {
    uint16_t Item = 0;
    uint32_t Amount = 0;
    ItemPlace From, To;
    std::string_view Reason;
};

/// Applies transfers inside a transaction the caller holds; prepared once per ledger. The ground
/// it lays and lifts is its shard's only: other shards' rows are never touched.
class TItemLedger {
public:
    explicit TItemLedger(TDatabase& db, std::string shard = "main");
    ~TItemLedger();
    TItemLedger(const TItemLedger&) = delete;
    TItemLedger& operator=(const TItemLedger&) = delete;

    /// Debits, credits and logs each transfer; throws TDatabaseError when a check fails (an
    /// amount of 0, nothing to take, no room), and the caller's transaction must then roll back.
    void Apply(std::span<const ItemTransfer> transfers, int64_t now);
    /// Puts the prepared statements back after a failed Apply.
    void Reset();
    /// Tests: runs between a transfer's debit and its credit; a throw there fails the whole
    /// transaction as a crash would.
    std::function<void()> BetweenDebitAndCredit;

private:
    struct Statements;
    void Debit(const ItemTransfer& t);
    void Credit(const ItemTransfer& t);

    TDatabase& Db;
    std::string Shard;
    int64_t Now = 0;
    std::unique_ptr<Statements> S;
};

/// Runs a statement that must change exactly one row; anything else throws TDatabaseError.
void RunOne(TDatabase& db, TStatement& s, const char* what);

/// How the item log names a place.
std::string PlaceName(const ItemPlace& place);

/// Every item whose places together do not hold what the log created minus what it destroyed,
/// as rows (item, difference); none when the books balance. Every place an item can rest is in it.
extern const char* const kItemBalanceQuery;

}  // namespace TarnelServer
