/*
 * Stores each character's quest rows, with Write as the one upsert both writers share inside their
 * own transactions. SaveQuest commits that row alone. FinishQuest applies the item transfers
 * through the ledger, writes the row, sets the experience and inserts an optional pet, all before
 * one commit. Failures are logged and returned as false.
 */
#include "server/core/QuestStore.h"

#include "server/core/Log.h"

#include <ctime>

namespace TarnelServer {

std::vector<QuestRecord> TQuestStore::LoadQuests(int64_t character) {
    TStatement s(Db,
                 "SELECT quest, state, count FROM quests WHERE character_id = ? ORDER BY quest");
    s.Bind(1, character);
    std::vector<QuestRecord> rows;
    while (s.Step())
        rows.push_back({static_cast<uint16_t>(s.Int(0)), static_cast<uint8_t>(s.Int(1)),
                        static_cast<uint16_t>(s.Int(2))});
    return rows;
}

// Replaces state and count of an existing (character, quest) row, and the caller must already hold
// the transaction.
void TQuestStore::Write(int64_t character, const QuestRecord& quest) {
    TStatement s(Db,
                 "INSERT INTO quests (character_id, quest, state, count) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT (character_id, quest) DO UPDATE SET state = excluded.state, "
                 "count = excluded.count");
    s.Bind(1, character).Bind(2, quest.Quest).Bind(3, quest.State).Bind(4, quest.Count);
    RunOne(Db, s, "refused");
}

bool TQuestStore::SaveQuest(int64_t character, const QuestRecord& quest) {
    try {
        TDatabase::Transaction transaction(Db);
        Write(character, quest);
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        LogLine("error: quest " + std::to_string(quest.Quest) + " of character " +
                std::to_string(character) + ": " + e.what());
        return false;
    }
}

bool TQuestStore::FinishQuest(int64_t character, const QuestRecord& quest, uint32_t experience,
                              std::span<const ItemTransfer> transfers, PetRecord* pet) {
    try {
        TDatabase::Transaction transaction(Db);
        // Transfers go first, stamped with wall-clock seconds.
        Ledger.Apply(transfers, static_cast<int64_t>(std::time(nullptr)));
        Write(character, quest);
        // Sets the experience to the given total rather than adding to it.
        TStatement s(Db, "UPDATE characters SET experience = ? WHERE id = ?");
        s.Bind(1, int64_t{experience}).Bind(2, character);
        RunOne(Db, s, "no such character");
        if (pet) TPetStore::Insert(Db, character, *pet);
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        // Reset runs on every failure here, whether or not Apply was reached.
        Ledger.Reset();
        LogLine("error: finishing quest " + std::to_string(quest.Quest) + " of character " +
                std::to_string(character) + ": " + e.what());
        return false;
    }
}

}  // namespace TarnelServer
