// The database's item rows: a version 1 file brought to the current version in place with nothing
// lost, a version 4 file gaining the friend lists, the checks the tables keep by themselves, the
// locker's and chests' entry lists, a version 5 file gaining the guilds with their bank in the
// books, and a transaction that fails between taking an item from one
// place and giving it to another leaving the file as it was.

#include "content/Content.h"
#include "server/core/AccountStore.h"
#include "server/core/CharacterStore.h"
#include "server/core/Characters.h"
#include "server/core/Database.h"
#include "server/core/FriendListStore.h"
#include "server/core/GuildStore.h"
#include "server/core/ItemLedger.h"
#include "server/core/Log.h"
#include "server/core/MapStore.h"
#include "server/core/MarketStore.h"
#include "server/core/PostStore.h"
#include "server/core/QuestStore.h"
#include "support/PgCluster.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace TarnelServer;

int64_t Count(TDatabase& db, const std::string& sql) {
    TStatement s(db, sql.c_str());
    return s.Step() ? s.Int(0) : -1;
}

/// Takes a current database back to an older schema version as a server of that version left it:
/// the tables and columns later versions added are dropped and the version number set.
void BackTo(TDatabase& db, int version) {
    static const std::vector<std::pair<int, const char*>> kAdded = {
        {4, "locker"},
        {4, "chest_items"},
        {5, "friend_lists"},
        {6, "guild_members"},
        {6, "guild_ranks"},
        {6, "guilds"},
        {7, "characters.exp_today"},
        {7, "characters.exp_day"},
        {7, "characters.exp_best_kill"},
        {7, "characters.exp_last_kill"},
        {7, "characters.played_ms"},
        {7, "characters.played_today_ms"},
        {8, "board_posts"},
        {8, "boards"},
        {8, "mails"},
        {9, "market_offers"},
        {9, "market_gold"},
        {10, "quests"},
        {11, "pets"},
        {11, "marriage_approvals"},
        {11, "marriages"},
        {11, "ratings"},
        {11, "characters.renamed_at"},
        {12, "account_leases"},
        {12, "INDEX ground_items_shard"},
        {12, "ground_items.shard"},
    };
    for (const auto& [added, what] : kAdded) {
        if (added <= version) continue;
        const std::string name = what;
        const size_t dot = name.find('.');
        if (name.rfind("INDEX ", 0) == 0) {
            db.Exec(("DROP " + name).c_str());
            continue;
        }
        db.Exec((dot == std::string::npos ? "DROP TABLE " + name
                                          : "ALTER TABLE " + name.substr(0, dot) + " DROP COLUMN " +
                                                name.substr(dot + 1))
                    .c_str());
    }
    db.Exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

std::string Rows(TDatabase& db, const std::string& sql) {
    TStatement s(db, sql.c_str());
    std::string rows;
    while (s.Step()) rows += s.Text(0) + " ";
    return rows;
}

/// A store test on each engine (TestStore.h): the same requests give the same rows and answers.
class StoreEngineTest : public ::testing::TestWithParam<TestEngine> {
protected:
    StoreEngineTest() { SetLogEnabled(false); }
    ~StoreEngineTest() override { SetLogEnabled(true); }
    TTestStore Store{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Engines, StoreEngineTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

/// A file of the given version holding account "annabel" with the named characters; their ids.
std::vector<int64_t> CharactersAtVersion(const std::string& path, std::vector<std::string> names,
                                         int version) {
    TDatabase db(path);
    TAccountStore accounts(db);
    accounts.CreateAccount({"annabel", "h", "", "", "", true, "1.2.3.4"}, 0);
    const int64_t account = accounts.FindAccount("annabel")->Id;
    ServerMap map;
    map.Number = 1;
    std::vector<int64_t> ids;
    for (const std::string& name : names) {
        CharacterRecord c = NewCharacter(name, {}, map);
        EXPECT_EQ(accounts.CreateCharacter(account, c, 0), CreateStatus::Created) << name;
        ids.push_back(c.Id);
    }
    BackTo(db, version);
    return ids;
}

// The version 1 tables this server's first release wrote, with one character wearing a ring, a
// bow and armour, holding gold, a stack off the grid and a row of an unknown item, one who
// carries only a sword, and one whose grid is full and who holds a sword off it and no gold.
const char* const kVersion1 = R"sql(
CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL, full_name TEXT NOT NULL, location TEXT NOT NULL,
  email TEXT NOT NULL, activated INTEGER NOT NULL, banned INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL, created_from TEXT NOT NULL, last_login INTEGER);
CREATE INDEX accounts_created_from ON accounts(created_from, created_at);
CREATE TABLE characters (id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE, title TEXT NOT NULL DEFAULT '',
  blocked INTEGER NOT NULL DEFAULT 0, female INTEGER NOT NULL, skin INTEGER NOT NULL,
  hair_style INTEGER NOT NULL, hair_colour INTEGER NOT NULL, level INTEGER NOT NULL,
  experience INTEGER NOT NULL, hit_points INTEGER NOT NULL, max_hit_points INTEGER NOT NULL,
  second_points INTEGER NOT NULL, max_second_points INTEGER NOT NULL,
  stat_points INTEGER NOT NULL, stat_str INTEGER NOT NULL, stat_int INTEGER NOT NULL,
  stat_wis INTEGER NOT NULL, stat_agi INTEGER NOT NULL, stat_con INTEGER NOT NULL,
  stat_cha INTEGER NOT NULL, map INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL,
  direction INTEGER NOT NULL, posture INTEGER NOT NULL DEFAULT 0,
  armour INTEGER NOT NULL DEFAULT 0, boots INTEGER NOT NULL DEFAULT 0,
  hat INTEGER NOT NULL DEFAULT 0, weapon INTEGER NOT NULL DEFAULT 0,
  shield INTEGER NOT NULL DEFAULT 0, ring1 INTEGER NOT NULL DEFAULT 0,
  ring2 INTEGER NOT NULL DEFAULT 0, bracelet1 INTEGER NOT NULL DEFAULT 0,
  bracelet2 INTEGER NOT NULL DEFAULT 0, bracer1 INTEGER NOT NULL DEFAULT 0,
  bracer2 INTEGER NOT NULL DEFAULT 0, belt INTEGER NOT NULL DEFAULT 0,
  necklace INTEGER NOT NULL DEFAULT 0, gloves INTEGER NOT NULL DEFAULT 0,
  charm INTEGER NOT NULL DEFAULT 0, max_weight INTEGER NOT NULL, created_at INTEGER NOT NULL);
CREATE INDEX characters_account ON characters(account_id);
CREATE TABLE inventory (character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  item INTEGER NOT NULL, amount INTEGER NOT NULL, position INTEGER NOT NULL,
  PRIMARY KEY (character_id, item));
CREATE TABLE spells (character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  slot INTEGER NOT NULL, spell INTEGER NOT NULL, PRIMARY KEY (character_id, slot));
CREATE TABLE hotkeys (character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  slot INTEGER NOT NULL, item INTEGER NOT NULL, PRIMARY KEY (character_id, slot));
CREATE TABLE client_ids (id INTEGER PRIMARY KEY, first_seen INTEGER NOT NULL,
  last_seen INTEGER NOT NULL, address TEXT NOT NULL);
INSERT INTO accounts VALUES (1, 'annabel', 'hash', 'A', 'B', 'a@b.c', 1, 0, 0, '1.2.3.4', NULL);
INSERT INTO characters (id, account_id, name, female, skin, hair_style, hair_colour, level,
  experience, hit_points, max_hit_points, second_points, max_second_points, stat_points,
  stat_str, stat_int, stat_wis, stat_agi, stat_con, stat_cha, map, x, y, direction,
  armour, weapon, ring2, max_weight, created_at)
  VALUES (7, 1, 'Annabel', 1, 1, 1, 1, 3, 500, 30, 30, 10, 10, 0, 5, 5, 5, 5, 5, 5, 1, 10, 10, 3,
  3, 2, 1, 75, 0);
INSERT INTO characters (id, account_id, name, female, skin, hair_style, hair_colour, level,
  experience, hit_points, max_hit_points, second_points, max_second_points, stat_points,
  stat_str, stat_int, stat_wis, stat_agi, stat_con, stat_cha, map, x, y, direction,
  max_weight, created_at)
  VALUES (8, 1, 'Poorman', 0, 1, 1, 1, 1, 133, 30, 30, 10, 10, 0, 5, 5, 5, 5, 5, 5, 1, 10, 10, 3,
  75, 0);
INSERT INTO characters (id, account_id, name, female, skin, hair_style, hair_colour, level,
  experience, hit_points, max_hit_points, second_points, max_second_points, stat_points,
  stat_str, stat_int, stat_wis, stat_agi, stat_con, stat_cha, map, x, y, direction,
  max_weight, created_at)
  VALUES (9, 1, 'Packrat', 0, 1, 1, 1, 1, 133, 30, 30, 10, 10, 0, 5, 5, 5, 5, 5, 5, 1, 10, 10, 3,
  75, 0);
INSERT INTO inventory VALUES (7, 0, 120, 1), (7, 45, 3, 0), (7, 900, 1, 20), (8, 1, 1, 1),
  (9, 4, 1, 1), (9, 218, 1, 3), (9, 273, 1, 5), (9, 289, 1, 7), (9, 290, 1, 9), (9, 306, 1, 11),
  (9, 360, 1, 13), (9, 1, 1, 0);
PRAGMA user_version = 1;
)sql";

/// The first release's file, its tables and rows (version 1), written at path.
void WriteFirstReleaseFile(const std::string& path) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, kVersion1, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

/// The first release's file brought up to an older version, as a server of that version left it.
void WriteFileAtVersion(const std::string& path, int version) {
    ASSERT_NO_FATAL_FAILURE(WriteFirstReleaseFile(path));
    TDatabase db(path);
    BackTo(db, version);
}

TEST(StorageTest, AVersionOneFileIsBroughtToVersionTwoInPlace) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    std::string path = folder / "tarnel.db";
    ASSERT_NO_FATAL_FAILURE(WriteFirstReleaseFile(path));
    TDatabase db(path);
    EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
    // Worn ordinals became items by slot: armour (female class) to 13, the weapon to 8, the
    // second ring to 1.
    auto armour = Content::ClassItem(kClassFemaleArmour, 3);
    auto weapon = Content::ClassItem(kClassWeapon, 2);
    auto ring = Content::ClassItem(kClassRing, 1);
    EXPECT_EQ(Rows(db, "SELECT slot || '=' || item FROM equipment ORDER BY slot"),
              "1=" + std::to_string(*ring) + " 8=" + std::to_string(*weapon) +
                  " 13=" + std::to_string(*armour) + " ");
    // The stack off the grid found the first free place; the unknown item is gone; the one
    // without gold has an empty gold entry where the client would put it. On a full grid (seven
    // 2 x 4 stacks) the sword and the new gold entry keep cell 56 rather than being lost.
    EXPECT_EQ(Rows(db,
                   "SELECT character_id || '/' || item || ':' || amount || '@' || position "
                   "FROM inventory ORDER BY character_id, item"),
              "7/0:120@1 7/45:3@15 8/0:0@43 8/1:1@1 9/0:0@56 9/1:1@56 9/4:1@1 9/218:1@3 9/273:1@5 "
              "9/289:1@7 9/290:1@9 9/306:1@11 9/360:1@13 ");
    // Everything migrated is in the log as created, so places and log agree from the start.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM item_log WHERE reason = 'migration'"), 14);
    EXPECT_EQ(
        Rows(db, "SELECT item || ' off by ' || off FROM (" + std::string(kItemBalanceQuery) + ")"),
        "")
        << "held and logged differ";
    // The account store reads the new rows.
    TAccountStore accounts(db);
    auto c = accounts.LoadCharacter(1, 7);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Equipment[13], *armour);
    EXPECT_EQ(c->Worn().Armour, 3);
    EXPECT_EQ(c->Worn().Weapon, 2);
    EXPECT_EQ(BuildEnterGame(*c).Rings[1], 1);
    SetLogEnabled(true);
}

TEST(StorageTest, AVersionFourFileGainsEmptyFriendListsThatFollowTheirCharacters) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    std::string path = folder / "tarnel.db";
    ASSERT_NO_FATAL_FAILURE(WriteFileAtVersion(path, 4));
    TDatabase db(path);
    EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM characters"), 3);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM friend_lists"), 0);

    TFriendListStore lists(db);
    ASSERT_TRUE(lists.AppendToList(7, 0, 8));
    ASSERT_TRUE(lists.AppendToList(7, 0, 9));
    ASSERT_TRUE(lists.AppendToList(7, 1, 9));
    EXPECT_FALSE(lists.AppendToList(7, 0, 9)) << "listed twice";
    EXPECT_FALSE(lists.AppendToList(7, 0, 99)) << "no such character";
    EXPECT_EQ(lists.LoadList(7, 0), (std::vector<ListedCharacter>{{8, "Poorman"}, {9, "Packrat"}}));
    // A deleted character leaves every list he was on; the others keep their order.
    db.Exec("DELETE FROM characters WHERE id = 8");
    EXPECT_EQ(lists.LoadList(7, 0), (std::vector<ListedCharacter>{{9, "Packrat"}}));
    EXPECT_TRUE(lists.RemoveFromList(7, 0, 0));
    EXPECT_FALSE(lists.RemoveFromList(7, 0, 0));
    EXPECT_EQ(lists.LoadList(7, 1), (std::vector<ListedCharacter>{{9, "Packrat"}}));
    EXPECT_EQ(lists.FindCharacter("PACKRAT"), (ListedCharacter{9, "Packrat"}));
    SetLogEnabled(true);
}

// Guilds on a version 5 file: registering pays its fee in the same transaction, a tag taken in
// another letter case refuses the whole registration, the bank holds gold only and stays in the
// books, and deleting the owner passes the guild on, then ends it with its gold logged.
TEST(StorageTest, AVersionFiveFileGainsGuildsWhoseBankStaysInTheBooks) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    std::string path = folder / "tarnel.db";
    ASSERT_NO_FATAL_FAILURE(WriteFileAtVersion(path, 5));
    TDatabase db(path);
    EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM guilds"), 0);
    auto balance = [&] {
        return Rows(
            db, "SELECT item || ' off by ' || off FROM (" + std::string(kItemBalanceQuery) + ")");
    };
    ASSERT_EQ(balance(), "");

    TCharacterStore store(db);
    IGuildStore& guilds = *store.Guilds();
    GuildRecord guild{0, "AB", "Alpha guild", "We hunt.", 0, {}};
    for (size_t r = 0; r < kGuildRanks; ++r) guild.Ranks[r] = "Rank " + std::to_string(r + 1);
    const int64_t owners[] = {7, 8};
    const ItemTransfer fee[] = {
        {0, 100, ItemPlace::Inventory(7, 1), ItemPlace::Outside(), "guild registration"}};
    const auto id = guilds.Register(guild, owners, fee);
    ASSERT_TRUE(id);
    EXPECT_EQ(guilds.MembershipOf(7), (GuildMembership{*id, "Alpha guild", "AB", 0, "Rank 1"}));
    EXPECT_EQ(guilds.MembershipOf(8), (GuildMembership{*id, "Alpha guild", "AB", 11, "Rank 12"}));
    EXPECT_FALSE(guilds.MembershipOf(9));
    EXPECT_TRUE(guilds.NameTaken("ALPHA GUILD"));

    // Another guild of the same tag in other letters: nothing of it stays, its fee neither.
    GuildRecord again = guild;
    again.Tag = "ab";
    again.Name = "Other guild";
    const int64_t packrat[] = {9};
    const ItemTransfer smallFee[] = {
        {0, 10, ItemPlace::Inventory(7, 1), ItemPlace::Outside(), "guild registration"}};
    EXPECT_FALSE(guilds.Register(again, packrat, smallFee));
    EXPECT_FALSE(guilds.MembershipOf(9));
    EXPECT_EQ(Count(db, "SELECT amount FROM inventory WHERE character_id = 7 AND item = 0"), 20);

    const ItemTransfer deposit[] = {
        {0, 20, ItemPlace::Inventory(7, 1), ItemPlace::GuildBank(*id), "guild deposit"}};
    ASSERT_TRUE(store.CommitItems(deposit));
    EXPECT_EQ(guilds.FindGuild("aB")->Bank, 20u);
    const ItemTransfer notGold[] = {
        {45, 1, ItemPlace::Inventory(7, 0), ItemPlace::GuildBank(*id), "guild deposit"}};
    EXPECT_FALSE(store.CommitItems(notGold));
    const ItemTransfer overdrawn[] = {
        {0, 21, ItemPlace::GuildBank(*id), ItemPlace::Outside(), "guild recruit"}};
    EXPECT_FALSE(store.CommitItems(overdrawn));
    EXPECT_EQ(balance(), "");

    // The owner's character goes: the guild passes to the member of the lowest rank index.
    TAccountStore accounts(db);
    ASSERT_TRUE(accounts.DeleteCharacter(1, 7, 50));
    EXPECT_EQ(guilds.Members(*id), (std::vector<GuildMemberRecord>{{8, "Poorman", 0}}));
    EXPECT_EQ(balance(), "");
    // The last member goes: the guild ends and its bank leaves the game, logged.
    ASSERT_TRUE(accounts.DeleteCharacter(1, 8, 60));
    EXPECT_FALSE(guilds.FindGuild("AB"));
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM guild_ranks"), 0);
    EXPECT_EQ(Rows(db, "SELECT amount || ' ' || reason FROM item_log WHERE from_place = 'guild:" +
                           std::to_string(*id) + "'"),
              "20 guild owner deleted ");
    EXPECT_EQ(balance(), "");
    SetLogEnabled(true);
}

// A guild is the tables' alone: after reopening the file a member's character comes back with
// it, and message 12 carries its block.
TEST(StorageTest, AGuildSurvivesReopeningTheDatabase) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    std::string path = folder / "tarnel.db";
    {
        ASSERT_NO_FATAL_FAILURE(WriteFirstReleaseFile(path));
        TDatabase db(path);
        TGuildStore guilds(db);
        GuildRecord guild{0, "XYZ", "Xylophone club", "We play.", 0, {}};
        for (size_t r = 0; r < kGuildRanks; ++r) guild.Ranks[r] = "Rank" + std::to_string(r);
        const int64_t members[] = {9, 8};
        const auto id = guilds.Register(guild, members, {});
        ASSERT_TRUE(id);
        const std::pair<uint8_t, std::string> renamed[] = {{11, "Drummer"}};
        ASSERT_TRUE(guilds.RenameRanks(*id, renamed));
    }
    TDatabase db(path);
    TAccountStore accounts(db);
    const auto poorman = accounts.LoadCharacter(1, 8);
    ASSERT_TRUE(poorman);
    ASSERT_TRUE(poorman->Guild);
    EXPECT_EQ(poorman->Guild->Tag, "XYZ");
    const auto entering = BuildEnterGame(*poorman);
    EXPECT_TRUE(entering.GuildMember);
    EXPECT_EQ(entering.GuildName, "Xylophone club");
    EXPECT_EQ(entering.GuildTag, "XYZ");
    EXPECT_EQ(entering.GuildRank, 11);
    EXPECT_EQ(entering.RankName, "Drummer");
    EXPECT_EQ(accounts.LoadCharacter(1, 9)->Guild->Rank, 0);
    EXPECT_FALSE(accounts.LoadCharacter(1, 7)->Guild);
    SetLogEnabled(true);
}

TEST(StorageTest, AVersionFiveFileGainsTheExperienceFiguresWhichTheSavesThenWrite) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    const std::string path = folder / "tarnel.db";
    int64_t account = 0, id = 0;
    {
        TDatabase db(path);
        TAccountStore accounts(db);
        ASSERT_EQ(accounts.CreateAccount({"annabel", "h", "", "", "", true, "1.2.3.4"}, 0),
                  CreateStatus::Created);
        account = accounts.FindAccount("annabel")->Id;
        ServerMap map;
        map.Number = 1;
        CharacterRecord c = NewCharacter("Annabel", {}, map);
        ASSERT_EQ(accounts.CreateCharacter(account, c, 0), CreateStatus::Created);
        id = c.Id;
        // A version 5 file: the characters without the figures.
        BackTo(db, 5);
    }
    TDatabase db(path);
    EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
    TAccountStore accounts(db);
    auto c = accounts.LoadCharacter(account, id);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Log, CharacterRecord::ExperienceLog{}) << "an old character starts from nothing";
    c->Log = {4000000000u, 20261214, 300, 12, int64_t{1} << 40, 3600000};
    TCharacterStore store(db);
    store.SaveStates({&*c});
    const auto stored = TAccountStore(db).LoadCharacter(account, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Log, c->Log);
    SetLogEnabled(true);
}

TEST_P(StoreEngineTest, TheTablesRefuseRowsOutOfRange) {
    TDatabase db(Store.Address);
    db.Exec(
        "INSERT INTO accounts (id, name, password_hash, full_name, location, email, "
        "activated, created_at, created_from) VALUES (1, 'a', 'h', '', '', '', 1, 0, '')");
    db.Exec(
        "INSERT INTO characters (id, account_id, name, female, skin, hair_style, hair_colour, "
        "level, experience, hit_points, max_hit_points, second_points, max_second_points, "
        "stat_points, stat_str, stat_int, stat_wis, stat_agi, stat_con, stat_cha, map, x, y, "
        "direction, max_weight, created_at) VALUES (1, 1, 'A', 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, "
        "0, 5, 5, 5, 5, 5, 5, 1, 1, 1, 1, 50, 0)");
    const char* const kRefused[] = {
        "INSERT INTO inventory VALUES (1, 715, 1, 1)",
        "INSERT INTO inventory VALUES (1, 3, -1, 1)",
        "INSERT INTO inventory VALUES (1, 3, 16777216, 1)",
        "INSERT INTO inventory VALUES (1, 3, 1, 0)",
        "INSERT INTO inventory VALUES (1, 3, 1, 57)",
        "INSERT INTO equipment VALUES (1, 15, 3)",
        "INSERT INTO ground_items (map, x, y, item, amount, expires_at) VALUES (1, 1, 1, 3, 0, 0)",
        "INSERT INTO locker VALUES (1, 0, 3, 0)",
        "INSERT INTO locker VALUES (1, 255, 3, 1)",
        "INSERT INTO locker VALUES (2, 0, 3, 1)",  // no such character
        "INSERT INTO chest_items VALUES (65536, 0, 3, 1)",
        "INSERT INTO chest_items VALUES (1, 0, 715, 1)",
    };
    for (const char* sql : kRefused) EXPECT_THROW(db.Exec(sql), TDatabaseError) << sql;
    EXPECT_NO_THROW(db.Exec("INSERT INTO inventory VALUES (1, 714, 16777215, 56)"));
}

// A fresh store is created at the current version and opens again as it is; what the stores rely
// on beyond plain SQL behaves alike on both engines.
TEST_P(StoreEngineTest, AFreshStoreIsCreatedAtTheCurrentVersion) {
    int64_t firstCharacter = 0;
    {
        TDatabase db(Store.Address);
        EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
        EXPECT_EQ(db.Postgres(), GetParam() == TestEngine::Postgres);
        TAccountStore accounts(db);
        ASSERT_EQ(accounts.CreateAccount({"Annabel", "h", "", "", "", true, "1.2.3.4"}, 0),
                  CreateStatus::Created);
        // Names are one in any letter case, as the client's names are.
        EXPECT_EQ(accounts.CreateAccount({"ANNABEL", "h", "", "", "", true, "1.2.3.4"}, 0),
                  CreateStatus::NameTaken);
        ASSERT_TRUE(accounts.FindAccount("aNNABEL"));
        const int64_t account = accounts.FindAccount("annabel")->Id;
        ServerMap map;
        map.Number = 1;
        CharacterRecord first = NewCharacter("Annabel", {}, map);
        ASSERT_EQ(accounts.CreateCharacter(account, first, 0), CreateStatus::Created);
        firstCharacter = first.Id;
        CharacterRecord same = NewCharacter("annabel", {}, map);
        EXPECT_EQ(accounts.CreateCharacter(account, same, 0), CreateStatus::NameTaken);
        // The item log names characters by id: a deleted one's id never comes back.
        ASSERT_TRUE(accounts.DeleteCharacter(account, first.Id, 0));
        CharacterRecord next = NewCharacter("Bertram", {}, map);
        ASSERT_EQ(accounts.CreateCharacter(account, next, 0), CreateStatus::Created);
        EXPECT_GT(next.Id, first.Id);
        // Text is the game's bytes, those from 0x80 too.
        const std::string bytes = "Caf\xe9 \xff\x80!";
        TStatement put(db, "UPDATE accounts SET full_name = ? WHERE id = ?");
        put.Bind(1, bytes).Bind(2, account).Run();
        EXPECT_EQ(db.Changes(), 1);
        TStatement none(db, "UPDATE accounts SET banned = 1 WHERE id = ?");
        none.Bind(1, account + 1000).Run();
        EXPECT_EQ(db.Changes(), 0);
        TStatement get(db, "SELECT full_name FROM accounts WHERE id = ?");
        get.Bind(1, account);
        ASSERT_TRUE(get.Step());
        EXPECT_EQ(get.Text(0), bytes);
        EXPECT_NEAR(static_cast<double>(db.ClockSeconds()), static_cast<double>(std::time(nullptr)),
                    5.0);
    }
    TDatabase again(Store.Address);
    EXPECT_EQ(again.SchemaVersion(), TDatabase::kSchemaVersion);
    EXPECT_EQ(Count(again, "SELECT COUNT(*) FROM characters"), 1);
    EXPECT_EQ(Count(again, "SELECT COUNT(*) FROM accounts"), 1);
    EXPECT_GT(Count(again, "SELECT MIN(id) FROM characters"), firstCharacter);
}

TEST_P(StoreEngineTest, AFailureBetweenDebitAndCreditLeavesTheFileAsItWas) {
    const std::string path = Store.Address;
    int64_t id = 0;
    std::string before;
    const std::string kSnapshot =
        "SELECT r FROM ("
        "SELECT 1 AS k, item AS o, 'i' || item || ':' || amount || '@' || position AS r "
        "FROM inventory UNION ALL "
        "SELECT 2, slot, 'e' || slot || '=' || item FROM equipment UNION ALL "
        "SELECT 3, id, 'g' || id || ':' || item || 'x' || amount FROM ground_items UNION ALL "
        "SELECT 4, 0, 'l' || COUNT(*) FROM item_log) AS rows ORDER BY k, o";
    GroundRecord lying{5, 1, 10, 11, 1, 1, 0, 0, 999999};
    {
        TDatabase db(path);
        TAccountStore accounts(db);
        ASSERT_EQ(accounts.CreateAccount({"annabel", "h", "", "", "", true, "1.2.3.4"}, 0),
                  CreateStatus::Created);
        ServerMap map;
        map.Number = 1;
        CharacterRecord c = NewCharacter("Annabel", {}, map);
        ASSERT_EQ(accounts.CreateCharacter(accounts.FindAccount("annabel")->Id, c, 0),
                  CreateStatus::Created);
        id = c.Id;
        TCharacterStore store(db);
        const ItemTransfer loot{1, 1, ItemPlace::Outside(), ItemPlace::OnGround(lying), "loot"};
        ASSERT_TRUE(store.CommitItems({&loot, 1}));
        before = Rows(db, kSnapshot);

        store.BetweenDebitAndCredit = [] { throw TDatabaseError("crash"); };
        const ItemTransfer kCases[] = {
            {0, 20, ItemPlace::Inventory(id, 1), ItemPlace::OnGround({6, 1, 10, 10, 0, 20}),
             "drop"},
            {1, 1, ItemPlace::OnGround(lying), ItemPlace::Inventory(id, 15), "pick up"},
            {1, 1, ItemPlace::Inventory(id, 4), ItemPlace::Equipment(id, 8), "equip"},
        };
        for (const ItemTransfer& t : kCases) EXPECT_FALSE(store.CommitItems({&t, 1})) << t.Reason;
        // Without the failure each goes through: the checks themselves let them pass.
        store.BetweenDebitAndCredit = nullptr;
        for (const ItemTransfer& t : kCases) EXPECT_TRUE(store.CommitItems({&t, 1})) << t.Reason;
        // The store refuses an amount of 0 itself, though the world refuses it first.
        const ItemTransfer nothing{1, 0, ItemPlace::Outside(), ItemPlace::Inventory(id, 4), "give"};
        EXPECT_FALSE(store.CommitItems({&nothing, 1})) << "an amount of 0 was committed";
        // The last gold leaving keeps the gold row, at 0.
        const ItemTransfer spend{0, 30, ItemPlace::Inventory(id, 1), ItemPlace::Outside(), "junk"};
        ASSERT_TRUE(store.CommitItems({&spend, 1}));
        EXPECT_EQ(Rows(db, "SELECT amount FROM inventory WHERE item = 0"), "0 ")
            << "the gold row went with the last gold";
    }
    // Reopening shows the state after the four that committed, none of the failed ones.
    TDatabase db(path);
    EXPECT_EQ(Rows(db, kSnapshot), "i0:0@1 i1:1@4 e8=1 g6:0x20 l7 ") << "before: " << before;
}

// The database server stopped under a stream of item moves and started again: moves meanwhile
// are refused at once (none waits for the server), the store connects again by itself after its
// pause, the outage is logged once, and every move it confirmed is in the rows once.
TEST(StoreOutageTest, AStoppedServerRefusesMovesThenServesAgainWithNothingLostOrDoubled) {
    TPgCluster cluster;  // its own: this test stops it
    ASSERT_FALSE(cluster.Url.empty()) << cluster.Output;
    SetLogEnabled(false);
    TDatabase db(cluster.Url);
    TAccountStore accounts(db);
    ASSERT_EQ(accounts.CreateAccount({"annabel", "h", "", "", "", true, "1.2.3.4"}, 0),
              CreateStatus::Created);
    ServerMap map;
    map.Number = 1;
    CharacterRecord c = NewCharacter("Annabel", {}, map);
    ASSERT_EQ(accounts.CreateCharacter(accounts.FindAccount("annabel")->Id, c, 0),
              CreateStatus::Created);
    TCharacterStore store(db);
    const int64_t goldBefore = Count(db, "SELECT amount FROM inventory WHERE item = 0");
    const int64_t logBefore = Count(db, "SELECT COUNT(*) FROM item_log");
    int confirmed = 0;
    auto give = [&] {
        const ItemTransfer t{0, 1, ItemPlace::Outside(), ItemPlace::Inventory(c.Id, 1), "give"};
        const bool done = store.CommitItems({&t, 1});
        confirmed += done ? 1 : 0;
        return done;
    };
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(give());

    const uint64_t linesBefore = LogLineCount();
    cluster.Stop();
    const auto stopped = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(give()) << "a move was confirmed with the server down";
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(5))
        << "refusals waited for the server";
    EXPECT_THROW(Count(db, "SELECT COUNT(*) FROM item_log"), TDatabaseError);

    cluster.Start();
    ASSERT_FALSE(cluster.Url.empty()) << cluster.Output;
    // The first attempt again comes after half a second, the next ones after a doubling pause.
    bool back = false;
    for (int i = 0; i < 100 && !back; ++i) {
        back = give();
        if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(back) << "the store did not connect again";
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(give());
    EXPECT_EQ(LogLineCount() - linesBefore, 2u) << "the outage and the return, once each";

    EXPECT_EQ(Count(db, "SELECT amount FROM inventory WHERE item = 0"), goldBefore + confirmed);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM item_log"), logBefore + confirmed);
    EXPECT_EQ(Rows(db, "SELECT item || ' off by ' || off FROM (" + std::string(kItemBalanceQuery) +
                           ") AS balance"),
              "");
    SetLogEnabled(true);
}

// With the checkpoints on their own thread, the log's pages still reach the file: rows committed
// one by one past the threshold grow the database file itself, and all of them are there after
// reopening. The file grows only through a checkpoint (new pages live in the log until then).
TEST(StorageTest, CheckpointsOnTheirOwnThreadCarryTheLogIntoTheFile) {
    TTempFolder folder("storage");
    const std::string path = folder / "tarnel.db";
    constexpr int kRows = 3000;  // about 1,500 new pages: more than one checkpoint's worth
    std::uintmax_t sizeBefore = 0, sizeAfter = 0;
    {
        TDatabase db(path);
        db.CheckpointInBackground();
        db.Exec("CREATE TABLE filler (id INTEGER PRIMARY KEY, text TEXT NOT NULL)");
        sizeBefore = std::filesystem::file_size(path);
        TStatement put(db, "INSERT INTO filler (text) VALUES (?)");
        for (int i = 0; i < kRows; ++i) {
            TDatabase::Transaction t(db);
            put.Bind(1, std::string(2000, static_cast<char>('a' + i % 26))).Run();
            put.Reset();
            t.Commit();
        }
        // The checkpointer works beside this thread: wait for the file to grow, within bounds.
        for (int wait = 0; wait < 200; ++wait) {
            sizeAfter = std::filesystem::file_size(path);
            if (sizeAfter >= sizeBefore + (std::uintmax_t{1} << 20)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_GE(sizeAfter, sizeBefore + (std::uintmax_t{1} << 20))
            << "no checkpoint carried the log into the file";
    }
    TDatabase db(path);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM filler"), kRows);
}

// A character with the locker and a chest, the ledger's entry lists, on a file of the current
// version.
struct ListFixture {
    explicit ListFixture(const std::string& address) : Db(std::make_unique<TDatabase>(address)) {
        Accounts.CreateAccount({"annabel", "h", "", "", "", true, "1.2.3.4"}, 0);
        Account = Accounts.FindAccount("annabel")->Id;
        ServerMap map;
        map.Number = 1;
        CharacterRecord c = NewCharacter("Annabel", {}, map);
        Accounts.CreateCharacter(Account, c, 0);
        Id = c.Id;
    }

    std::unique_ptr<TDatabase> Db;
    TAccountStore Accounts{*Db};
    TCharacterStore Store{*Db};
    int64_t Account = 0, Id = 0;

    std::string Locker() {
        return Rows(*Db,
                    "SELECT seq || ':' || item || 'x' || amount FROM locker WHERE character_id = " +
                        std::to_string(Id) + " ORDER BY seq");
    }
    std::string Chest(int chest) {
        return Rows(*Db,
                    "SELECT seq || ':' || item || 'x' || amount FROM chest_items WHERE chest = " +
                        std::to_string(chest) + " ORDER BY seq");
    }
};

// Two shards take one account's lease at once: the one whose transaction comes second is told
// the account is in use, as for any lease held, and not refused as by a failing store.
TEST_P(StoreEngineTest, OfTwoLeasesTakenAtOnceTheLaterIsToldTheAccountIsInUse) {
    TDatabase first(Store.Address), second(Store.Address);
    TAccountStore accounts(first), others(second);
    ASSERT_EQ(accounts.CreateAccount({"annabel", "h", "", "", "", true, "1.2.3.4"}, 0),
              CreateStatus::Created);
    const int64_t account = accounts.FindAccount("annabel")->Id;
    std::string outcome = "not run";
    {
        TDatabase::Transaction t(first);
        TStatement take(first,
                        "INSERT INTO account_leases (account_id, shard, expires_at) "
                        "VALUES (?, 'east', ?)");
        take.Bind(1, account).Bind(2, first.ClockSeconds() + 30).Run();
        std::thread later([&] {
            try {
                outcome = others.RecordLeasedLogin(account, 0, "main", 30) ? "entered" : "in use";
            } catch (const std::exception& e) {
                outcome = e.what();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        t.Commit();
        later.join();
    }
    EXPECT_EQ(outcome, "in use");
    EXPECT_EQ(Rows(first, "SELECT shard FROM account_leases"), "east ");
}

TEST_P(StoreEngineTest, LockerAndChestEntriesKeepTheOrderTheClientShows) {
    ListFixture f(Store.Address);
    const int64_t id = f.Id;
    auto give = [&](uint16_t item, uint32_t amount, ItemPlace to) {
        const ItemTransfer t{item, amount, ItemPlace::Outside(), to, "give"};
        return f.Store.CommitItems({&t, 1});
    };
    auto take = [&](uint16_t item, uint32_t amount, ItemPlace from) {
        const ItemTransfer t{item, amount, from, ItemPlace::Outside(), "take"};
        return f.Store.CommitItems({&t, 1});
    };
    // Each step: what it does, whether it commits, the locker after it.
    struct Step {
        const char* What;
        std::function<bool()> Run;
        bool Commits;
        const char* After;
    } const kSteps[] = {
        {"first entry", [&] { return give(5, 3, ItemPlace::Locker(id, 0, 3)); }, true, "0:5x3 "},
        {"another item appends", [&] { return give(7, 1, ItemPlace::Locker(id, 0, 3)); }, true,
         "0:5x3 1:7x1 "},
        {"the same item grows its entry", [&] { return give(5, 2, ItemPlace::Locker(id, 0, 3)); },
         true, "0:5x5 1:7x1 "},
        {"a third item fills it", [&] { return give(9, 4, ItemPlace::Locker(id, 0, 3)); }, true,
         "0:5x5 1:7x1 2:9x4 "},
        {"no fourth entry", [&] { return give(11, 1, ItemPlace::Locker(id, 0, 3)); }, false,
         "0:5x5 1:7x1 2:9x4 "},
        {"a full list still grows an entry",
         [&] { return give(7, 1, ItemPlace::Locker(id, 0, 3)); }, true, "0:5x5 1:7x2 2:9x4 "},
        {"not past the stack cap", [&] { return give(9, 16777212, ItemPlace::Locker(id, 0, 3)); },
         false, "0:5x5 1:7x2 2:9x4 "},
        {"up to it", [&] { return give(9, 16777211, ItemPlace::Locker(id, 0, 3)); }, true,
         "0:5x5 1:7x2 2:9x16777215 "},
        {"a part of an entry", [&] { return take(5, 2, ItemPlace::Locker(id, 0, 3)); }, true,
         "0:5x3 1:7x2 2:9x16777215 "},
        {"another item than the entry's", [&] { return take(7, 1, ItemPlace::Locker(id, 0, 3)); },
         false, "0:5x3 1:7x2 2:9x16777215 "},
        {"more than the entry", [&] { return take(5, 4, ItemPlace::Locker(id, 0, 3)); }, false,
         "0:5x3 1:7x2 2:9x16777215 "},
        {"beyond the list", [&] { return take(5, 1, ItemPlace::Locker(id, 3, 3)); }, false,
         "0:5x3 1:7x2 2:9x16777215 "},
        {"a whole entry: the later ones move down",
         [&] { return take(5, 3, ItemPlace::Locker(id, 0, 3)); }, true, "0:7x2 1:9x16777215 "},
        {"room again", [&] { return give(11, 1, ItemPlace::Locker(id, 0, 3)); }, true,
         "0:7x2 1:9x16777215 2:11x1 "},
        {"the middle one", [&] { return take(9, 16777215, ItemPlace::Locker(id, 1, 3)); }, true,
         "0:7x2 1:11x1 "},
    };
    for (const Step& step : kSteps) {
        EXPECT_EQ(step.Run(), step.Commits) << step.What;
        EXPECT_EQ(f.Locker(), step.After) << step.What;
    }
    // A chest is shared by id and ordered the same way; another chest is another list.
    ASSERT_TRUE(give(5, 1, ItemPlace::Chest(3, 0, 15)));
    ASSERT_TRUE(give(6, 1, ItemPlace::Chest(3, 0, 15)));
    ASSERT_TRUE(give(5, 1, ItemPlace::Chest(4, 0, 15)));
    ASSERT_TRUE(take(5, 1, ItemPlace::Chest(3, 0, 15)));
    EXPECT_EQ(f.Chest(3), "0:6x1 ");
    EXPECT_EQ(f.Chest(4), "0:5x1 ");
    EXPECT_EQ(Rows(*f.Db,
                   "SELECT DISTINCT from_place FROM item_log WHERE reason = 'take' "
                   "ORDER BY 1"),
              "chest:3 locker:" + std::to_string(id) + " ");

    // A deleted character's locker leaves through the log, and the books still balance.
    ASSERT_TRUE(f.Accounts.DeleteCharacter(f.Account, id, 0));
    EXPECT_EQ(f.Locker(), "");
    EXPECT_EQ(Count(*f.Db,
                    "SELECT COUNT(*) FROM item_log WHERE reason = 'character deleted' "
                    "AND from_place = 'locker:" +
                        std::to_string(id) + "'"),
              2);
    EXPECT_EQ(Rows(*f.Db, "SELECT item || ' off by ' || off FROM (" +
                              std::string(kItemBalanceQuery) + ") AS balance"),
              "");
}

TEST(StorageTest, AVersionThreeFileGainsTheLockerAndChestTables) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    const std::string path = folder / "tarnel.db";
    {
        TDatabase db(path);
        TAccountStore accounts(db);
        accounts.CreateAccount({"annabel", "h", "", "", "", true, "1.2.3.4"}, 0);
        BackTo(db, 3);
    }
    TDatabase db(path);
    EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
    EXPECT_EQ(
        Count(db, "SELECT COUNT(*) FROM locker") + Count(db, "SELECT COUNT(*) FROM chest_items"),
        0);
    EXPECT_EQ(Rows(db, "SELECT name FROM accounts"), "annabel ");
    SetLogEnabled(true);
}

// A file of the version before the mails (friend lists were the last) gains the mail and board
// tables; what is written there survives closing and opening the file again, and a deleted
// character's mails go while those he sent keep his name.
TEST(StorageTest, AVersionFiveFileGainsMailsAndBoardsThatSurviveReopening) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    const std::string path = folder / "tarnel.db";
    ASSERT_NO_FATAL_FAILURE(WriteFileAtVersion(path, 5));
    {
        TDatabase db(path);
        EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
        TPostStore posts(db);
        const NewText mail{9, "Packrat", "Wool", {"Two bales,", "", "at the well."}, 5000};
        EXPECT_EQ(posts.SendMail(7, mail, {}), TWriteOutcome::Written);
        EXPECT_EQ(posts.SendMail(99, mail, {}), TWriteOutcome::Failed) << "no such character";
        posts.NameBoard(3, "Notices");
        EXPECT_EQ(posts.AddPost(3, {8, "Poorman", "Lost", {"My hat, near the gate."}, 6000}, {}),
                  TWriteOutcome::Written);
    }
    TDatabase db(path);
    TPostStore posts(db);
    const auto box = posts.LoadMailbox(7, 255);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].Author, "Packrat");
    EXPECT_EQ(posts.UnreadMails(7), 1u);
    const auto read = posts.ReadMail(7, box[0].Id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Lines, (std::vector<std::string>{"Two bales,", "", "at the well."}));
    EXPECT_EQ(read->Heading.WrittenAtMs, 5000);
    EXPECT_EQ(posts.UnreadMails(7), 0u);
    EXPECT_FALSE(posts.ReadMail(8, box[0].Id)) << "another character's mail";
    const auto board = posts.LoadBoard(3, 255);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(posts.ReadPost(3, board[0].Id)->Lines,
              std::vector<std::string>{"My hat, near the gate."});
    EXPECT_FALSE(posts.ReadPost(4, board[0].Id)) << "another board";

    db.Exec("PRAGMA foreign_keys=ON");
    db.Exec("DELETE FROM characters WHERE id = 9");
    EXPECT_EQ(posts.LoadMailbox(7, 255).at(0).Author, "Packrat");
    db.Exec("DELETE FROM characters WHERE id = 7");
    EXPECT_TRUE(posts.LoadMailbox(7, 255).empty());
    SetLogEnabled(true);
}

TEST(StorageTest, AVersionFiveFileGainsTheMarketWhoseRowsSurviveReopening) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    const std::string path = folder / "tarnel.db";
    const std::vector<int64_t> ids = CharactersAtVersion(path, {"Sella", "Bert"}, 5);
    const int64_t seller = ids[0], buyer = ids[1];
    {
        TDatabase db(path);
        EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM market_offers") +
                      Count(db, "SELECT COUNT(*) FROM market_gold"),
                  0);
        TCharacterStore store(db);
        // A lot listed, one sold: each a transaction of the ledger.
        const ItemTransfer list[] = {
            {57, 5, ItemPlace::Outside(), ItemPlace::MarketOffer(1, seller, 12), "test"},
            {57, 25, ItemPlace::Outside(), ItemPlace::MarketOffer(2, seller, 3), "test"},
            {0, 100, ItemPlace::Outside(), ItemPlace::Inventory(buyer, 1), "test"},
        };
        ASSERT_TRUE(store.CommitItems(list));
        const ItemTransfer buy[] = {
            {0, 60, ItemPlace::Inventory(buyer, 1), ItemPlace::MarketGold(seller), "buy"},
            {57, 5, ItemPlace::MarketOffer(1, seller, 12), ItemPlace::Inventory(buyer, 3), "buy"},
        };
        ASSERT_TRUE(store.CommitItems(buy));
        // Sold already, a lot that is no lot size, gold that is no gold, gold past 31 bits:
        // each refused whole.
        const ItemTransfer refused[][1] = {
            {{57, 5, ItemPlace::MarketOffer(1, seller, 12), ItemPlace::Outside(), "again"}},
            {{57, 3, ItemPlace::Outside(), ItemPlace::MarketOffer(3, seller, 1), "lot"}},
            {{57, 1, ItemPlace::Outside(), ItemPlace::MarketGold(seller), "not gold"}},
            {{0, 61, ItemPlace::MarketGold(seller), ItemPlace::Outside(), "too much"}},
            {{0, 2147483600, ItemPlace::Outside(), ItemPlace::MarketGold(seller), "past"}},
        };
        for (const auto& t : refused) EXPECT_FALSE(store.CommitItems(t)) << t[0].Reason;
    }
    TDatabase db(path);
    TMarketStore market(db);
    EXPECT_EQ(market.LoadOffers(), (std::vector<MarketOfferRecord>{{2, seller, 57, 25, 3}}));
    EXPECT_EQ(market.LoadGold(), (std::map<int64_t, uint32_t>{{seller, 60}}));
    EXPECT_EQ(Rows(db,
                   "SELECT from_place || '>' || to_place FROM item_log WHERE reason = 'buy' "
                   "ORDER BY id"),
              "inventory:" + std::to_string(buyer) + ">market gold:" + std::to_string(seller) +
                  " offer:1>inventory:" + std::to_string(buyer) + " ");
    EXPECT_EQ(
        Rows(db, "SELECT item || ' off by ' || off FROM (" + std::string(kItemBalanceQuery) + ")"),
        "");
    SetLogEnabled(true);
}

// Quests on a version 9 file: a taken quest and its count are one row each, finishing writes the
// state, the experience and the reward in one transaction (a reward that cannot be paid leaves
// nothing behind), and a deleted character's quests go with him.
TEST(StorageTest, AVersionNineFileGainsQuestsThatFinishInOneTransaction) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    const std::string path = folder / "tarnel.db";
    const std::vector<int64_t> ids = CharactersAtVersion(path, {"Hero", "Other"}, 9);
    const int64_t hero = ids[0], other = ids[1];
    {
        TDatabase db(path);
        EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
        TCharacterStore store(db);
        IQuestStore& quests = *store.Quests();
        EXPECT_TRUE(quests.LoadQuests(hero).empty());
        ASSERT_TRUE(quests.SaveQuest(hero, {2, 0, 0}));
        ASSERT_TRUE(quests.SaveQuest(hero, {2, 0, 3}));
        ASSERT_TRUE(quests.SaveQuest(hero, {7, 0, 0}));
        ASSERT_TRUE(quests.SaveQuest(other, {7, 0, 0}));
        EXPECT_FALSE(quests.SaveQuest(hero, {9, 3, 0})) << "no such state";
        const ItemTransfer furs[] = {
            {59, 3, ItemPlace::Outside(), ItemPlace::Inventory(hero, 5), "test"}};
        ASSERT_TRUE(store.CommitItems(furs));
        // Four furs asked for and three held: the whole finish is refused.
        const ItemTransfer tooMany[] = {
            {59, 4, ItemPlace::Inventory(hero, 5), ItemPlace::Outside(), "quest"},
            {0, 20, ItemPlace::Outside(), ItemPlace::Inventory(hero, 1), "quest"}};
        PetRecord rex{0, 130, "Rex", 1, 0};
        EXPECT_FALSE(quests.FinishQuest(hero, {7, 1, 0}, 500, tooMany, &rex));
        const ItemTransfer reward[] = {
            {59, 3, ItemPlace::Inventory(hero, 5), ItemPlace::Outside(), "quest"},
            {0, 20, ItemPlace::Outside(), ItemPlace::Inventory(hero, 1), "quest"}};
        ASSERT_TRUE(quests.FinishQuest(hero, {7, 1, 0}, 500, reward, &rex));
        EXPECT_NE(rex.Id, 0);
        // The owner has a Rex already (letter case ignored): the second finish changes nothing.
        PetRecord again{0, 130, "REX", 1, 0};
        EXPECT_FALSE(quests.FinishQuest(hero, {2, 1, 3}, 900, {}, &again));
    }
    TDatabase db(path);
    TItemLedger ledger(db);
    TQuestStore quests(db, ledger);
    EXPECT_EQ(quests.LoadQuests(hero), (std::vector<QuestRecord>{{2, 0, 3}, {7, 1, 0}}));
    EXPECT_EQ(Rows(db, "SELECT kind || ':' || name || ':' || level FROM pets WHERE owner_id = " +
                           std::to_string(hero)),
              "130:Rex:1 ");
    EXPECT_EQ(Rows(db, "SELECT experience FROM characters WHERE id = " + std::to_string(hero)),
              "500 ");
    EXPECT_EQ(
        Rows(db, "SELECT item || 'x' || amount FROM item_log WHERE reason = 'quest' ORDER BY id"),
        "59x3 0x20 ");
    db.Exec(("DELETE FROM characters WHERE id = " + std::to_string(hero)).c_str());
    EXPECT_TRUE(quests.LoadQuests(hero).empty());
    EXPECT_EQ(quests.LoadQuests(other), (std::vector<QuestRecord>{{7, 0, 0}}));
    SetLogEnabled(true);
}

// Version 10 to 11: pets, marriages, approvals and ratings name characters by id, so a rename
// keeps them, a deleted character takes his own and ends his marriage, and the rows' rules hold.
TEST(StorageTest, AVersionTenFileGainsPetsMarriagesAndRatingsThatFollowTheCharacter) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    const std::string path = folder / "tarnel.db";
    const std::vector<int64_t> ids = CharactersAtVersion(path, {"Anna", "Bert", "Carl"}, 10);
    TDatabase db(path);
    EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
    db.Exec("PRAGMA foreign_keys=ON");
    const std::string anna = std::to_string(ids[0]), bert = std::to_string(ids[1]),
                      carl = std::to_string(ids[2]);
    EXPECT_EQ(Rows(db, "SELECT renamed_at FROM characters WHERE id = " + anna), "0 ");
    const std::string rows[] = {
        "INSERT INTO pets (owner_id, kind, name) VALUES (" + anna + ", 40, 'Rex')",
        "INSERT INTO pets (owner_id, kind, name) VALUES (" + bert + ", 40, 'Rex')",
        "INSERT INTO marriages VALUES (" + anna + ", " + bert + ", 1), (" + bert + ", " + anna +
            ", 1)",
        "INSERT INTO marriage_approvals VALUES (" + carl + ", " + anna + ", 1)",
        "INSERT INTO ratings VALUES (" + carl + ", " + anna + ", 2, 1), (" + anna + ", " + carl +
            ", 0, 1)",
    };
    for (const std::string& sql : rows) db.Exec(sql.c_str());
    // A second pet of the same name in another letter case, a name too short, a second marriage
    // for a partner, marrying or rating oneself: each refused by the table.
    const std::string refused[] = {
        "INSERT INTO pets (owner_id, kind, name) VALUES (" + anna + ", 41, 'REX')",
        "INSERT INTO pets (owner_id, kind, name) VALUES (" + anna + ", 41, 'Bo')",
        "INSERT INTO marriages VALUES (" + carl + ", " + bert + ", 1)",
        "INSERT INTO marriage_approvals VALUES (" + bert + ", " + bert + ", 1)",
        "INSERT INTO ratings VALUES (" + bert + ", " + bert + ", 1, 1)",
        "INSERT INTO ratings VALUES (" + bert + ", " + anna + ", 3, 1)",
    };
    for (const std::string& sql : refused)
        EXPECT_THROW(db.Exec(sql.c_str()), TDatabaseError) << sql;
    db.Exec(("UPDATE characters SET name = 'Annika', renamed_at = 7 WHERE id = " + anna).c_str());
    EXPECT_EQ(Rows(db, "SELECT partner_id FROM marriages WHERE character_id = " + bert),
              anna + " ");
    db.Exec(("DELETE FROM characters WHERE id = " + anna).c_str());
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM marriages"), "0 ");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM marriage_approvals"), "0 ");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM ratings"), "0 ");
    EXPECT_EQ(Rows(db, "SELECT owner_id FROM pets"), bert + " ");
    SetLogEnabled(true);
}

// Version 12 lets several shards share the file: the ground already there is the main shard's,
// which a shard of another name neither loads nor lifts, and every account may hold one lease,
// gone with the account.
TEST(StorageTest, AVersionElevenFileGainsLeasesAndItsGroundStaysTheMainShards) {
    SetLogEnabled(false);
    TTempFolder folder("storage");
    const std::string path = folder / "tarnel.db";
    {
        TDatabase db(path);
        TAccountStore accounts(db);
        accounts.CreateAccount({"annabel", "h", "", "", "", true, "1.2.3.4"}, 0);
        db.Exec(
            "INSERT INTO ground_items (id, map, x, y, item, amount, expires_at) "
            "VALUES (4, 1, 2, 3, 45, 2, 0), (9, 1, 5, 5, 0, 30, 0)");
        BackTo(db, 11);
    }
    TDatabase db(path);
    EXPECT_EQ(db.SchemaVersion(), TDatabase::kSchemaVersion);
    EXPECT_EQ(Rows(db, "SELECT id || ':' || shard FROM ground_items ORDER BY id"),
              "4:main 9:main ");
    TCharacterStore main(db), east(db, "east");
    EXPECT_EQ(main.LoadGround().size(), 2u);
    EXPECT_TRUE(east.LoadGround().empty());
    EXPECT_EQ(east.NextGroundId(), 10u);
    const GroundRecord potions{4, 1, 2, 3, 45, 2, 0, 0, 0, 0};
    const ItemTransfer decay{45, 2, ItemPlace::OnGround(potions), ItemPlace::Outside(), "decay"};
    EXPECT_FALSE(east.CommitItems({&decay, 1}));
    EXPECT_TRUE(main.CommitItems({&decay, 1}));

    TAccountStore accounts(db);
    const int64_t account = accounts.FindAccount("annabel")->Id;
    EXPECT_TRUE(accounts.RecordLeasedLogin(account, 0, "east", 30));
    EXPECT_FALSE(accounts.RecordLeasedLogin(account, 0, "main", 30));
    db.Exec("PRAGMA foreign_keys=ON");
    db.Exec("DELETE FROM accounts");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM account_leases"), "0 ");
    SetLogEnabled(true);
}

}  // namespace
