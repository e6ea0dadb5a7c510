#pragma once
// What the world writes about characters while they play: their changing state, saved in
// batches, and every item that moves, committed before the player is told. The world sees only
// the interface, so the storage behind it can change (a shared database, a service) without the
// world noticing.

#include "protocol/item_entries.h"
#include "server/core/AccountStore.h"
#include "server/core/Database.h"
#include "server/core/FriendListStore.h"
#include "server/core/GuildStore.h"
#include "server/core/ItemLedger.h"
#include "server/core/MarketStore.h"
#include "server/core/MarriageStore.h"
#include "server/core/PetStore.h"
#include "server/core/PostStore.h"
#include "server/core/QuestStore.h"
#include "server/core/ReputationStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarnelServer {

class ICharacterStore {
public:
    virtual ~ICharacterStore() = default;

    /// Saves what the world changes in a character (map, position, facing, posture, hit and
    /// second points with their maxima, level, experience, stat points, the six stats, maximum
    /// weight, look) for
    /// every character given, in one transaction. Throws TDatabaseError when it failed.
    virtual void SaveStates(const std::vector<const CharacterRecord*>& characters) = 0;
    /// Every transfer in one transaction, each checked against the stored rows and logged;
    /// committed before returning. False when any check or the commit failed, and then nothing
    /// changed.
    virtual bool CommitItems(std::span<const ItemTransfer> transfers) = 0;
    /// A look bought: the look stored with every transfer paying for it, in one transaction, as
    /// CommitItems; false when anything failed, and then nothing changed.
    virtual bool CommitLook(const CharacterRecord& character,
                            std::span<const ItemTransfer> payment) = 0;
    /// The six stats, the unspent points, the maxima and the current hit and second points,
    /// committed in one transaction before returning; false when the commit failed, and then
    /// nothing changed.
    virtual bool CommitStats(const CharacterRecord& character) = 0;
    /// The learned spells, the six stats and the unspent points with the points' maxima and
    /// current values stored with every transfer paying for them, in one transaction, as
    /// CommitItems; false when anything failed, and then nothing changed.
    virtual bool CommitSkills(const CharacterRecord& character,
                              std::span<const ItemTransfer> payment) = 0;
    /// A carried stack takes another cell; false when it is not held or the commit failed.
    virtual bool CommitMove(int64_t character, uint16_t item, uint8_t position) = 0;
    /// Every item lying on this shard's ground, in placing order.
    virtual std::vector<GroundRecord> LoadGround() = 0;
    /// The least ground id no shard has used yet; 0 where the storage cannot tell. Ground ids are
    /// shared by the shards over one database, their rows are not.
    virtual uint64_t NextGroundId() { return 0; }
    /// The item of a hotkey slot (kNoneItem clears it), committed before returning; false when
    /// the commit failed.
    virtual bool SaveHotkey(int64_t character, uint8_t slot, uint16_t item) = 0;
    /// The spell of slot `from` moves to the empty slot `to`, committed before returning; false
    /// when `from` holds no spell, `to` holds one, or the commit failed.
    virtual bool CommitSpellMove(int64_t character, uint8_t from, uint8_t to) = 0;
    /// The character's locker entries in their order. Throws TDatabaseError when the read
    /// failed.
    virtual std::vector<Protocol::ItemEntry> LoadLocker(int64_t character) = 0;
    /// The entries of a chest of the maps in their order (none for a chest never used).
    virtual std::vector<Protocol::ItemEntry> LoadChest(uint16_t chest) = 0;
    /// The friend and ignore lists; none where the storage keeps no lists.
    virtual IFriendListStore* FriendLists() { return nullptr; }
    /// The guilds; none where the storage keeps no guilds.
    virtual IGuildStore* Guilds() { return nullptr; }
    /// Mails and town board posts; none where the storage keeps none.
    virtual IPostStore* Posts() { return nullptr; }
    /// The market's offers and gold; none where the storage keeps no market.
    virtual IMarketStore* Market() { return nullptr; }
    /// The characters' quests; none where the storage keeps no quests.
    virtual IQuestStore* Quests() { return nullptr; }
    /// Reputation ratings and renames; none where the storage keeps neither.
    virtual IReputationStore* Reputation() { return nullptr; }
    /// Marriages and their approvals; none where the storage keeps none.
    virtual IMarriageStore* Marriages() { return nullptr; }
    /// The characters' pets; none where the storage keeps no pets.
    virtual IPetStore* Pets() { return nullptr; }
};

/// Characters in the server's SQLite database; the ground is the shard's.
class TCharacterStore : public ICharacterStore {
public:
    explicit TCharacterStore(TDatabase& db, std::string shard = "main");
    ~TCharacterStore() override;

    void SaveStates(const std::vector<const CharacterRecord*>& characters) override;
    bool CommitItems(std::span<const ItemTransfer> transfers) override;
    bool CommitLook(const CharacterRecord& character,
                    std::span<const ItemTransfer> payment) override;
    bool CommitSkills(const CharacterRecord& character,
                      std::span<const ItemTransfer> payment) override;
    bool CommitMove(int64_t character, uint16_t item, uint8_t position) override;
    bool CommitStats(const CharacterRecord& character) override;
    std::vector<GroundRecord> LoadGround() override;
    uint64_t NextGroundId() override;
    bool SaveHotkey(int64_t character, uint8_t slot, uint16_t item) override;
    bool CommitSpellMove(int64_t character, uint8_t from, uint8_t to) override;
    std::vector<Protocol::ItemEntry> LoadLocker(int64_t character) override;
    std::vector<Protocol::ItemEntry> LoadChest(uint16_t chest) override;
    IFriendListStore* FriendLists() override { return &Lists; }
    IGuildStore* Guilds() override { return &GuildTables; }
    IPostStore* Posts() override { return &PostRows; }
    IMarketStore* Market() override { return &MarketRows; }
    IQuestStore* Quests() override { return &QuestRows; }
    IReputationStore* Reputation() override { return &ReputationRows; }
    IMarriageStore* Marriages() override { return &MarriageRows; }
    IPetStore* Pets() override { return &PetRows; }

    /// Committed timer and shutdown saves so far (each one transaction), for the tests.
    int SaveTransactions() const { return Saves; }
    /// Tests: runs between a transfer's debit and its credit; a throw there fails the whole
    /// transaction as a crash would.
    std::function<void()> BetweenDebitAndCredit;

private:
    TDatabase& Db;
    std::string Shard;
    TItemLedger Ledger;
    TFriendListStore Lists{Db};
    TGuildStore GuildTables{Db};
    TPostStore PostRows{Db};
    TMarketStore MarketRows{Db};
    TQuestStore QuestRows{Db, Ledger};
    TReputationStore ReputationRows{Db};
    TMarriageStore MarriageRows{Db, Ledger};
    TPetStore PetRows{Db};
    std::unique_ptr<TStatement> MoveStack;
    std::unique_ptr<TStatement> WriteLook;
    int Saves = 0;
};

}  // namespace TarnelServer
