/*
 * Writes a character's state to the database and reads back ground items, lockers and chests. Each
 * Commit method opens its own transaction, runs its statements and commits. On a database error it
 * logs the failure and returns false, so callers only learn success or failure. Item transfers for
 * items, looks and skills all go through the one shared Ledger, which gets the current
 * BetweenDebitAndCredit before each use and is reset after a failure. The stack-move and look
 * updates are prepared once in the constructor and reused across calls, so a failure resets them.
 */
#include "server/core/CharacterStore.h"

#include "content/ContentTypes.h"
#include "protocol/content_widths.h"
#include "server/core/Log.h"

#include <ctime>

namespace TarnelServer {

// Ledger is given the member Shard, not the parameter, because the parameter has already been
// moved from by then; this depends on Shard being declared before Ledger, since members are
// initialised in declaration order.
TCharacterStore::TCharacterStore(TDatabase& db, std::string shard)
    : Db(db),
      Shard(std::move(shard)),
      Ledger(db, Shard),
      MoveStack(std::make_unique<TStatement>(
          db, "UPDATE inventory SET position = ? WHERE character_id = ? AND item = ?")),
      WriteLook(std::make_unique<TStatement>(db,
                                             "UPDATE characters SET skin = ?, hair_style = ?, "
                                             "hair_colour = ? WHERE id = ? AND account_id = ?")) {}

TCharacterStore::~TCharacterStore() = default;

void TCharacterStore::SaveStates(const std::vector<const CharacterRecord*>& characters) {
    // An empty batch opens no transaction and does not count towards Saves.
    if (characters.empty()) return;
    // All characters of the batch commit together, so a failure part way leaves none of this
    // batch's rows committed.
    TDatabase::Transaction t(Db);
    TStatement s(
        Db,
        "UPDATE characters SET map = ?, x = ?, y = ?, direction = ?, posture = ?, "
        "hit_points = ?, max_hit_points = ?, second_points = ?, max_second_points = ?, "
        "level = ?, experience = ?, stat_points = ?, max_weight = ?, skin = ?, "
        "hair_style = ?, hair_colour = ?, exp_today = ?, exp_day = ?, exp_best_kill = ?, "
        "exp_last_kill = ?, played_ms = ?, played_today_ms = ?, stat_str = ?, stat_int = ?, "
        "stat_wis = ?, stat_agi = ?, stat_con = ?, stat_cha = ? "
        "WHERE id = ? AND account_id = ?");
    // The binds follow the SQL's placeholders in order: 16 position, points and look values, then
    // 6 experience-log values, then 6 stats, then id and account_id, which makes 30 in all.
    for (const CharacterRecord* c : characters) {
        for (int64_t v :
             {int64_t{c->Map}, int64_t{c->X}, int64_t{c->Y}, int64_t{c->Direction},
              int64_t{c->Posture}, int64_t{c->HitPoints}, int64_t{c->MaxHitPoints},
              int64_t{c->SecondPoints}, int64_t{c->MaxSecondPoints}, int64_t{c->Level},
              int64_t{c->Experience}, int64_t{c->StatPoints}, int64_t{c->MaxWeight},
              int64_t{c->Look.Skin}, int64_t{c->Look.HairStyle}, int64_t{c->Look.HairColour}})
            s.BindNext(v);
        for (int64_t v : {int64_t{c->Log.Today}, int64_t{c->Log.Day}, int64_t{c->Log.BestKill},
                          int64_t{c->Log.LastKill}, c->Log.PlayedMs, c->Log.PlayedTodayMs})
            s.BindNext(v);
        // Stats is in STR, INT, WIS, AGI, CON, CHA order, which matches stat_str through stat_cha
        // in the statement.
        for (uint8_t stat : c->Stats) s.BindNext(int64_t{stat});
        s.BindNext(c->Id);
        s.BindNext(c->AccountId);
        s.Run();
        // Resetting readies the one statement for the next character's BindNext calls, which start
        // again at the first placeholder.
        s.Reset();
    }
    t.Commit();
    // Saves counts committed batches, not characters.
    ++Saves;
}

bool TCharacterStore::CommitItems(std::span<const ItemTransfer> transfers) {
    try {
        TDatabase::Transaction transaction(Db);
        // The hook is copied on every call, so whatever value it holds now applies to this
        // transfer.
        Ledger.BetweenDebitAndCredit = BetweenDebitAndCredit;
        // The ledger's time is wall-clock seconds.
        Ledger.Apply(transfers, static_cast<int64_t>(std::time(nullptr)));
        transaction.Commit();
        return true;
    } catch (const TDatabaseUnavailable&) {
        Ledger.Reset();  // refused; the outage itself is logged once, not each request it refuses
        return false;
    } catch (const TDatabaseError& e) {
        Ledger.Reset();
        // Only the first transfer is named in the error line, even when the batch held several.
        const ItemTransfer& first = transfers.front();
        LogLine("error: item " + std::to_string(first.Item) + " " + PlaceName(first.From) + " -> " +
                PlaceName(first.To) + " (" + std::string(first.Reason) + "): " + e.what());
        return false;
    }
}

bool TCharacterStore::SaveHotkey(int64_t character, uint8_t slot, uint16_t item) {
    try {
        TDatabase::Transaction transaction(Db);
        // The slot's row is deleted first and then inserted again only for a real item, so
        // kNoneItem clears the hotkey; both steps sit in one transaction.
        TStatement clear(Db, "DELETE FROM hotkeys WHERE character_id = ? AND slot = ?");
        clear.Bind(1, character).Bind(2, slot).Run();
        if (item != Protocol::kNoneItem) {
            TStatement put(Db, "INSERT INTO hotkeys (character_id, slot, item) VALUES (?, ?, ?)");
            put.Bind(1, character).Bind(2, slot).Bind(3, item).Run();
        }
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        LogLine("error: hotkey " + std::to_string(slot) + " of character " +
                std::to_string(character) + ": " + e.what());
        return false;
    }
}

bool TCharacterStore::CommitSpellMove(int64_t character, uint8_t from, uint8_t to) {
    try {
        TDatabase::Transaction transaction(Db);
        // The primary key (character, slot) refuses a filled target.
        TStatement move(Db, "UPDATE spells SET slot = ? WHERE character_id = ? AND slot = ?");
        move.Bind(1, to).Bind(2, character).Bind(3, from).Run();
        // If the source slot holds no spell, no row changes. The function then returns before
        // Commit, so nothing is written and the caller gets false.
        if (Db.Changes() != 1) return false;
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        LogLine("error: spell slot " + std::to_string(from) + " to " + std::to_string(to) +
                " of character " + std::to_string(character) + ": " + e.what());
        return false;
    }
}

bool TCharacterStore::CommitLook(const CharacterRecord& c, std::span<const ItemTransfer> payment) {
    try {
        TDatabase::Transaction transaction(Db);
        // Payment and the new look share one transaction: if the look update fails, the payment is
        // not committed either.
        Ledger.BetweenDebitAndCredit = BetweenDebitAndCredit;
        Ledger.Apply(payment, static_cast<int64_t>(std::time(nullptr)));
        WriteLook->Bind(1, c.Look.Skin)
            .Bind(2, c.Look.HairStyle)
            .Bind(3, c.Look.HairColour)
            .Bind(4, c.Id)
            .Bind(5, c.AccountId);
        RunOne(Db, *WriteLook, "no such character");
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        Ledger.Reset();
        // WriteLook is reused across calls, so it is reset after a failure to drop the bindings
        // from this attempt.
        WriteLook->Reset();
        LogLine("error: the look of character " + std::to_string(c.Id) + ": " + e.what());
        return false;
    }
}

namespace {

/// The six stats, the unspent points, the maxima and the current points of a character, inside
/// the caller's transaction.
void WriteStats(TDatabase& db, const CharacterRecord& c) {
    // The statement takes 14 binds: the six stats, then points, weight and hit and second points,
    // then id and account_id.
    TStatement s(db,
                 "UPDATE characters SET stat_str = ?, stat_int = ?, stat_wis = ?, stat_agi = ?, "
                 "stat_con = ?, stat_cha = ?, stat_points = ?, max_weight = ?, hit_points = ?, "
                 "max_hit_points = ?, second_points = ?, max_second_points = ? "
                 "WHERE id = ? AND account_id = ?");
    for (uint8_t stat : c.Stats) s.BindNext(int64_t{stat});
    for (int64_t v : {int64_t{c.StatPoints}, int64_t{c.MaxWeight}, int64_t{c.HitPoints},
                      int64_t{c.MaxHitPoints}, int64_t{c.SecondPoints}, int64_t{c.MaxSecondPoints},
                      c.Id, c.AccountId})
        s.BindNext(v);
    RunOne(db, s, "no such character");
}

}  // namespace

bool TCharacterStore::CommitStats(const CharacterRecord& c) {
    try {
        TDatabase::Transaction transaction(Db);
        WriteStats(Db, c);
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        LogLine("error: the stats of character " + std::to_string(c.Id) + ": " + e.what());
        return false;
    }
}

bool TCharacterStore::CommitSkills(const CharacterRecord& c,
                                   std::span<const ItemTransfer> payment) {
    try {
        TDatabase::Transaction transaction(Db);
        Ledger.BetweenDebitAndCredit = BetweenDebitAndCredit;
        // Without a payment the ledger is not called, and only stats and spells are written.
        if (!payment.empty()) Ledger.Apply(payment, static_cast<int64_t>(std::time(nullptr)));
        WriteStats(Db, c);
        // The spell list is replaced as a whole: every row is deleted, then one row goes in per
        // non-zero slot. For example, Spells[3] = 7 becomes the row (c.Id, 3, 7).
        TStatement clear(Db, "DELETE FROM spells WHERE character_id = ?");
        clear.Bind(1, c.Id).Run();
        TStatement put(Db, "INSERT INTO spells (character_id, slot, spell) VALUES (?, ?, ?)");
        for (size_t slot = 0; slot < c.Spells.size(); ++slot) {
            if (c.Spells[slot] == 0) continue;
            put.Bind(1, c.Id).Bind(2, static_cast<int64_t>(slot)).Bind(3, c.Spells[slot]);
            RunOne(Db, put, "the spell row");
        }
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        Ledger.Reset();
        LogLine("error: the spells and stats of character " + std::to_string(c.Id) + ": " +
                e.what());
        return false;
    }
}

bool TCharacterStore::CommitMove(int64_t character, uint16_t item, uint8_t position) {
    try {
        TDatabase::Transaction transaction(Db);
        // The row is matched by character and item id, so the new position goes to that item's
        // inventory row.
        MoveStack->Bind(1, position).Bind(2, character).Bind(3, item);
        RunOne(Db, *MoveStack, "not held");
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        MoveStack->Reset();
        LogLine("error: moving item " + std::to_string(item) + " of " + InventoryPlace(character) +
                ": " + e.what());
        return false;
    }
}

std::vector<GroundRecord> TCharacterStore::LoadGround() {
    TStatement s(Db,
                 "SELECT id, map, x, y, item, amount, owner, protected_until, "
                 "expires_at, dropper FROM ground_items WHERE shard = ? ORDER BY id");
    s.Bind(1, Shard);
    std::vector<GroundRecord> rows;
    while (s.Step())
        rows.push_back({static_cast<uint64_t>(s.Int(0)), static_cast<uint16_t>(s.Int(1)),
                        static_cast<uint16_t>(s.Int(2)), static_cast<uint16_t>(s.Int(3)),
                        static_cast<uint16_t>(s.Int(4)), static_cast<uint32_t>(s.Int(5)), s.Int(6),
                        s.Int(7), s.Int(8), s.Int(9)});
    return rows;
}

uint64_t TCharacterStore::NextGroundId() {
    try {
        // The maximum covers ground_items of every shard, so the next id is above any stored one.
        // An empty table gives 1, which leaves 0 free to mean a failed read.
        TStatement s(Db, "SELECT COALESCE(MAX(id), 0) + 1 FROM ground_items");
        return s.Step() ? static_cast<uint64_t>(s.Int(0)) : 0;
    } catch (const TDatabaseError& e) {
        LogLine(std::string("error: reading the next ground id: ") + e.what());
        return 0;
    }
}

namespace {

/// The entries of one list of the ledger (a locker, a chest) in their order.
std::vector<Protocol::ItemEntry> LoadEntries(TDatabase& db, const char* sql, int64_t holder) {
    TStatement s(db, sql);
    // The holder is bound as a 64-bit value, so LoadChest's 16-bit chest number widens to fit.
    s.Bind(1, holder);
    std::vector<Protocol::ItemEntry> entries;
    while (s.Step())
        entries.push_back({static_cast<uint16_t>(s.Int(0)), static_cast<uint32_t>(s.Int(1))});
    return entries;
}

}  // namespace

std::vector<Protocol::ItemEntry> TCharacterStore::LoadLocker(int64_t character) {
    // Ordering by seq returns the locker in its stored order.
    return LoadEntries(Db, "SELECT item, amount FROM locker WHERE character_id = ? ORDER BY seq",
                       character);
}

std::vector<Protocol::ItemEntry> TCharacterStore::LoadChest(uint16_t chest) {
    return LoadEntries(Db, "SELECT item, amount FROM chest_items WHERE chest = ? ORDER BY seq",
                       chest);
}

}  // namespace TarnelServer
