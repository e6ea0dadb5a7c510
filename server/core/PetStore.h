#pragma once
// Each character's pets as stored: their kind, their name (unique per owner, letter case
// ignored), their level and experience. A pet given as a quest's reward is written inside the
// quest's finishing transaction (QuestStore.h); a rename and a level's progress are single writes.

#include "server/core/Database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TarnelServer {

struct PetRecord {
    int64_t Id = 0;  ///< the row's id, 0 until stored
    uint8_t Kind = 0;
    std::string Name;
    uint8_t Level = 1;
    uint32_t Experience = 0;  ///< gathered since the pet was given, all levels together
    bool operator==(const PetRecord&) const = default;
};

enum class PetRenameResult : uint8_t { Renamed, NameTaken, Failed };

class IPetStore {
public:
    virtual ~IPetStore() = default;
    /// The character's pets in the order he got them. Throws TDatabaseError when the read failed.
    virtual std::vector<PetRecord> LoadPets(int64_t owner) = 0;
    /// Renames the pet, committed before returning; NameTaken when another of the owner's pets
    /// has the name.
    virtual PetRenameResult RenamePet(int64_t owner, int64_t pet, const std::string& name) = 0;
    /// Writes the pet's level and experience; false when the commit failed.
    virtual bool SavePetProgress(const PetRecord& pet) = 0;
};

class TPetStore : public IPetStore {
public:
    explicit TPetStore(TDatabase& db) : Db(db) {}
    std::vector<PetRecord> LoadPets(int64_t owner) override;
    PetRenameResult RenamePet(int64_t owner, int64_t pet, const std::string& name) override;
    bool SavePetProgress(const PetRecord& pet) override;

    /// Inserts the pet for the owner inside the caller's transaction and sets its Id. Throws
    /// TDatabaseError when refused (a name the owner's pets have already).
    static void Insert(TDatabase& db, int64_t owner, PetRecord& pet);

private:
    TDatabase& Db;
};

}  // namespace TarnelServer
