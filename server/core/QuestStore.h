#pragma once
// Each character's quests as stored: which he took, whether he finished them and how far their
// goal has come. Taking a quest and counting towards it are single writes; finishing one writes
// its state, its experience and every item it takes and gives in one transaction.

#include "server/core/Database.h"
#include "server/core/ItemLedger.h"
#include "server/core/PetStore.h"

#include <cstdint>
#include <span>
#include <vector>

namespace TarnelServer {

struct QuestRecord {
    uint16_t Quest = 0;
    uint8_t State = 0;   ///< 0 in progress, 1 done, 2 failed
    uint16_t Count = 0;  ///< the goal's progress: kills so far, 1 once the talk goal was met
    bool operator==(const QuestRecord&) const = default;
};

class IQuestStore {
public:
    virtual ~IQuestStore() = default;
    /// The character's quests by quest id. Throws TDatabaseError when the read failed.
    virtual std::vector<QuestRecord> LoadQuests(int64_t character) = 0;
    /// Writes the quest's row (taken, or its count changed), committed before returning; false
    /// when the commit failed.
    virtual bool SaveQuest(int64_t character, const QuestRecord& quest) = 0;
    /// The quest's row, the character's experience, every transfer and the pet it gives (none:
    /// nullptr; its Id is set) in one transaction; false when anything failed, and then nothing
    /// changed.
    virtual bool FinishQuest(int64_t character, const QuestRecord& quest, uint32_t experience,
                             std::span<const ItemTransfer> transfers, PetRecord* pet) = 0;
};

class TQuestStore : public IQuestStore {
public:
    TQuestStore(TDatabase& db, TItemLedger& ledger) : Db(db), Ledger(ledger) {}
    std::vector<QuestRecord> LoadQuests(int64_t character) override;
    bool SaveQuest(int64_t character, const QuestRecord& quest) override;
    bool FinishQuest(int64_t character, const QuestRecord& quest, uint32_t experience,
                     std::span<const ItemTransfer> transfers, PetRecord* pet) override;

private:
    void Write(int64_t character, const QuestRecord& quest);

    TDatabase& Db;
    TItemLedger& Ledger;
};

}  // namespace TarnelServer
