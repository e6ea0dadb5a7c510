#pragma once
// What the world writes about characters while they play: their changing state, saved in
// batches, and the carried items that move between them and the ground, committed before the
// player is told. The world sees only the interface, so the storage behind it can change (a
// shared database, a service) without the world noticing.

#include "server/core/AccountStore.h"
#include "server/core/Database.h"

#include <cstdint>
#include <vector>

namespace TarnelServer {

/// An item lying on the ground.
struct GroundRecord {
    uint64_t Id = 0;
    uint16_t Map = 0, X = 0, Y = 0;
    uint16_t Item = 0;
    uint32_t Amount = 0;
    int64_t Owner = 0;  ///< character id the item is kept for, 0 for none
    int64_t ProtectedUntil = 0, ExpiresAt = 0;
};

class ICharacterStore {
public:
    virtual ~ICharacterStore() = default;

    /// Saves what the world changes in a character (map, position, facing, posture, hit and
    /// second points with their maxima, level, experience, stat points, maximum weight) for
    /// every character given, in one transaction. Throws TDatabaseError when it failed.
    virtual void SaveStates(const std::vector<const CharacterRecord*>& characters) = 0;
    /// A carried stack went to the ground: the character's entry for the item now holds
    /// `amount` at `position` (0 removes it, except gold, which stays at 0). Committed before
    /// returning; false when the commit failed, and then nothing changed.
    virtual bool CommitDrop(const CharacterRecord& character, uint16_t item, uint32_t amount,
                            uint8_t position, const GroundRecord& ground) = 0;
    /// A ground item was picked up into the character's entry for the item.
    virtual bool CommitPickUp(const CharacterRecord& character, uint16_t item, uint32_t amount,
                              uint8_t position, const GroundRecord& ground) = 0;
};

/// Characters in the server's SQLite database. Ground items stay in memory: a crash loses what
/// lay on the ground, never a carried item, and never makes a copy.
class TCharacterStore : public ICharacterStore {
public:
    explicit TCharacterStore(TDatabase& db) : Db(db) {}

    void SaveStates(const std::vector<const CharacterRecord*>& characters) override;
    bool CommitDrop(const CharacterRecord& character, uint16_t item, uint32_t amount,
                    uint8_t position, const GroundRecord& ground) override;
    bool CommitPickUp(const CharacterRecord& character, uint16_t item, uint32_t amount,
                      uint8_t position, const GroundRecord& ground) override;

    /// Committed timer and shutdown saves so far (each one transaction), for the tests.
    int SaveTransactions() const { return Saves; }

private:
    bool CommitStack(const CharacterRecord& character, uint16_t item, uint32_t amount,
                     uint8_t position);

    TDatabase& Db;
    int Saves = 0;
};

}  // namespace TarnelServer
