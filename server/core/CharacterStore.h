#pragma once
// What the world writes about characters while they play: their changing state, saved in
// batches, and every item that moves, committed before the player is told. The world sees only
// the interface, so the storage behind it can change (a shared database, a service) without the
// world noticing.

#include "server/core/AccountStore.h"
#include "server/core/Database.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace TarnelServer {

/// An item lying on the ground. Times are of the wall clock, in milliseconds.
struct GroundRecord {
    uint64_t Id = 0;
    uint16_t Map = 0, X = 0, Y = 0;
    uint16_t Item = 0;
    uint32_t Amount = 0;
    int64_t Owner = 0;  ///< character id the item is kept for, 0 for none
    int64_t ProtectedUntil = 0, ExpiresAt = 0;
};

/// Where an item is: in a character's grid or paperdoll slot, on the ground, or outside the game
/// (made by the world, or destroyed).
struct ItemPlace {
    enum class Kind : uint8_t { Outside, Inventory, Equipment, Ground };
    Kind Where = Kind::Outside;
    int64_t Character = 0;
    uint8_t Spot = 0;     ///< inventory: the cell a new stack takes; equipment: the slot
    GroundRecord Ground;  ///< ground only

    static ItemPlace Outside() { return {}; }
    static ItemPlace Inventory(int64_t character, uint8_t position) {
        return {Kind::Inventory, character, position, {}};
    }
    static ItemPlace Equipment(int64_t character, uint8_t slot) {
        return {Kind::Equipment, character, slot, {}};
    }
    static ItemPlace OnGround(const GroundRecord& ground) { return {Kind::Ground, 0, 0, ground}; }
};

/// An amount of an item leaving one place for another, logged with its reason. A debit must find
/// what it takes (the held amount, the worn item, the ground row); a credit must find room (an
/// empty slot, a stack below 2^24, a cell for a new stack).
struct ItemTransfer {
    uint16_t Item = 0;
    uint32_t Amount = 0;
    ItemPlace From, To;
    std::string_view Reason;
};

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

    /// Committed timer and shutdown saves so far (each one transaction), for the tests.
    int SaveTransactions() const { return Saves; }
    /// Tests: runs between a transfer's debit and its credit; a throw there fails the whole
    /// transaction as a crash would.
    std::function<void()> BetweenDebitAndCredit;

private:
    struct Statements;
    void Debit(const ItemTransfer& t);
    void Credit(const ItemTransfer& t);

    TDatabase& Db;
    std::unique_ptr<Statements> S;
    int Saves = 0;
};

}  // namespace TarnelServer
