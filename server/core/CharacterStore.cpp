#include "server/core/CharacterStore.h"

#include "content/ContentTypes.h"
#include "server/core/Log.h"

namespace TarnelServer {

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

bool TCharacterStore::CommitStack(const CharacterRecord& c, uint16_t item, uint32_t amount,
                                  uint8_t position) {
    try {
        TDatabase::Transaction t(Db);
        if (amount == 0 && item != GOLD_ITEM) {
            TStatement s(Db.Handle(), "DELETE FROM inventory WHERE character_id = ? AND item = ?");
            s.Bind(1, c.Id).Bind(2, item).Run();
        } else {
            TStatement s(Db.Handle(),
                         "INSERT INTO inventory (character_id, item, amount, position) "
                         "VALUES (?, ?, ?, ?) ON CONFLICT(character_id, item) DO UPDATE SET "
                         "amount = excluded.amount, position = excluded.position");
            s.Bind(1, c.Id).Bind(2, item).Bind(3, amount).Bind(4, position).Run();
        }
        t.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        LogLine("error: storing item " + std::to_string(item) + " of '" + c.Name +
                "': " + e.what());
        return false;
    }
}

bool TCharacterStore::CommitDrop(const CharacterRecord& character, uint16_t item, uint32_t amount,
                                 uint8_t position, const GroundRecord&) {
    return CommitStack(character, item, amount, position);
}

bool TCharacterStore::CommitPickUp(const CharacterRecord& character, uint16_t item, uint32_t amount,
                                   uint8_t position, const GroundRecord&) {
    return CommitStack(character, item, amount, position);
}

}  // namespace TarnelServer
