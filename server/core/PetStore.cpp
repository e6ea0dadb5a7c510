/*
 * Keeps pets in the pets table through TDatabase and TStatement. LoadPets reads an owner's rows
 * ordered by row id. Insert works inside a transaction the caller holds and fills in the new id.
 * RenamePet and SavePetProgress each open their own transaction and report failure as a result
 * value, logging database errors instead of throwing.
 */
#include "server/core/PetStore.h"

#include "server/core/ItemLedger.h"
#include "server/core/Log.h"

namespace TarnelServer {

std::vector<PetRecord> TPetStore::LoadPets(int64_t owner) {
    TStatement s(
        Db, "SELECT id, kind, name, level, experience FROM pets WHERE owner_id = ? ORDER BY id");
    s.Bind(1, owner);
    std::vector<PetRecord> pets;
    while (s.Step())
        pets.push_back({s.Int(0), static_cast<uint8_t>(s.Int(1)), s.Text(2),
                        static_cast<uint8_t>(s.Int(3)), static_cast<uint32_t>(s.Int(4))});
    return pets;
}

void TPetStore::Insert(TDatabase& db, int64_t owner, PetRecord& pet) {
    TStatement s(
        db, "INSERT INTO pets (owner_id, kind, name, level, experience) VALUES (?, ?, ?, ?, ?)");
    s.Bind(1, owner).Bind(2, pet.Kind).Bind(3, pet.Name).Bind(4, pet.Level);
    // Passed as int64_t, which holds every uint32_t value.
    s.Bind(5, int64_t{pet.Experience});
    RunOne(db, s, "pet refused");
    pet.Id = db.LastInsertId();
}

PetRenameResult TPetStore::RenamePet(int64_t owner, int64_t pet, const std::string& name) {
    try {
        TDatabase::Transaction transaction(Db);
        TStatement s(Db, "UPDATE pets SET name = ? WHERE id = ? AND owner_id = ?");
        s.Bind(1, name).Bind(2, pet).Bind(3, owner);
        s.Run();
        // A constraint failure is taken as the owner's name clash; returning before Commit leaves
        // the rename uncommitted.
        if (s.ConstraintFailed()) return PetRenameResult::NameTaken;
        // No changed row means no pet with this id belongs to this owner, so another owner's pet
        // cannot be renamed.
        if (Db.Changes() != 1) return PetRenameResult::Failed;
        transaction.Commit();
        return PetRenameResult::Renamed;
    } catch (const TDatabaseError& e) {
        LogLine("error: renaming pet " + std::to_string(pet) + ": " + e.what());
        return PetRenameResult::Failed;
    }
}

bool TPetStore::SavePetProgress(const PetRecord& pet) {
    try {
        TDatabase::Transaction transaction(Db);
        TStatement s(Db, "UPDATE pets SET level = ?, experience = ? WHERE id = ?");
        s.Bind(1, pet.Level).Bind(2, int64_t{pet.Experience}).Bind(3, pet.Id);
        // Only level and experience are written; kind and name are left as stored.
        RunOne(Db, s, "no such pet");
        transaction.Commit();
        return true;
    } catch (const TDatabaseError& e) {
        LogLine("error: saving pet " + std::to_string(pet.Id) + ": " + e.what());
        return false;
    }
}

}  // namespace TarnelServer
