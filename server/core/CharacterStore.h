#pragma once
// What the world writes about characters while they play: their changing state, saved in
// batches, and every item that moves, committed before the player is told. The world sees only
// the interface, so the storage behind it can change (a shared database, a service) without the
// world noticing.

#include "server/core/AccountStore.h"
#include "server/core/Database.h"
#include "server/core/FriendListStore.h"
#include "server/core/ItemLedger.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace TarnelServer {

class ICharacterStore {
public:
    virtual ~ICharacterStore() = default;

    /// Saves what the world changes in a character (map, position, facing, posture, hit and
    /// second points with their maxima, level, experience, stat points, maximum weight) for
    /// every character given, in one transaction. Throws TDatabaseError when it failed.
    virtual void SaveStates(const std::vector<const CharacterRecord*>& characters) = 0;
    /// Every transfer in one transaction, each checked against the stored rows and logged;
    /// committed before returning. False when any check or the commit failed, and then nothing
    /// changed.
    virtual bool CommitItems(std::span<const ItemTransfer> transfers) = 0;
    /// A carried stack takes another cell; false when it is not held or the commit failed.
    virtual bool CommitMove(int64_t character, uint16_t item, uint8_t position) = 0;
    /// Every item lying on the ground, in placing order.
    virtual std::vector<GroundRecord> LoadGround() = 0;
    /// The friend and ignore lists; none where the storage keeps no lists.
    virtual IFriendListStore* FriendLists() { return nullptr; }
};

/// Characters in the server's SQLite database.
class TCharacterStore : public ICharacterStore {
public:
    explicit TCharacterStore(TDatabase& db);
    ~TCharacterStore() override;

    void SaveStates(const std::vector<const CharacterRecord*>& characters) override;
    bool CommitItems(std::span<const ItemTransfer> transfers) override;
    bool CommitMove(int64_t character, uint16_t item, uint8_t position) override;
    std::vector<GroundRecord> LoadGround() override;
    IFriendListStore* FriendLists() override { return &Lists; }

    /// Committed timer and shutdown saves so far (each one transaction), for the tests.
    int SaveTransactions() const { return Saves; }
    /// Tests: runs between a transfer's debit and its credit; a throw there fails the whole
    /// transaction as a crash would.
    std::function<void()> BetweenDebitAndCredit;

private:
    TDatabase& Db;
    TItemLedger Ledger;
    TFriendListStore Lists{Db};
    std::unique_ptr<TStatement> MoveStack;
    int Saves = 0;
};

}  // namespace TarnelServer
