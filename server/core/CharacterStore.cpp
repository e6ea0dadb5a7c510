#include "server/core/CharacterStore.h"

#include "content/ContentTypes.h"
#include "server/core/Log.h"

#include <sqlite3.h>

#include <ctime>

namespace TarnelServer {

// Prepared once: an item request is a handful of these in one transaction.
struct TCharacterStore::Statements {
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
          MoveStack(db, "UPDATE inventory SET position = ? WHERE character_id = ? AND item = ?"),
          TakeOff(db, "DELETE FROM equipment WHERE character_id = ? AND slot = ? AND item = ?"),
          PutOn(db, "INSERT INTO equipment (character_id, slot, item) VALUES (?, ?, ?)"),
          Lift(db, "DELETE FROM ground_items WHERE id = ? AND item = ? AND amount = ?"),
          Lay(db,
              "INSERT INTO ground_items (id, map, x, y, item, amount, owner, protected_until, "
              "expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          Log(db,
              "INSERT INTO item_log (time, item, amount, from_place, to_place, reason) "
              "VALUES (?, ?, ?, ?, ?, ?)") {}

    TStatement TakeStack, DropEmpty, GiveStack, MoveStack, TakeOff, PutOn, Lift, Lay, Log;
};

namespace {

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

}  // namespace

TCharacterStore::TCharacterStore(TDatabase& db)
    : Db(db), S(std::make_unique<Statements>(db.Handle())) {}

TCharacterStore::~TCharacterStore() = default;

void TCharacterStore::SaveStates(const std::vector<const CharacterRecord*>& characters) {
    if (characters.empty()) return;
    TDatabase::Transaction t(Db);
    TStatement s(Db.Handle(),
                 "UPDATE characters SET map = ?, x = ?, y = ?, direction = ?, posture = ?, "
                 "hit_points = ?, max_hit_points = ?, second_points = ?, max_second_points = ?, "
                 "level = ?, experience = ?, stat_points = ?, max_weight = ? "
                 "WHERE id = ? AND account_id = ?");
    for (const CharacterRecord* c : characters) {
        for (int64_t v : {int64_t{c->Map}, int64_t{c->X}, int64_t{c->Y}, int64_t{c->Direction},
                          int64_t{c->Posture}, int64_t{c->HitPoints}, int64_t{c->MaxHitPoints},
                          int64_t{c->SecondPoints}, int64_t{c->MaxSecondPoints}, int64_t{c->Level},
                          int64_t{c->Experience}, int64_t{c->StatPoints}, int64_t{c->MaxWeight},
                          c->Id, c->AccountId})
            s.BindNext(v);
        s.Run();
        s.Reset();
    }
    t.Commit();
    ++Saves;
}

void TCharacterStore::Debit(const ItemTransfer& t) {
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

void TCharacterStore::Credit(const ItemTransfer& t) {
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
            for (int64_t v :
                 {static_cast<int64_t>(g.Id), int64_t{g.Map}, int64_t{g.X}, int64_t{g.Y},
                  int64_t{t.Item}, int64_t{t.Amount}, g.Owner, g.ProtectedUntil, g.ExpiresAt})
                S->Lay.BindNext(v);
            RunOne(db, S->Lay, "ground row exists");
            break;
        }
        case ItemPlace::Kind::Outside: break;
    }
}

bool TCharacterStore::CommitItems(std::span<const ItemTransfer> transfers) {
    try {
        TDatabase::Transaction transaction(Db);
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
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
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        for (TStatement* s : {&S->TakeStack, &S->DropEmpty, &S->GiveStack, &S->TakeOff, &S->PutOn,
                              &S->Lift, &S->Lay, &S->Log})
            s->Reset();
        const ItemTransfer& first = transfers.front();
        LogLine("error: item " + std::to_string(first.Item) + " " + PlaceName(first.From) + " -> " +
                PlaceName(first.To) + " (" + std::string(first.Reason) + "): " + e.what());
        return false;
    }
}

bool TCharacterStore::CommitMove(int64_t character, uint16_t item, uint8_t position) {
    try {
        TDatabase::Transaction transaction(Db);
        S->MoveStack.Bind(1, position).Bind(2, character).Bind(3, item);
        RunOne(Db.Handle(), S->MoveStack, "not held");
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        S->MoveStack.Reset();
        LogLine("error: moving item " + std::to_string(item) + " of " + InventoryPlace(character) +
                ": " + e.what());
        return false;
    }
}

std::vector<GroundRecord> TCharacterStore::LoadGround() {
    TStatement s(Db.Handle(),
                 "SELECT id, map, x, y, item, amount, owner, protected_until, "
                 "expires_at FROM ground_items ORDER BY id");
    std::vector<GroundRecord> rows;
    while (s.Step())
        rows.push_back({static_cast<uint64_t>(s.Int(0)), static_cast<uint16_t>(s.Int(1)),
                        static_cast<uint16_t>(s.Int(2)), static_cast<uint16_t>(s.Int(3)),
                        static_cast<uint16_t>(s.Int(4)), static_cast<uint32_t>(s.Int(5)), s.Int(6),
                        s.Int(7), s.Int(8)});
    return rows;
}

}  // namespace TarnelServer
