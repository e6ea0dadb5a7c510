/*
 * Reads and writes the ratings table and character names. Rate keeps one row per rater and rated
 * pair through an upsert, and Score sums over those rows. Rename checks the name, then writes it
 * with its time in one transaction. Write errors are logged and reported as false or Failed.
 */
#include "server/core/ReputationStore.h"

#include "server/core/ItemLedger.h"
#include "server/core/Log.h"

namespace TarnelServer {

std::optional<NamedCharacter> TReputationStore::FindCharacter(const std::string& name) {
    TStatement s(Db, "SELECT id, account_id, name FROM characters WHERE name = ?");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    return NamedCharacter{s.Int(0), s.Int(1), s.Text(2)};
}

// COALESCE gives 0 when the rater has rated no one.
int64_t TReputationStore::LastRatedAt(int64_t rater) {
    TStatement s(Db, "SELECT coalesce(max(rated_at), 0) FROM ratings WHERE rater_id = ?");
    s.Bind(1, rater);
    return s.Step() ? s.Int(0) : 0;
}

// Rating the same character again replaces both the value and the time.
bool TReputationStore::Rate(int64_t rater, int64_t rated, uint8_t rating, int64_t now) {
    try {
        TDatabase::Transaction transaction(Db);
        TStatement s(
            Db,
            "INSERT INTO ratings (rater_id, rated_id, rating, rated_at) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (rater_id, rated_id) DO UPDATE SET rating = excluded.rating, "
            "rated_at = excluded.rated_at");
        s.Bind(1, rater).Bind(2, rated).Bind(3, int64_t{rating}).Bind(4, now);
        RunOne(Db, s, "refused");
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        LogLine("error: rating of character " + std::to_string(rated) + " by " +
                std::to_string(rater) + ": " + e.what());
        return false;
    }
}

int64_t TReputationStore::Score(int64_t character) {
    // Each rating counts as rating - 1, so ratings 2 and 0 sum to 1 + (-1) = 0, and no ratings
    // give 0.
    TStatement s(Db, "SELECT coalesce(sum(rating - 1), 0) FROM ratings WHERE rated_id = ?");
    s.Bind(1, character);
    return s.Step() ? s.Int(0) : 0;
}

int64_t TReputationStore::RenamedAt(int64_t character) {
    TStatement s(Db, "SELECT renamed_at FROM characters WHERE id = ?");
    s.Bind(1, character);
    // Gives 0 as well when no such character exists.
    return s.Step() ? s.Int(0) : 0;
}

RenameStatus TReputationStore::Rename(int64_t character, const std::string& name, int64_t now) {
    try {
        TDatabase::Transaction transaction(Db);
        TStatement taken(Db, "SELECT 1 FROM characters WHERE name = ?");
        taken.Bind(1, name);
        if (taken.Step()) return RenameStatus::Taken;
        TStatement s(Db, "UPDATE characters SET name = ?, renamed_at = ? WHERE id = ?");
        s.Bind(1, name).Bind(2, now).Bind(3, character);
        s.Run();
        // A constraint refusal of the update also gives Taken, returned before Commit.
        if (s.ConstraintFailed()) return RenameStatus::Taken;
        // No changed row means no such character, and the throw lands in the catch below, which
        // logs and gives Failed.
        if (Db.Changes() != 1) throw TDatabaseError("no such character");
        transaction.Commit();
        return RenameStatus::Renamed;
    } catch (const TDatabaseError& e) {
        LogLine("error: renaming character " + std::to_string(character) + ": " + e.what());
        return RenameStatus::Failed;
    }
}

}  // namespace TarnelServer
