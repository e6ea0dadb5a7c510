/*
 * Reads and changes a character's friend and ignore lists in friend_lists, ordered by position,
 * and finds characters by name. The two writes each run in a transaction that rolls back unless
 * committed, and turn any database error into false.
 */
#include "server/core/FriendListStore.h"

namespace TarnelServer {

std::vector<ListedCharacter> TFriendListStore::LoadList(int64_t owner, uint8_t kind) {
    TStatement s(Db,
                 "SELECT c.id, c.name FROM friend_lists f JOIN characters c ON c.id = f.listed_id "
                 "WHERE f.character_id = ? AND f.kind = ? ORDER BY f.position");
    s.Bind(1, owner).Bind(2, int64_t{kind});
    std::vector<ListedCharacter> list;
    while (s.Step()) list.push_back({s.Int(0), s.Text(1)});
    return list;
}

bool TFriendListStore::AppendToList(int64_t owner, uint8_t kind, int64_t listed) {
    try {
        TDatabase::Transaction t(Db);
        // The new position is one past the highest, or 0 on an empty list through COALESCE(-1);
        // positions 0 and 2 give 3.
        TStatement s(Db,
                     "INSERT INTO friend_lists (character_id, kind, position, listed_id) "
                     "SELECT ?1, ?2, COALESCE(MAX(position), -1) + 1, ?3 FROM friend_lists "
                     "WHERE character_id = ?1 AND kind = ?2");
        s.Bind(1, owner).Bind(2, int64_t{kind}).Bind(3, listed).Run();
        // A constraint violation returns before Commit, so the transaction rolls back.
        if (s.ConstraintFailed()) return false;
        t.Commit();
        return true;
    } catch (const TDatabaseError&) {
        return false;
    }
}

bool TFriendListStore::RemoveFromList(int64_t owner, uint8_t kind, size_t index) {
    try {
        TDatabase::Transaction t(Db);
        // Deleted characters leave gaps in the positions: the index counts the rows in order.
        TStatement s(
            Db,
            "DELETE FROM friend_lists WHERE character_id = ?1 AND kind = ?2 AND position = "
            "(SELECT position FROM friend_lists WHERE character_id = ?1 AND kind = ?2 "
            "ORDER BY position LIMIT 1 OFFSET ?3)");
        // With positions 0, 3 and 5, index 1 skips one row and deletes position 3.
        s.Bind(1, owner).Bind(2, int64_t{kind}).Bind(3, static_cast<int64_t>(index)).Run();
        // An index past the end makes the subquery NULL, which matches no row, so nothing is
        // deleted.
        if (Db.Changes() != 1) return false;
        t.Commit();
        return true;
    } catch (const TDatabaseError&) {
        return false;
    }
}

std::optional<ListedCharacter> TFriendListStore::FindCharacter(const std::string& name) {
    TStatement s(Db, "SELECT id, name FROM characters WHERE name = ? COLLATE NOCASE");
    s.Bind(1, name);
    // Only the first match is read.
    if (!s.Step()) return std::nullopt;
    return ListedCharacter{s.Int(0), s.Text(1)};
}

}  // namespace TarnelServer
