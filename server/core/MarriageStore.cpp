/*
 * Reads and writes characters, marriage approvals and marriages through SQL on the shared
 * database. Approve and Divorce run their fee through the item ledger inside the same transaction
 * as their own rows and reset the ledger when anything throws; Marry has no fee, so it only
 * consumes both approvals and inserts both rows. Each write logs and returns false on a database
 * error instead of throwing.
 */
#include "server/core/MarriageStore.h"

#include "server/core/Log.h"

#include <ctime>

namespace TarnelServer {

std::optional<MarriageCandidate> TMarriageStore::FindCandidate(const std::string& name) {
    // NOCASE makes "Anna" and "anna" the same name; only the first row found is used.
    TStatement s(Db, "SELECT id, account_id, name FROM characters WHERE name = ? COLLATE NOCASE");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    return MarriageCandidate{s.Int(0), s.Int(1), s.Text(2)};
}

std::optional<MarriageRecord> TMarriageStore::MarriageOf(int64_t character) {
    TStatement s(Db,
                 "SELECT m.partner_id, c.name, m.married_at FROM marriages m "
                 "JOIN characters c ON c.id = m.partner_id WHERE m.character_id = ?");
    s.Bind(1, character);
    if (!s.Step()) return std::nullopt;
    return MarriageRecord{s.Int(0), s.Text(1), s.Int(2)};
}

std::optional<int64_t> TMarriageStore::ApprovalOf(int64_t character) {
    TStatement s(Db, "SELECT partner_id FROM marriage_approvals WHERE character_id = ?");
    s.Bind(1, character);
    if (!s.Step()) return std::nullopt;
    return s.Int(0);
}

bool TMarriageStore::Approve(int64_t character, int64_t partner, int64_t at,
                             std::span<const ItemTransfer> fee) {
    try {
        TDatabase::Transaction transaction(Db);
        // The fee is recorded at the current wall clock time, not at `at`.
        Ledger.Apply(fee, static_cast<int64_t>(std::time(nullptr)));
        TStatement s(Db,
                     "INSERT INTO marriage_approvals (character_id, partner_id, approved_at) "
                     "VALUES (?, ?, ?) ON CONFLICT (character_id) DO UPDATE SET "
                     "partner_id = excluded.partner_id, approved_at = excluded.approved_at");
        s.Bind(1, character).Bind(2, partner).Bind(3, at);
        RunOne(Db, s, "refused");
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        // The ledger is reset because the transaction its changes were written into is left
        // without Commit.
        Ledger.Reset();
        LogLine("error: marriage approval of character " + std::to_string(character) + ": " +
                e.what());
        return false;
    }
}

bool TMarriageStore::Marry(int64_t first, int64_t second, int64_t at) {
    try {
        TDatabase::Transaction transaction(Db);
        // Both approvals are deleted whether or not they exist; a missing one is not an error
        // here.
        TStatement used(Db, "DELETE FROM marriage_approvals WHERE character_id IN (?, ?)");
        used.Bind(1, first).Bind(2, second);
        used.Run();
        // One row each way, so each character finds the partner by its own id.
        for (auto [character, partner] : {std::pair{first, second}, std::pair{second, first}}) {
            TStatement s(Db,
                         "INSERT INTO marriages (character_id, partner_id, married_at) "
                         "VALUES (?, ?, ?)");
            s.Bind(1, character).Bind(2, partner).Bind(3, at);
            RunOne(Db, s, "already married");
        }
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        LogLine("error: wedding of characters " + std::to_string(first) + " and " +
                std::to_string(second) + ": " + e.what());
        return false;
    }
}

bool TMarriageStore::Divorce(int64_t first, int64_t second, std::span<const ItemTransfer> fee) {
    try {
        TDatabase::Transaction transaction(Db);
        Ledger.Apply(fee, static_cast<int64_t>(std::time(nullptr)));
        // When either direction's delete throws, the catch below drops the fee along with
        // everything else.
        for (auto [character, partner] : {std::pair{first, second}, std::pair{second, first}}) {
            TStatement s(Db, "DELETE FROM marriages WHERE character_id = ? AND partner_id = ?");
            s.Bind(1, character).Bind(2, partner);
            RunOne(Db, s, "not married");
        }
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        Ledger.Reset();
        LogLine("error: divorce of characters " + std::to_string(first) + " and " +
                std::to_string(second) + ": " + e.what());
        return false;
    }
}

std::string LoadPartnerName(TDatabase& db, int64_t character) {
    TStatement s(db,
                 "SELECT c.name FROM marriages m JOIN characters c ON c.id = m.partner_id "
                 "WHERE m.character_id = ?");
    s.Bind(1, character);
    // An empty string when no marriage row is found.
    return s.Step() ? s.Text(0) : std::string();
}

}  // namespace TarnelServer
