#pragma once
// Accounts, characters and client identifiers in the database. Every statement that reads or
// changes a character names the owning account too, so a session can only ever reach its own.

#include "protocol/content_widths.h"
#include "protocol/enter_game.h"
#include "protocol/login_messages.h"
#include "server/core/Database.h"
#include "server/core/GuildMembership.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarnelServer {

struct AccountRecord {
    int64_t Id = 0;
    std::string Name;
    std::string PasswordHash;
    bool Activated = false;
    bool Banned = false;
    bool Staff = false;  ///< may use the staff commands; marked by the operator
};

struct NewAccount {
    std::string Name, PasswordHash, FullName, Location, Email;
    bool Activated = true;
    std::string Address;  ///< where the request came from, for the per-address limit
};

/// A character's whole stored state.
struct CharacterRecord {
    int64_t Id = 0;
    int64_t AccountId = 0;
    std::string Name;  ///< as the Name encoding reads it back: first letter upper case
    std::string Title;
    bool Blocked = false;
    bool Staff = false;  ///< of a staff account (not stored with the character)
    Protocol::Look Look;
    uint8_t Level = 1;
    uint32_t Experience = 0;
    uint16_t HitPoints = 0, MaxHitPoints = 0, SecondPoints = 0, MaxSecondPoints = 0;
    uint16_t StatPoints = 0;
    std::array<uint8_t, 6> Stats{};  ///< STR, INT, WIS, AGI, CON, CHA
    uint16_t Map = 0, X = 0, Y = 0;
    uint8_t Direction = 3;  ///< 1..4
    uint8_t Posture = 0;
    /// Worn item per paperdoll slot (0..14), 52 when the slot is empty.
    std::array<uint16_t, Protocol::kPaperdollSlotCount> Equipment = EmptyEquipment();
    uint16_t MaxWeight = 0;
    std::vector<Protocol::Server::EnterGame::InventoryEntry> Inventory;
    std::array<uint8_t, 16> Spells{};   ///< spell id per slot, 0 = empty
    std::array<uint16_t, 6> Hotkeys{};  ///< item id per hotkey, 52 = empty
    /// The guild he belongs to (message 12's guild block, the tag others see); none outside one.
    std::optional<GuildMembership> Guild;
    /// The name of the character he is married to (message 12's partner); empty when unmarried.
    std::string Partner;
    /// The experience window's figures, kept with the character.
    struct ExperienceLog {
        uint32_t Today = 0;  ///< gained on Day
        int32_t Day = 0;     ///< the local calendar day of Today as yyyymmdd, 0 never
        uint32_t BestKill = 0, LastKill = 0;
        int64_t PlayedMs = 0;       ///< time in the world, all told
        int64_t PlayedTodayMs = 0;  ///< time in the world on Day
        bool operator==(const ExperienceLog&) const = default;
    } Log;

    Protocol::CharacterEntry Entry() const;
    /// The five items drawn on the character, as ordinals of their classes.
    Protocol::Worn5 Worn() const;

    static constexpr std::array<uint16_t, Protocol::kPaperdollSlotCount> EmptyEquipment() {
        std::array<uint16_t, Protocol::kPaperdollSlotCount> slots{};
        slots.fill(Protocol::kNoneItem);
        return slots;
    }
};

/// An item's ordinal within its equipment class; 0 for none or an item that is not worn.
uint8_t EquipOrdinal(uint16_t item);

/// Names of the places an item can be, as the item log writes them.
std::string InventoryPlace(int64_t character);
std::string EquipmentPlace(int64_t character, int slot);
std::string GroundPlace(uint64_t groundId);

enum class CreateStatus { Created, NameTaken, Full, QuotaReached };

/// How many accounts one address may create in a period; Limit 0 means no limit.
struct AccountQuota {
    int Limit = 0;
    int64_t Since = 0;  ///< accounts created from this time on count
};

/// What a character's deletion changed for characters who remain.
struct CharacterDeletion {
    int64_t Character = 0;
    /// The member the deleted owner's guild passed to (now at rank 0).
    std::optional<int64_t> GuildSuccessor;
};

class TAccountStore {
public:
    explicit TAccountStore(TDatabase& db) : Db(db) {}

    std::optional<AccountRecord> FindAccount(const std::string& name);
    /// NameTaken when the name exists in any letter case; QuotaReached when the account's address
    /// already created the quota's limit, counted in the same transaction as the insert.
    CreateStatus CreateAccount(const NewAccount& account, int64_t now,
                               const AccountQuota& quota = {});
    void SetPasswordHash(int64_t accountId, const std::string& hash);
    void SetBanned(int64_t accountId, bool banned);
    void SetActivated(int64_t accountId, bool activated);
    /// Marks the account as staff or not; false when no account has the name.
    bool SetStaff(const std::string& name, bool staff);
    /// The login's time and, when the client has one, its identifier with the address, in one
    /// transaction: identifiers are written only for clients that logged in.
    void RecordLogin(int64_t accountId, int64_t now, uint32_t clientIdentifier = 0,
                     const std::string& address = {});
    int CountAccountsCreatedFrom(const std::string& address, int64_t since);

    /// Login's writes (RecordLogin's rows) in one transaction with the account's lease for the
    /// shard, lasting `seconds` by the database's clock; false, and nothing written, while
    /// another shard holds a lease that has not expired. An expired one is taken over, and so is
    /// one of this shard (its process knows in memory whether the account is in use).
    bool RecordLeasedLogin(int64_t accountId, int64_t now, const std::string& shard, int seconds,
                           uint32_t clientIdentifier = 0, const std::string& address = {});
    /// Every lease of the shard lasts `seconds` more from now, in one statement. Returns the
    /// accounts whose leases the shard still holds: one missing was taken over by another shard
    /// while this one did not renew (a stalled process).
    std::vector<int64_t> RenewLeases(const std::string& shard, int seconds);
    void ReleaseLease(int64_t accountId, const std::string& shard);
    /// The shard's leases left by a process that stopped without releasing them.
    void ClearLeases(const std::string& shard);

    /// The account's characters in creation order (slot 0 first), without inventory and lists.
    std::vector<CharacterRecord> ListCharacters(int64_t accountId);
    /// Adds the character with its inventory, spells and hotkeys; Full when the account already
    /// has three, NameTaken when the name exists in any letter case.
    CreateStatus CreateCharacter(int64_t accountId, CharacterRecord& character, int64_t now);
    /// Deletes the account's character, in one transaction with the item log's rows for all it
    /// carried, wore and kept in the locker (taken outside, "character deleted"); false when it is
    /// not this account's. `now`: the log's time, seconds of the wall clock.
    std::optional<CharacterDeletion> DeleteCharacter(int64_t accountId, int64_t characterId,
                                                     int64_t now);
    /// The whole state of the account's character, or nothing when it is not this account's.
    std::optional<CharacterRecord> LoadCharacter(int64_t accountId, int64_t characterId);
    void SavePosition(int64_t accountId, int64_t characterId, uint16_t map, uint16_t x, uint16_t y,
                      uint8_t direction);

    /// A new random, non-zero client identifier that no stored row uses yet; stored only once a
    /// client with it logs in (RecordLogin).
    uint32_t NewClientIdentifier();

private:
    bool TakeLeaseAndLogin(int64_t accountId, int64_t now, const std::string& shard, int seconds,
                           uint32_t clientIdentifier, const std::string& address);
    void WriteLogin(int64_t accountId, int64_t now, uint32_t clientIdentifier,
                    const std::string& address);
    /// Writes a new character's inventory, equipment, spell and hotkey rows.
    void SaveLists(const CharacterRecord& character, int64_t now);

    TDatabase& Db;
};

}  // namespace TarnelServer
