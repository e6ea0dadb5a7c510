/*
 * Stores accounts, characters and per-shard login leases in a SQL database through TStatement and
 * TDatabase. Character rows are read with one shared column list, and ReadCharacter follows its
 * order index by index. Equipment, inventory, spells and hotkeys live in their own tables keyed by
 * character id. Multi-step changes run inside a TDatabase::Transaction and commit only at the end,
 * so an early return leaves their writes uncommitted. Items that enter or leave the game are
 * logged, and leases let one shard at a time log an account in, with expiry measured by the
 * database clock.
 */
#include "server/core/AccountStore.h"

#include "content/Content.h"
#include "content/Experience.h"
#include "server/core/GuildStore.h"
#include "server/core/ItemLedger.h"
#include "server/core/MarriageStore.h"

#include <sodium.h>

#include <algorithm>

namespace TarnelServer {

namespace {

// Column order shared by the character queries and ReadCharacter.
const char* const kCharacterColumns =
    "id, account_id, name, title, blocked, female, skin, hair_style, hair_colour, level, "
    "experience, hit_points, max_hit_points, second_points, max_second_points, stat_points, "
    "stat_str, stat_int, stat_wis, stat_agi, stat_con, stat_cha, map, x, y, direction, posture, "
    "max_weight, exp_today, exp_day, exp_best_kill, exp_last_kill, played_ms, played_today_ms";

// The where text is pasted in as given and values are bound afterwards; for example "id = ?"
// selects every kCharacterColumns column of the character with that id.
std::string CharacterQuery(const char* where) {
    return std::string("SELECT ") + kCharacterColumns + " FROM characters WHERE " + where;
}

// No range check is made: the value is converted as static_cast converts it.
template <typename T>
T Narrow(int64_t value) {
    return static_cast<T>(value);
}

CharacterRecord ReadCharacter(const TStatement& s) {
    CharacterRecord c;
    // i walks the columns in kCharacterColumns order, so a new column must take the same position
    // in both places.
    int i = 0;
    c.Id = s.Int(i++);
    c.AccountId = s.Int(i++);
    c.Name = s.Text(i++);
    c.Title = s.Text(i++);
    c.Blocked = s.Int(i++) != 0;
    c.Look.Female = s.Int(i++) != 0;
    c.Look.Skin = Narrow<int8_t>(s.Int(i++));
    c.Look.HairStyle = Narrow<int8_t>(s.Int(i++));
    c.Look.HairColour = Narrow<int8_t>(s.Int(i++));
    c.Level = Narrow<uint8_t>(s.Int(i++));
    c.Experience = Narrow<uint32_t>(s.Int(i++));
    c.HitPoints = Narrow<uint16_t>(s.Int(i++));
    c.MaxHitPoints = Narrow<uint16_t>(s.Int(i++));
    c.SecondPoints = Narrow<uint16_t>(s.Int(i++));
    c.MaxSecondPoints = Narrow<uint16_t>(s.Int(i++));
    c.StatPoints = Narrow<uint16_t>(s.Int(i++));
    // One column is read per element of Stats, following the stat_str to stat_cha columns in
    // kCharacterColumns.
    for (auto& stat : c.Stats) stat = Narrow<uint8_t>(s.Int(i++));
    c.Map = Narrow<uint16_t>(s.Int(i++));
    c.X = Narrow<uint16_t>(s.Int(i++));
    c.Y = Narrow<uint16_t>(s.Int(i++));
    c.Direction = Narrow<uint8_t>(s.Int(i++));
    c.Posture = Narrow<uint8_t>(s.Int(i++));
    c.MaxWeight = Narrow<uint16_t>(s.Int(i++));
    c.Log.Today = Narrow<uint32_t>(s.Int(i++));
    c.Log.Day = Narrow<int32_t>(s.Int(i++));
    c.Log.BestKill = Narrow<uint32_t>(s.Int(i++));
    c.Log.LastKill = Narrow<uint32_t>(s.Int(i++));
    c.Log.PlayedMs = s.Int(i++);
    c.Log.PlayedTodayMs = s.Int(i++);
    return c;
}

void ReadEquipment(TDatabase& db, CharacterRecord& c) {
    TStatement s(db, "SELECT slot, item FROM equipment WHERE character_id = ?");
    s.Bind(1, c.Id);
    while (s.Step()) {
        int64_t slot = s.Int(0);
        // Slots outside 0 to kPaperdollSlotCount - 1 are skipped, and slots with no row keep what
        // Equipment already held.
        if (slot >= 0 && slot < Protocol::kPaperdollSlotCount)
            c.Equipment[static_cast<size_t>(slot)] = Narrow<uint16_t>(s.Int(1));
    }
}

}  // namespace

uint8_t EquipOrdinal(uint16_t item) {
    const Tarn_EquipData* equip = Content::Equip(item);
    // 0 means nothing worn: either there is no equipment data for the item or the item cannot be
    // equipped.
    return equip && equip->EquipClass != kNotEquippable ? static_cast<uint8_t>(equip->Ordinal) : 0;
}

// These strings name an item's place in the item log; for example InventoryPlace(42) gives
// "inventory:42" and EquipmentPlace(42, 3) gives "equipment:42:3".
std::string InventoryPlace(int64_t character) { return "inventory:" + std::to_string(character); }

std::string EquipmentPlace(int64_t character, int slot) {
    return "equipment:" + std::to_string(character) + ":" + std::to_string(slot);
}

std::string GroundPlace(uint64_t groundId) { return "ground:" + std::to_string(groundId); }

Protocol::Worn5 CharacterRecord::Worn() const {
    using namespace Protocol;
    // The five ordinals go in the order armour, boots, hat, weapon, shield.
    return {EquipOrdinal(Equipment[kArmourSlot]), EquipOrdinal(Equipment[kBootsSlot]),
            EquipOrdinal(Equipment[kHatSlot]), EquipOrdinal(Equipment[kWeaponSlot]),
            EquipOrdinal(Equipment[kShieldSlot])};
}

Protocol::CharacterEntry CharacterRecord::Entry() const {
    return Protocol::CharacterEntry{Name, Level, Look, Worn()};
}

std::optional<AccountRecord> TAccountStore::FindAccount(const std::string& name) {
    TStatement s(Db,
                 "SELECT id, name, password_hash, activated, banned, staff FROM accounts "
                 "WHERE name = ?");
    s.Bind(1, name);
    if (!s.Step()) return std::nullopt;
    return AccountRecord{s.Int(0),      s.Text(1),     s.Text(2),
                         s.Int(3) != 0, s.Int(4) != 0, s.Int(5) != 0};
}

CreateStatus TAccountStore::CreateAccount(const NewAccount& a, int64_t now,
                                          const AccountQuota& quota) {
    TDatabase::Transaction t(Db);
    // The count runs inside the transaction before the insert, and a Limit of 0 turns the quota
    // off. With Limit 3 and three accounts already created from the address since quota.Since, the
    // next one is refused.
    if (quota.Limit > 0 && CountAccountsCreatedFrom(a.Address, quota.Since) >= quota.Limit)
        return CreateStatus::QuotaReached;
    TStatement s(Db,
                 "INSERT INTO accounts (name, password_hash, full_name, location, email, "
                 "activated, created_at, created_from) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, a.Name).Bind(2, a.PasswordHash).Bind(3, a.FullName).Bind(4, a.Location);
    s.Bind(5, a.Email).Bind(6, a.Activated ? 1 : 0).Bind(7, now).Bind(8, a.Address);
    s.Run();
    // Any constraint failure is reported as NameTaken and returns before Commit.
    if (s.ConstraintFailed()) return CreateStatus::NameTaken;
    t.Commit();
    return CreateStatus::Created;
}

void TAccountStore::SetPasswordHash(int64_t accountId, const std::string& hash) {
    TStatement s(Db, "UPDATE accounts SET password_hash = ? WHERE id = ?");
    s.Bind(1, hash).Bind(2, accountId).Run();
}

void TAccountStore::SetBanned(int64_t accountId, bool banned) {
    TStatement s(Db, "UPDATE accounts SET banned = ? WHERE id = ?");
    s.Bind(1, banned ? 1 : 0).Bind(2, accountId).Run();
}

void TAccountStore::SetActivated(int64_t accountId, bool activated) {
    TStatement s(Db, "UPDATE accounts SET activated = ? WHERE id = ?");
    s.Bind(1, activated ? 1 : 0).Bind(2, accountId).Run();
}

bool TAccountStore::SetStaff(const std::string& name, bool staff) {
    TStatement s(Db, "UPDATE accounts SET staff = ? WHERE name = ?");
    s.Bind(1, staff ? 1 : 0).Bind(2, name).Run();
    // Changes counts the rows the update touched, so a name with no account gives false.
    return Db.Changes() > 0;
}

void TAccountStore::RecordLogin(int64_t accountId, int64_t now, uint32_t clientIdentifier,
                                const std::string& address) {
    TDatabase::Transaction t(Db);
    WriteLogin(accountId, now, clientIdentifier, address);
    t.Commit();
}

bool TAccountStore::RecordLeasedLogin(int64_t accountId, int64_t now, const std::string& shard,
                                      int seconds, uint32_t clientIdentifier,
                                      const std::string& address) {
    // Two shards taking one account's lease at once: the later one's insert conflicts with the
    // earlier one's row. Run again, it sees that row and answers as for any lease held.
    try {
        return TakeLeaseAndLogin(accountId, now, shard, seconds, clientIdentifier, address);
    } catch (const TDatabaseConflict&) {
        // A second conflict on the retry is not caught and reaches the caller.
        return TakeLeaseAndLogin(accountId, now, shard, seconds, clientIdentifier, address);
    }
}

bool TAccountStore::TakeLeaseAndLogin(int64_t accountId, int64_t now, const std::string& shard,
                                      int seconds, uint32_t clientIdentifier,
                                      const std::string& address) {
    TDatabase::Transaction t(Db);
    // Expiry uses the database clock rather than now, so every shard judges leases by the same
    // clock.
    const int64_t clock = Db.ClockSeconds();
    // This clears any expired lease, whoever holds it, and this shard's own lease, so a shard can
    // take again an account it already holds. A lease written at clock 1000 for 30 seconds expires
    // at 1030 and is removed by a take at clock 1030 or later.
    TStatement expired(Db,
                       "DELETE FROM account_leases WHERE account_id = ? AND "
                       "(expires_at <= ? OR shard = ?)");
    expired.Bind(1, accountId).Bind(2, clock).Bind(3, shard).Run();
    TStatement take(Db,
                    "INSERT INTO account_leases (account_id, shard, expires_at) VALUES (?, ?, ?) "
                    "ON CONFLICT(account_id) DO NOTHING");
    take.Bind(1, accountId).Bind(2, shard).Bind(3, clock + seconds).Run();
    // An unexpired row from another shard makes the insert do nothing, so Changes is 0; the login
    // is then not written and nothing is committed.
    if (Db.Changes() != 1) return false;
    WriteLogin(accountId, now, clientIdentifier, address);
    t.Commit();
    return true;
}

std::vector<int64_t> TAccountStore::RenewLeases(const std::string& shard, int seconds) {
    TDatabase::Transaction t(Db);
    const int64_t clock = Db.ClockSeconds();
    // All of this shard's leases move to clock + seconds before the list is read. The returned ids
    // are therefore the leases it still holds; one that expired and was taken by another shard is
    // not among them.
    TStatement s(Db, "UPDATE account_leases SET expires_at = ? WHERE shard = ?");
    s.Bind(1, clock + seconds).Bind(2, shard).Run();
    std::vector<int64_t> held;
    TStatement list(Db, "SELECT account_id FROM account_leases WHERE shard = ?");
    list.Bind(1, shard);
    while (list.Step()) held.push_back(list.Int(0));
    t.Commit();
    return held;
}

void TAccountStore::ReleaseLease(int64_t accountId, const std::string& shard) {
    TStatement s(Db, "DELETE FROM account_leases WHERE account_id = ? AND shard = ?");
    s.Bind(1, accountId).Bind(2, shard).Run();
}

void TAccountStore::ClearLeases(const std::string& shard) {
    TStatement s(Db, "DELETE FROM account_leases WHERE shard = ?");
    s.Bind(1, shard).Run();
}

void TAccountStore::WriteLogin(int64_t accountId, int64_t now, uint32_t clientIdentifier,
                               const std::string& address) {
    TStatement s(Db, "UPDATE accounts SET last_login = ? WHERE id = ?");
    s.Bind(1, now).Bind(2, accountId).Run();
    // Identifier 0 is never recorded. The upsert keeps first_seen from the first insert and
    // refreshes last_seen and address.
    if (clientIdentifier != 0) {
        TStatement id(Db,
                      "INSERT INTO client_ids (id, first_seen, last_seen, address) "
                      "VALUES (?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
                      "last_seen = excluded.last_seen, address = excluded.address");
        id.Bind(1, clientIdentifier).Bind(2, now).Bind(3, now).Bind(4, address).Run();
    }
}

int TAccountStore::CountAccountsCreatedFrom(const std::string& address, int64_t since) {
    TStatement s(Db, "SELECT COUNT(*) FROM accounts WHERE created_from = ? AND created_at >= ?");
    s.Bind(1, address).Bind(2, since);
    // A missing result row counts as 0.
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

std::vector<CharacterRecord> TAccountStore::ListCharacters(int64_t accountId) {
    TStatement s(Db, CharacterQuery("account_id = ? ORDER BY id").c_str());
    s.Bind(1, accountId);
    std::vector<CharacterRecord> list;
    while (s.Step()) list.push_back(ReadCharacter(s));
    // Equipment is read only after the character query has stepped to its end, with one query per
    // character.
    for (CharacterRecord& c : list) ReadEquipment(Db, c);
    return list;
}

CreateStatus TAccountStore::CreateCharacter(int64_t accountId, CharacterRecord& c, int64_t now) {
    TDatabase::Transaction t(Db);
    {
        TStatement count(Db, "SELECT COUNT(*) FROM characters WHERE account_id = ?");
        count.Bind(1, accountId);
        // At kMaxCharacters characters the insert is not attempted.
        if (count.Step() && count.Int(0) >= Protocol::kMaxCharacters) return CreateStatus::Full;
    }
    TStatement s(
        Db,
        "INSERT INTO characters (account_id, name, title, blocked, female, skin, "
        "hair_style, hair_colour, level, experience, hit_points, max_hit_points, "
        "second_points, max_second_points, stat_points, stat_str, stat_int, stat_wis, "
        "stat_agi, stat_con, stat_cha, map, x, y, direction, posture, max_weight, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?)");
    // BindNext fills placeholders in turn, so values must follow the INSERT's column list. That is
    // the account id, name and title, the twelve look and level values, one per stat, then map
    // through max_weight and created_at: 28 in all.
    auto bind = [&s](int64_t value) { s.BindNext(value); };
    bind(accountId);
    s.BindNext(c.Name).BindNext(c.Title);
    for (int64_t v : {int64_t{c.Blocked}, int64_t{c.Look.Female}, int64_t{c.Look.Skin},
                      int64_t{c.Look.HairStyle}, int64_t{c.Look.HairColour}, int64_t{c.Level},
                      int64_t{c.Experience}, int64_t{c.HitPoints}, int64_t{c.MaxHitPoints},
                      int64_t{c.SecondPoints}, int64_t{c.MaxSecondPoints}, int64_t{c.StatPoints}})
        bind(v);
    for (auto stat : c.Stats) bind(stat);
    for (int64_t v : {int64_t{c.Map}, int64_t{c.X}, int64_t{c.Y}, int64_t{c.Direction},
                      int64_t{c.Posture}, int64_t{c.MaxWeight}, now})
        bind(v);
    s.Run();
    if (s.ConstraintFailed()) return CreateStatus::NameTaken;
    // The new row's id is written into c before SaveLists, since every row it writes references
    // c.Id.
    c.Id = Db.LastInsertId();
    c.AccountId = accountId;

    SaveLists(c, now);
    t.Commit();
    return CreateStatus::Created;
}

void TAccountStore::SaveLists(const CharacterRecord& c, int64_t now) {
    // Only a new character's lists are written whole; items move later only through the item
    // transactions of the character store, each logged.
    TStatement log(Db,
                   "INSERT INTO item_log (time, item, amount, from_place, to_place, reason) "
                   "VALUES (?, ?, ?, 'outside', ?, 'new character')");
    // Each statement is Reset after Run so that the next row can be bound to it.
    TStatement inv(
        Db, "INSERT INTO inventory (character_id, item, amount, position) VALUES (?, ?, ?, ?)");
    // Each inventory entry gets a log row moving its amount from 'outside' into the character's
    // inventory.
    for (const auto& e : c.Inventory) {
        inv.Bind(1, c.Id).Bind(2, e.Item).Bind(3, e.Amount).Bind(4, e.Position).Run();
        inv.Reset();
        log.Bind(1, now).Bind(2, e.Item).Bind(3, e.Amount).Bind(4, InventoryPlace(c.Id)).Run();
        log.Reset();
    }
    TStatement worn(Db, "INSERT INTO equipment (character_id, slot, item) VALUES (?, ?, ?)");
    for (int slot = 0; slot < Protocol::kPaperdollSlotCount; ++slot) {
        uint16_t item = c.Equipment[static_cast<size_t>(slot)];
        // Empty slots get no row, and each worn item is logged with amount 1.
        if (item == Protocol::kNoneItem) continue;
        worn.Bind(1, c.Id).Bind(2, slot).Bind(3, item).Run();
        worn.Reset();
        log.Bind(1, now).Bind(2, item).Bind(3, 1).Bind(4, EquipmentPlace(c.Id, slot)).Run();
        log.Reset();
    }
    // Spells and hotkeys are deleted before inserting, so a repeat call replaces them. Spell slots
    // holding 0 and hotkey slots holding kNoneItem get no row.
    TStatement clearSpells(Db, "DELETE FROM spells WHERE character_id = ?");
    clearSpells.Bind(1, c.Id).Run();
    TStatement spell(Db, "INSERT INTO spells (character_id, slot, spell) VALUES (?, ?, ?)");
    for (size_t slot = 0; slot < c.Spells.size(); ++slot) {
        if (c.Spells[slot] == 0) continue;
        spell.Bind(1, c.Id).Bind(2, static_cast<int64_t>(slot)).Bind(3, c.Spells[slot]).Run();
        spell.Reset();
    }
    TStatement clearKeys(Db, "DELETE FROM hotkeys WHERE character_id = ?");
    clearKeys.Bind(1, c.Id).Run();
    TStatement key(Db, "INSERT INTO hotkeys (character_id, slot, item) VALUES (?, ?, ?)");
    for (size_t slot = 0; slot < c.Hotkeys.size(); ++slot) {
        if (c.Hotkeys[slot] == Protocol::kNoneItem) continue;
        key.Bind(1, c.Id).Bind(2, static_cast<int64_t>(slot)).Bind(3, c.Hotkeys[slot]).Run();
        key.Reset();
    }
}

std::optional<CharacterDeletion> TAccountStore::DeleteCharacter(int64_t accountId,
                                                                int64_t characterId, int64_t now) {
    TDatabase::Transaction t(Db);
    // Ownership is checked inside the transaction; another account's character, or a missing one,
    // gives nullopt with nothing changed.
    TStatement owned(Db, "SELECT 1 FROM characters WHERE id = ? AND account_id = ?");
    owned.Bind(1, characterId).Bind(2, accountId);
    if (!owned.Step()) return std::nullopt;
    // What the character carries, wears and keeps in the locker leaves the game through the ledger,
    // so the log still accounts for every item once its rows are gone.
    std::vector<ItemTransfer> transfers;
    TStatement carried(Db,
                       "SELECT item, amount, position FROM inventory WHERE character_id = ? AND "
                       "amount > 0 ORDER BY rowid");
    carried.Bind(1, characterId);
    while (carried.Step())
        transfers.push_back({Narrow<uint16_t>(carried.Int(0)), Narrow<uint32_t>(carried.Int(1)),
                             ItemPlace::Inventory(characterId, Narrow<uint8_t>(carried.Int(2))),
                             ItemPlace::Outside(), "character deleted"});
    TStatement worn(Db, "SELECT slot, item FROM equipment WHERE character_id = ?");
    worn.Bind(1, characterId);
    while (worn.Step())
        transfers.push_back({Narrow<uint16_t>(worn.Int(1)), 1,
                             ItemPlace::Equipment(characterId, Narrow<uint8_t>(worn.Int(0))),
                             ItemPlace::Outside(), "character deleted"});
    // Each locker entry leaves from the front: the next one has moved down into its place.
    TStatement stored(Db, "SELECT item, amount FROM locker WHERE character_id = ? ORDER BY seq");
    stored.Bind(1, characterId);
    while (stored.Step())
        transfers.push_back({Narrow<uint16_t>(stored.Int(0)), Narrow<uint32_t>(stored.Int(1)),
                             ItemPlace::Locker(characterId, 0, 0), ItemPlace::Outside(),
                             "character deleted"});
    // His market offers and the gold his sales earned leave with him.
    TStatement offers(Db, "SELECT id, item, amount, price FROM market_offers WHERE seller_id = ?");
    offers.Bind(1, characterId);
    while (offers.Step())
        transfers.push_back(
            {Narrow<uint16_t>(offers.Int(1)), Narrow<uint32_t>(offers.Int(2)),
             ItemPlace::MarketOffer(offers.Int(0), characterId, Narrow<uint32_t>(offers.Int(3))),
             ItemPlace::Outside(), "character deleted"});
    // Market gold moves as item 0 with the gold as its amount, and at most one row is read.
    TStatement earned(Db, "SELECT gold FROM market_gold WHERE character_id = ? AND gold > 0");
    earned.Bind(1, characterId);
    if (earned.Step())
        transfers.push_back({0, Narrow<uint32_t>(earned.Int(0)), ItemPlace::MarketGold(characterId),
                             ItemPlace::Outside(), "character deleted"});
    // The cascade would take the rows with the character, so the ledger runs first; an owner's
    // guild passes on or ends before his member row goes.
    TItemLedger ledger(Db);
    ledger.Apply(transfers, now);
    // The result pairs the character id with what ReleaseGuildOf reports for his guild.
    CharacterDeletion deletion{characterId, ReleaseGuildOf(Db, ledger, characterId, now)};
    TStatement s(Db, "DELETE FROM characters WHERE id = ?");
    s.Bind(1, characterId).Run();
    t.Commit();
    return deletion;
}

std::optional<CharacterRecord> TAccountStore::LoadCharacter(int64_t accountId,
                                                            int64_t characterId) {
    TStatement s(Db, CharacterQuery("id = ? AND account_id = ?").c_str());
    s.Bind(1, characterId).Bind(2, accountId);
    if (!s.Step()) return std::nullopt;
    CharacterRecord c = ReadCharacter(s);
    ReadEquipment(Db, c);
    // Rows from before levels followed the experience curve start at their level's requirement.
    c.Experience = std::max(c.Experience, Content::ExperienceForLevel(c.Level));

    TStatement inv(Db,
                   "SELECT item, amount, position FROM inventory WHERE character_id = ? "
                   "ORDER BY rowid");
    inv.Bind(1, c.Id);
    while (inv.Step())
        c.Inventory.push_back({Narrow<uint16_t>(inv.Int(0)), Narrow<uint32_t>(inv.Int(1)),
                               Narrow<uint8_t>(inv.Int(2))});
    TStatement spells(Db, "SELECT slot, spell FROM spells WHERE character_id = ?");
    spells.Bind(1, c.Id);
    while (spells.Step()) {
        int64_t slot = spells.Int(0);
        if (slot >= 0 && slot < static_cast<int64_t>(c.Spells.size()))
            c.Spells[static_cast<size_t>(slot)] = Narrow<uint8_t>(spells.Int(1));
    }
    // Hotkeys start as kNoneItem so slots with no row stay empty; as with spells, rows whose slot
    // is out of range are skipped.
    c.Hotkeys.fill(Protocol::kNoneItem);
    TStatement keys(Db, "SELECT slot, item FROM hotkeys WHERE character_id = ?");
    keys.Bind(1, c.Id);
    while (keys.Step()) {
        int64_t slot = keys.Int(0);
        if (slot >= 0 && slot < static_cast<int64_t>(c.Hotkeys.size()))
            c.Hotkeys[static_cast<size_t>(slot)] = Narrow<uint16_t>(keys.Int(1));
    }
    c.Guild = LoadGuildMembership(Db, c.Id);
    c.Partner = LoadPartnerName(Db, c.Id);
    return c;
}

void TAccountStore::SavePosition(int64_t accountId, int64_t characterId, uint16_t map, uint16_t x,
                                 uint16_t y, uint8_t direction) {
    // The account id in the WHERE clause leaves another account's character unchanged.
    TStatement s(Db,
                 "UPDATE characters SET map = ?, x = ?, y = ?, direction = ? "
                 "WHERE id = ? AND account_id = ?");
    s.Bind(1, map).Bind(2, x).Bind(3, y).Bind(4, direction).Bind(5, characterId).Bind(6, accountId);
    s.Run();
}

uint32_t TAccountStore::NewClientIdentifier() {
    // Random rather than sequential, so one identifier says nothing about the others.
    for (;;) {
        uint32_t id = randombytes_random();
        // 0 is drawn again, since WriteLogin treats 0 as no identifier.
        if (id == 0) continue;
        TStatement s(Db, "SELECT 1 FROM client_ids WHERE id = ?");
        s.Bind(1, id);
        // The id is only checked here, not inserted; WriteLogin records it at a login that carries
        // it.
        if (!s.Step()) return id;
    }
}

}  // namespace TarnelServer
