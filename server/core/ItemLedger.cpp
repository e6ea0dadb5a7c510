/*
 * Moves items and gold between places (inventory, equipment, ground, locker, chest, guild bank,
 * market offers, market gold, or outside the game) and logs every move. Apply takes each transfer
 * through Debit, which removes it from its source, then Credit, which adds it to its destination;
 * each uses a prepared statement that must change exactly one row or throw TDatabaseError. Log
 * rows follow, written in batches. The ledger opens no transaction: the caller wraps Apply and
 * calls Reset after a throw. kItemBalanceQuery compares what is held with what the log says
 * entered and left.
 */
#include "server/core/ItemLedger.h"

#include "rules/InventoryGrid.h"

#include <algorithm>
#include <array>
#include <string>

namespace TarnelServer {

namespace {

// Item 0 is gold; guild banks and market gold accept only this item.
constexpr uint16_t kGold = 0;
constexpr uint16_t kGuildBankItem = kGold;

/// The statements of one entry list (a locker, a chest): rows (holder, seq, item, amount) with
/// seq counting 0, 1, … without gaps, in the order the client shows them.
struct ListStatements {
    // The table and its holder column are pasted into the SQL: lockers key on character_id, chests
    // on chest. Take and Grow use numbered parameters so the amount (?3) can appear twice; Grow
    // changes no row when the sum would pass kMaxStack.
    ListStatements(TDatabase& db, const std::string& table, const std::string& holder)
        : At(db, ("SELECT item, amount FROM " + table + " WHERE " + holder + " = ? AND seq = ?")
                     .c_str()),
          Take(db, ("UPDATE " + table + " SET amount = amount - ?3 WHERE " + holder +
                    " = ?1 AND seq = ?2")
                       .c_str()),
          Remove(db, ("DELETE FROM " + table + " WHERE " + holder + " = ? AND seq = ?").c_str()),
          MoveDown(db,
                   ("UPDATE " + table + " SET seq = seq - 1 WHERE " + holder + " = ? AND seq = ?")
                       .c_str()),
          Count(db, ("SELECT COUNT(*) FROM " + table + " WHERE " + holder + " = ?").c_str()),
          Find(db, ("SELECT seq FROM " + table + " WHERE " + holder +
                    " = ? AND item = ? ORDER BY seq LIMIT 1")
                       .c_str()),
          Grow(db, ("UPDATE " + table + " SET amount = amount + ?3 WHERE " + holder +
                    " = ?1 AND seq = ?2 AND amount + ?3 <= " +
                    std::to_string(Rules::InventoryGrid::kMaxStack))
                       .c_str()),
          Append(db, ("INSERT INTO " + table + " (" + holder +
                      ", seq, item, amount) VALUES (?, ?, ?, ?)")
                         .c_str()) {}

    // Called from TItemLedger::Reset after a failed transaction, so no list statement stays bound
    // or mid-step.
    void Reset() {
        for (TStatement* s : {&At, &Take, &Remove, &MoveDown, &Count, &Find, &Grow, &Append})
            s->Reset();
    }

    /// Takes the amount of the item from the entry at `index`; an emptied entry leaves and the
    /// later ones move down one, as the client deletes it from its list.
    void Debit(TDatabase& db, int64_t holder, int index, const ItemTransfer& t) {
        At.Bind(1, holder).Bind(2, index);
        const bool found = At.Step();
        // A missing entry reads as item -1, so the check below fails it just like a wrong item.
        const int64_t item = found ? At.Int(0) : -1, amount = found ? At.Int(1) : 0;
        At.Reset();
        if (item != t.Item || amount < t.Amount) throw TDatabaseError("not in the list");
        // A partial take keeps the entry; only taking all of it removes it. Example: an entry of
        // 10, taking 4 leaves 6; taking 10 removes it and shifts the rest.
        if (amount > t.Amount) {
            Take.Bind(1, holder).Bind(2, index).Bind(3, t.Amount);
            RunOne(db, Take, "list entry");
            return;
        }
        Remove.Bind(1, holder).Bind(2, index);
        RunOne(db, Remove, "list entry");
        // One row at a time, upwards: each step moves into the place the previous one left, so
        // the key never sees two rows at one seq.
        for (int seq = index + 1;; ++seq) {
            // Example: entries at seq 0..3 and index 1 removed: seq 2 becomes 1, seq 3 becomes 2,
            // then seq 4 changes nothing and the loop stops.
            MoveDown.Bind(1, holder).Bind(2, seq).Run();
            const bool moved = db.Changes() == 1;
            MoveDown.Reset();
            if (!moved) break;
        }
    }

    /// Adds to the first entry of the item, or appends an entry while fewer than `capacity`.
    void Credit(TDatabase& db, int64_t holder, int capacity, const ItemTransfer& t) {
        // Only the first entry of the item is tried; if it cannot take the whole amount within
        // kMaxStack, Grow changes nothing and the transfer fails rather than opening another
        // entry.
        Find.Bind(1, holder).Bind(2, t.Item);
        const bool found = Find.Step();
        const int64_t seq = found ? Find.Int(0) : 0;
        Find.Reset();
        if (found) {
            Grow.Bind(1, holder).Bind(2, seq).Bind(3, t.Amount);
            RunOne(db, Grow, "the list entry is full");
            return;
        }
        Count.Bind(1, holder);
        const int64_t count = Count.Step() ? Count.Int(0) : 0;
        Count.Reset();
        // A new entry's seq is the count, the next free place because seq has no gaps. Example:
        // capacity 4, three entries: appended at seq 3; four entries: "the list is full".
        if (count >= capacity) throw TDatabaseError("the list is full");
        Append.Bind(1, holder).Bind(2, count).Bind(3, t.Item).Bind(4, t.Amount);
        RunOne(db, Append, "list entry exists");
    }

    TStatement At, Take, Remove, MoveDown, Count, Find, Grow, Append;
};

}  // namespace

// A transaction's log rows go in groups of up to this many, one statement each.
constexpr size_t kLogRowsAtOnce = 8;

// For each item: everything held in every table (each equipment row as 1, guild banks and market
// gold as gold 0) minus what the log brought in from outside plus what it sent outside. Only items
// off by a nonzero amount are returned. Example: 10 came in, 3 went out, 8 are held: off is 1.
const char* const kItemBalanceQuery =
    "WITH held(item, amount) AS ("
    "  SELECT item, amount FROM inventory UNION ALL SELECT item, 1 FROM equipment"
    "  UNION ALL SELECT item, amount FROM ground_items"
    "  UNION ALL SELECT item, amount FROM locker UNION ALL SELECT item, amount FROM chest_items"
    "  UNION ALL SELECT 0, bank FROM guilds UNION ALL SELECT item, amount FROM market_offers"
    "  UNION ALL SELECT 0, gold FROM market_gold),"
    " logged(item, amount) AS ("
    "  SELECT item, amount FROM item_log WHERE from_place = 'outside'"
    "  UNION ALL SELECT item, -amount FROM item_log WHERE to_place = 'outside')"
    " SELECT item, SUM(amount) AS off FROM (SELECT item, amount FROM held UNION ALL"
    "  SELECT item, -amount FROM logged) AS moves GROUP BY item HAVING SUM(amount) <> 0";

// Prepared once: an item request is a handful of these in one transaction.
struct TItemLedger::Statements {
    explicit Statements(TDatabase& db)
        : TakeStack(db,
                    "UPDATE inventory SET amount = amount - ?3 "
                    "WHERE character_id = ?1 AND item = ?2 AND amount >= ?3"),
          TakeWhole(db,
                    "DELETE FROM inventory WHERE character_id = ? AND item = ? AND amount = ? "
                    "AND item <> 0"),
          GiveStack(db,
                    "INSERT INTO inventory (character_id, item, amount, position) "
                    "VALUES (?, ?, ?, ?) ON CONFLICT(character_id, item) DO UPDATE SET "
                    "amount = inventory.amount + excluded.amount"),
          TakeOff(db, "DELETE FROM equipment WHERE character_id = ? AND slot = ? AND item = ?"),
          PutOn(db, "INSERT INTO equipment (character_id, slot, item) VALUES (?, ?, ?)"),
          Lift(db,
               "DELETE FROM ground_items WHERE id = ? AND item = ? AND amount = ? AND shard = ?"),
          Lay(db,
              "INSERT INTO ground_items (id, map, x, y, item, amount, owner, protected_until, "
              "expires_at, dropper, shard) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          Unlist(db,
                 "DELETE FROM market_offers WHERE id = ? AND seller_id = ? AND item = ? AND "
                 "amount = ?"),
          List(db,
               "INSERT INTO market_offers (id, seller_id, item, amount, price, listed_at) "
               "VALUES (?, ?, ?, ?, ?, ?)"),
          Collect(db,
                  "UPDATE market_gold SET gold = gold - ?2 WHERE character_id = ?1 AND "
                  "gold >= ?2"),
          Earn(db,
               "INSERT INTO market_gold (character_id, gold) VALUES (?, ?) "
               "ON CONFLICT(character_id) DO UPDATE SET gold = market_gold.gold + excluded.gold"),
          Locker(db, "locker", "character_id"),
          Chest(db, "chest_items", "chest"),
          Withdraw(db, "UPDATE guilds SET bank = bank - ?2 WHERE id = ?1 AND bank >= ?2"),
          Deposit(db, ("UPDATE guilds SET bank = bank + ?2 WHERE id = ?1 AND bank + ?2 <= " +
                       std::to_string(Rules::InventoryGrid::kMaxStack))
                          .c_str()) {}

    TStatement TakeStack, TakeWhole, GiveStack, TakeOff, PutOn, Lift, Lay;
    TStatement Unlist, List, Collect, Earn;
    ListStatements Locker, Chest;
    TStatement Withdraw, Deposit;  ///< a guild's bank
    /// LogRows[n - 1] writes n log rows in one statement, prepared when first needed.
    std::array<std::unique_ptr<TStatement>, kLogRowsAtOnce> LogRows;

    TStatement& LogStatement(TDatabase& db, size_t rows) {
        // Built on first use and cached per row count; rows must be 1..kLogRowsAtOnce. Example:
        // rows 3 builds three value groups and keeps the statement at LogRows[2].
        std::unique_ptr<TStatement>& s = LogRows[rows - 1];
        if (!s) {
            std::string sql =
                "INSERT INTO item_log (time, item, amount, from_place, to_place, reason) VALUES ";
            for (size_t i = 0; i < rows; ++i)
                sql += i ? ", (?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?)";
            s = std::make_unique<TStatement>(db, sql.c_str());
        }
        return *s;
    }
};

/// Runs a statement that must change exactly one row; anything else fails the transaction.
void RunOne(TDatabase& db, TStatement& s, const char* what) {
    s.Run();
    // A constraint failure counts as no change, so a refused insert fails the same way as a
    // missing row; the reset comes before the throw so the statement can be reused.
    bool changed = !s.ConstraintFailed() && db.Changes() == 1;
    s.Reset();
    if (!changed) throw TDatabaseError(what);
}

// These names fill from_place and to_place in item_log; "outside" is the exact text
// kItemBalanceQuery filters on.
std::string PlaceName(const ItemPlace& p) {
    switch (p.Where) {
        case ItemPlace::Kind::Inventory: return InventoryPlace(p.Character);
        case ItemPlace::Kind::Equipment: return EquipmentPlace(p.Character, p.Spot);
        case ItemPlace::Kind::Ground: return GroundPlace(p.Ground.Id);
        case ItemPlace::Kind::Locker: return "locker:" + std::to_string(p.Character);
        case ItemPlace::Kind::Chest: return "chest:" + std::to_string(p.ChestId);
        case ItemPlace::Kind::GuildBank: return "guild:" + std::to_string(p.Guild);
        case ItemPlace::Kind::MarketOffer: return "offer:" + std::to_string(p.Offer);
        case ItemPlace::Kind::MarketGold: return "market gold:" + std::to_string(p.Character);
        case ItemPlace::Kind::Outside: break;
    }
    return "outside";
}

TItemLedger::TItemLedger(TDatabase& db, std::string shard)
    : Db(db), Shard(std::move(shard)), S(std::make_unique<Statements>(db)) {}

TItemLedger::~TItemLedger() = default;

void TItemLedger::Apply(std::span<const ItemTransfer> transfers, int64_t now) {
    // Kept for the listed_at of a market offer written by Credit.
    Now = now;
    for (const ItemTransfer& t : transfers) {
        // A zero amount is refused before its debit; transfers already moved by this call are
        // undone only by the caller's rollback.
        if (t.Amount == 0) throw TDatabaseError("amount 0");
        Debit(t);
        // The hook, when set, runs after each debit and before its credit.
        if (BetweenDebitAndCredit) BetweenDebitAndCredit();
        Credit(t);
    }
    // Log rows are written only after every move succeeded, so a throw leaves none from this call.
    // Example: 19 transfers give batches of 8, 8 and 3.
    for (size_t first = 0; first < transfers.size(); first += kLogRowsAtOnce) {
        const size_t rows = std::min(kLogRowsAtOnce, transfers.size() - first);
        TStatement& log = S->LogStatement(Db, rows);
        for (const ItemTransfer& t : transfers.subspan(first, rows)) {
            // BindNext fills the placeholders in order, six per row, matching the column list of
            // the log statement.
            log.BindNext(now).BindNext(int64_t{t.Item}).BindNext(int64_t{t.Amount});
            log.BindNext(PlaceName(t.From)).BindNext(PlaceName(t.To));
            log.BindNext(std::string(t.Reason));
        }
        log.Run();
        log.Reset();
    }
}

void TItemLedger::Reset() {
    // Resets every prepared statement, the list statements and any log statement built so far,
    // whatever step a throw stopped in.
    for (TStatement* s :
         {&S->TakeStack, &S->TakeWhole, &S->GiveStack, &S->TakeOff, &S->PutOn, &S->Lift, &S->Lay,
          &S->Withdraw, &S->Deposit, &S->Unlist, &S->List, &S->Collect, &S->Earn})
        s->Reset();
    S->Locker.Reset();
    S->Chest.Reset();
    for (auto& log : S->LogRows)
        if (log) log->Reset();
}

void TItemLedger::Debit(const ItemTransfer& t) {
    TDatabase& db = Db;
    const ItemPlace& p = t.From;
    switch (p.Where) {
        case ItemPlace::Kind::Inventory: {
            // A stack taken whole leaves in one statement; gold keeps its row at 0.
            if (t.Item != kGold) {
                S->TakeWhole.Bind(1, p.Character).Bind(2, t.Item).Bind(3, t.Amount).Run();
                const bool gone = db.Changes() == 1;
                S->TakeWhole.Reset();
                if (gone) break;
            }
            S->TakeStack.Bind(1, p.Character).Bind(2, t.Item).Bind(3, t.Amount);
            RunOne(db, S->TakeStack, "not held");
            break;
        }
        case ItemPlace::Kind::Equipment:
            S->TakeOff.Bind(1, p.Character).Bind(2, p.Spot).Bind(3, t.Item);
            RunOne(db, S->TakeOff, "not worn");
            break;
        case ItemPlace::Kind::Ground:
            // The shard must match too, so a ground row of another shard is never lifted here.
            S->Lift.Bind(1, static_cast<int64_t>(p.Ground.Id))
                .Bind(2, t.Item)
                .Bind(3, t.Amount)
                .Bind(4, Shard);
            RunOne(db, S->Lift, "not on the ground");
            break;
        case ItemPlace::Kind::Locker: S->Locker.Debit(db, p.Character, p.Spot, t); break;
        case ItemPlace::Kind::Chest: S->Chest.Debit(db, p.ChestId, p.Spot, t); break;
        case ItemPlace::Kind::GuildBank:
            if (t.Item != kGuildBankItem) throw TDatabaseError("a guild bank holds gold only");
            // Withdraw changes a row only when the bank holds at least the amount.
            S->Withdraw.Bind(1, p.Guild).Bind(2, t.Amount);
            RunOne(db, S->Withdraw, "not in the guild bank");
            break;
        case ItemPlace::Kind::MarketOffer:
            // The whole offer leaves at once: id, seller, item and amount must all match the row.
            S->Unlist.Bind(1, p.Offer).Bind(2, p.Character).Bind(3, t.Item).Bind(4, t.Amount);
            RunOne(db, S->Unlist, "no such offer");
            break;
        case ItemPlace::Kind::MarketGold:
            if (t.Item != 0) throw TDatabaseError("market gold holds gold only");
            S->Collect.Bind(1, p.Character).Bind(2, t.Amount);
            RunOne(db, S->Collect, "not that much market gold");
            break;
        case ItemPlace::Kind::Outside: break;
    }
}

void TItemLedger::Credit(const ItemTransfer& t) {
    TDatabase& db = Db;
    const ItemPlace& p = t.To;
    switch (p.Where) {
        case ItemPlace::Kind::Inventory:
            // An existing stack of the item grows and keeps its position; Spot is only used when a
            // new row is inserted.
            S->GiveStack.Bind(1, p.Character).Bind(2, t.Item).Bind(3, t.Amount).Bind(4, p.Spot);
            RunOne(db, S->GiveStack, "no room in the stack or the grid");
            break;
        case ItemPlace::Kind::Equipment:
            S->PutOn.Bind(1, p.Character).Bind(2, p.Spot).Bind(3, t.Item);
            RunOne(db, S->PutOn, "slot taken");
            break;
        case ItemPlace::Kind::Ground: {
            const GroundRecord& g = p.Ground;
            // The binding order follows Lay's column list, with the shard bound last.
            for (int64_t v : {static_cast<int64_t>(g.Id), int64_t{g.Map}, int64_t{g.X},
                              int64_t{g.Y}, int64_t{t.Item}, int64_t{t.Amount}, g.Owner,
                              g.ProtectedUntil, g.ExpiresAt, g.Dropper})
                S->Lay.BindNext(v);
            S->Lay.BindNext(Shard);
            RunOne(db, S->Lay, "ground row exists");
            break;
        }
        case ItemPlace::Kind::Locker: S->Locker.Credit(db, p.Character, p.Capacity, t); break;
        case ItemPlace::Kind::Chest: S->Chest.Credit(db, p.ChestId, p.Capacity, t); break;
        case ItemPlace::Kind::GuildBank:
            if (t.Item != kGuildBankItem) throw TDatabaseError("a guild bank holds gold only");
            // A missing guild and a sum past kMaxStack both change no row and fail alike.
            S->Deposit.Bind(1, p.Guild).Bind(2, t.Amount);
            RunOne(db, S->Deposit, "no guild or its bank is full");
            break;
        case ItemPlace::Kind::MarketOffer:
            // Now, set by Apply, becomes the offer's listed_at.
            for (int64_t v :
                 {p.Offer, p.Character, int64_t{t.Item}, int64_t{t.Amount}, int64_t{p.Price}, Now})
                S->List.BindNext(v);
            RunOne(db, S->List, "offer refused");
            break;
        case ItemPlace::Kind::MarketGold:
            if (t.Item != 0) throw TDatabaseError("market gold holds gold only");
            // The column's check keeps the sum within its 31-bit field.
            S->Earn.Bind(1, p.Character).Bind(2, t.Amount);
            RunOne(db, S->Earn, "market gold past its limit");
            break;
        case ItemPlace::Kind::Outside: break;
    }
}

}  // namespace TarnelServer
