#include "server/core/ItemLedger.h"

#include <sqlite3.h>

namespace TarnelServer {

// Prepared once: an item request is a handful of these in one transaction.
struct TItemLedger::Statements {
    explicit Statements(sqlite3* db)
        : TakeStack(db,
                    "UPDATE inventory SET amount = amount - ?3 "
                    "WHERE character_id = ?1 AND item = ?2 AND amount >= ?3"),
          DropEmpty(db,
                    "DELETE FROM inventory WHERE character_id = ? AND item = ? AND amount = 0 "
                    "AND item <> 0"),
          GiveStack(db,
                    "INSERT INTO inventory (character_id, item, amount, position) "
                    "VALUES (?, ?, ?, ?) ON CONFLICT(character_id, item) DO UPDATE SET "
                    "amount = amount + excluded.amount"),
          TakeOff(db, "DELETE FROM equipment WHERE character_id = ? AND slot = ? AND item = ?"),
          PutOn(db, "INSERT INTO equipment (character_id, slot, item) VALUES (?, ?, ?)"),
          Lift(db, "DELETE FROM ground_items WHERE id = ? AND item = ? AND amount = ?"),
          Lay(db,
              "INSERT INTO ground_items (id, map, x, y, item, amount, owner, protected_until, "
              "expires_at, dropper) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          Log(db,
              "INSERT INTO item_log (time, item, amount, from_place, to_place, reason) "
              "VALUES (?, ?, ?, ?, ?, ?)") {}

    TStatement TakeStack, DropEmpty, GiveStack, TakeOff, PutOn, Lift, Lay, Log;
};

/// Runs a statement that must change exactly one row; anything else fails the transaction.
void RunOne(sqlite3* db, TStatement& s, const char* what) {
    s.Run();
    bool changed = !s.ConstraintFailed() && sqlite3_changes(db) == 1;
    s.Reset();
    if (!changed) throw TDatabaseError(what);
}

std::string PlaceName(const ItemPlace& p) {
    switch (p.Where) {
        case ItemPlace::Kind::Inventory: return InventoryPlace(p.Character);
        case ItemPlace::Kind::Equipment: return EquipmentPlace(p.Character, p.Spot);
        case ItemPlace::Kind::Ground: return GroundPlace(p.Ground.Id);
        case ItemPlace::Kind::Outside: break;
    }
    return "outside";
}

TItemLedger::TItemLedger(TDatabase& db) : Db(db), S(std::make_unique<Statements>(db.Handle())) {}

TItemLedger::~TItemLedger() = default;

void TItemLedger::Apply(std::span<const ItemTransfer> transfers, int64_t now) {
    for (const ItemTransfer& t : transfers) {
        if (t.Amount == 0) throw TDatabaseError("amount 0");
        Debit(t);
        if (BetweenDebitAndCredit) BetweenDebitAndCredit();
        Credit(t);
        S->Log.Bind(1, now).Bind(2, t.Item).Bind(3, t.Amount);
        S->Log.Bind(4, PlaceName(t.From)).Bind(5, PlaceName(t.To));
        S->Log.Bind(6, std::string(t.Reason)).Run();
        S->Log.Reset();
    }
}

void TItemLedger::Reset() {
    for (TStatement* s : {&S->TakeStack, &S->DropEmpty, &S->GiveStack, &S->TakeOff, &S->PutOn,
                          &S->Lift, &S->Lay, &S->Log})
        s->Reset();
}

void TItemLedger::Debit(const ItemTransfer& t) {
    sqlite3* db = Db.Handle();
    const ItemPlace& p = t.From;
    switch (p.Where) {
        case ItemPlace::Kind::Inventory:
            S->TakeStack.Bind(1, p.Character).Bind(2, t.Item).Bind(3, t.Amount);
            RunOne(db, S->TakeStack, "not held");
            S->DropEmpty.Bind(1, p.Character).Bind(2, t.Item).Run();
            S->DropEmpty.Reset();
            break;
        case ItemPlace::Kind::Equipment:
            S->TakeOff.Bind(1, p.Character).Bind(2, p.Spot).Bind(3, t.Item);
            RunOne(db, S->TakeOff, "not worn");
            break;
        case ItemPlace::Kind::Ground:
            S->Lift.Bind(1, static_cast<int64_t>(p.Ground.Id)).Bind(2, t.Item).Bind(3, t.Amount);
            RunOne(db, S->Lift, "not on the ground");
            break;
        case ItemPlace::Kind::Outside: break;
    }
}

void TItemLedger::Credit(const ItemTransfer& t) {
    sqlite3* db = Db.Handle();
    const ItemPlace& p = t.To;
    switch (p.Where) {
        case ItemPlace::Kind::Inventory:
            S->GiveStack.Bind(1, p.Character).Bind(2, t.Item).Bind(3, t.Amount).Bind(4, p.Spot);
            RunOne(db, S->GiveStack, "no room in the stack or the grid");
            break;
        case ItemPlace::Kind::Equipment:
            S->PutOn.Bind(1, p.Character).Bind(2, p.Spot).Bind(3, t.Item);
            RunOne(db, S->PutOn, "slot taken");
            break;
        case ItemPlace::Kind::Ground: {
            const GroundRecord& g = p.Ground;
            for (int64_t v : {static_cast<int64_t>(g.Id), int64_t{g.Map}, int64_t{g.X},
                              int64_t{g.Y}, int64_t{t.Item}, int64_t{t.Amount}, g.Owner,
                              g.ProtectedUntil, g.ExpiresAt, g.Dropper})
                S->Lay.BindNext(v);
            RunOne(db, S->Lay, "ground row exists");
            break;
        }
        case ItemPlace::Kind::Outside: break;
    }
}

}  // namespace TarnelServer
