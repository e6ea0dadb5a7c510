#include "server/core/Database.h"

#include "server/core/DatabaseEngine.h"

#include "content/Content.h"
#include "protocol/content_widths.h"
#include "rules/InventoryGrid.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace TarnelServer {

namespace {

// Version 1: accounts, characters with their inventory, spells and hotkeys, client identifiers.
const char* const kSchemaV1 = R"sql(
CREATE TABLE accounts (
    id            INTEGER PRIMARY KEY,
    name          TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    full_name     TEXT NOT NULL,
    location      TEXT NOT NULL,
    email         TEXT NOT NULL,
    activated     INTEGER NOT NULL,
    banned        INTEGER NOT NULL DEFAULT 0,
    created_at    INTEGER NOT NULL,
    created_from  TEXT NOT NULL,
    last_login    INTEGER
);
CREATE INDEX accounts_created_from ON accounts(created_from, created_at);
CREATE TABLE characters (
    id            INTEGER PRIMARY KEY,
    account_id    INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    name          TEXT NOT NULL UNIQUE COLLATE NOCASE,
    title         TEXT NOT NULL DEFAULT '',
    blocked       INTEGER NOT NULL DEFAULT 0,
    female        INTEGER NOT NULL,
    skin          INTEGER NOT NULL,
    hair_style    INTEGER NOT NULL,
    hair_colour   INTEGER NOT NULL,
    level         INTEGER NOT NULL,
    experience    INTEGER NOT NULL,
    hit_points    INTEGER NOT NULL,
    max_hit_points INTEGER NOT NULL,
    second_points INTEGER NOT NULL,
    max_second_points INTEGER NOT NULL,
    stat_points   INTEGER NOT NULL,
    stat_str INTEGER NOT NULL, stat_int INTEGER NOT NULL, stat_wis INTEGER NOT NULL,
    stat_agi INTEGER NOT NULL, stat_con INTEGER NOT NULL, stat_cha INTEGER NOT NULL,
    map           INTEGER NOT NULL,
    x             INTEGER NOT NULL,
    y             INTEGER NOT NULL,
    direction     INTEGER NOT NULL,
    posture       INTEGER NOT NULL DEFAULT 0,
    armour INTEGER NOT NULL DEFAULT 0, boots INTEGER NOT NULL DEFAULT 0,
    hat INTEGER NOT NULL DEFAULT 0, weapon INTEGER NOT NULL DEFAULT 0,
    shield INTEGER NOT NULL DEFAULT 0,
    ring1 INTEGER NOT NULL DEFAULT 0, ring2 INTEGER NOT NULL DEFAULT 0,
    bracelet1 INTEGER NOT NULL DEFAULT 0, bracelet2 INTEGER NOT NULL DEFAULT 0,
    bracer1 INTEGER NOT NULL DEFAULT 0, bracer2 INTEGER NOT NULL DEFAULT 0,
    belt INTEGER NOT NULL DEFAULT 0, necklace INTEGER NOT NULL DEFAULT 0,
    gloves INTEGER NOT NULL DEFAULT 0, charm INTEGER NOT NULL DEFAULT 0,
    max_weight    INTEGER NOT NULL,
    created_at    INTEGER NOT NULL
);
CREATE INDEX characters_account ON characters(account_id);
CREATE TABLE inventory (
    character_id  INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
    item          INTEGER NOT NULL,
    amount        INTEGER NOT NULL,
    position      INTEGER NOT NULL,
    PRIMARY KEY (character_id, item)
);
CREATE TABLE spells (
    character_id  INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
    slot          INTEGER NOT NULL,
    spell         INTEGER NOT NULL,
    PRIMARY KEY (character_id, slot)
);
CREATE TABLE hotkeys (
    character_id  INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
    slot          INTEGER NOT NULL,
    item          INTEGER NOT NULL,
    PRIMARY KEY (character_id, slot)
);
CREATE TABLE client_ids (
    id            INTEGER PRIMARY KEY,
    first_seen    INTEGER NOT NULL,
    last_seen     INTEGER NOT NULL,
    address       TEXT NOT NULL
);
)sql";

// Version 2: item rows kept in range by the database itself, the paperdoll as rows by slot (the
// ordinal columns go), the ground's items, and a log of every item that moves.
const char* const kSchemaV2Tables = R"sql(
CREATE TABLE inventory_v2 (
    character_id  INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
    item          INTEGER NOT NULL CHECK (item BETWEEN 0 AND 714),
    amount        INTEGER NOT NULL CHECK (amount BETWEEN 0 AND 16777215),
    position      INTEGER NOT NULL CHECK (position BETWEEN 1 AND 56),
    PRIMARY KEY (character_id, item)
);
CREATE TABLE equipment (
    character_id  INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
    slot          INTEGER NOT NULL CHECK (slot BETWEEN 0 AND 14),
    item          INTEGER NOT NULL CHECK (item BETWEEN 0 AND 714),
    PRIMARY KEY (character_id, slot)
);
CREATE TABLE ground_items (
    id              INTEGER PRIMARY KEY,
    map             INTEGER NOT NULL,
    x               INTEGER NOT NULL,
    y               INTEGER NOT NULL,
    item            INTEGER NOT NULL CHECK (item BETWEEN 0 AND 714),
    amount          INTEGER NOT NULL CHECK (amount BETWEEN 1 AND 16777215),
    owner           INTEGER NOT NULL DEFAULT 0,
    protected_until INTEGER NOT NULL DEFAULT 0,
    expires_at      INTEGER NOT NULL
);
CREATE TABLE item_log (
    id          INTEGER PRIMARY KEY,
    time        INTEGER NOT NULL,
    item        INTEGER NOT NULL,
    amount      INTEGER NOT NULL,
    from_place  TEXT NOT NULL,
    to_place    TEXT NOT NULL,
    reason      TEXT NOT NULL
);
)sql";

// Version 4: places where items rest away from their owner's grid. Entries keep the order the
// client shows (seq 0, 1, …, without gaps); the item ledger alone writes them.
const char* const kSchemaV4Tables = R"sql(
CREATE TABLE locker (
    character_id  INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
    seq           INTEGER NOT NULL CHECK (seq BETWEEN 0 AND 254),
    item          INTEGER NOT NULL CHECK (item BETWEEN 0 AND 714),
    amount        INTEGER NOT NULL CHECK (amount BETWEEN 1 AND 16777215),
    PRIMARY KEY (character_id, seq)
);
CREATE TABLE chest_items (
    chest   INTEGER NOT NULL CHECK (chest BETWEEN 0 AND 65535),
    seq     INTEGER NOT NULL CHECK (seq BETWEEN 0 AND 254),
    item    INTEGER NOT NULL CHECK (item BETWEEN 0 AND 714),
    amount  INTEGER NOT NULL CHECK (amount BETWEEN 1 AND 16777215),
    PRIMARY KEY (chest, seq)
);
)sql";

/// The ordinal columns of version 1 in paperdoll slot order 0..14.
const char* const kV1SlotColumns[15] = {"ring1",   "ring2",    "bracelet1", "bracelet2", "bracer1",
                                        "bracer2", "boots",    "hat",       "weapon",    "shield",
                                        "charm",   "necklace", "belt",      "armour",    "gloves"};

}  // namespace

namespace {

class TSqliteStatement final : public IStatementEngine {
public:
    TSqliteStatement(sqlite3* db, const char* sql) : Db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &Handle, nullptr) != SQLITE_OK)
            throw TDatabaseError(std::string("prepare: ") + sqlite3_errmsg(db));
    }
    ~TSqliteStatement() override { sqlite3_finalize(Handle); }

    void Bind(int index, int64_t value) override {
        if (sqlite3_bind_int64(Handle, index, value) != SQLITE_OK)
            throw TDatabaseError(std::string("bind: ") + sqlite3_errmsg(Db));
    }
    void Bind(int index, const std::string& value) override {
        if (sqlite3_bind_text(Handle, index, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            throw TDatabaseError(std::string("bind: ") + sqlite3_errmsg(Db));
    }
    StepResult Step() override {
        int rc = sqlite3_step(Handle);
        if (rc == SQLITE_ROW) return StepResult::Row;
        if (rc == SQLITE_DONE) return StepResult::Done;
        if ((rc & 0xFF) == SQLITE_CONSTRAINT) return StepResult::Constraint;
        throw TDatabaseError(std::string("step: ") + sqlite3_errmsg(Db));
    }
    void Reset() override {
        sqlite3_reset(Handle);
        sqlite3_clear_bindings(Handle);
    }
    int64_t Int(int column) const override { return sqlite3_column_int64(Handle, column); }
    int Columns() const override { return sqlite3_column_count(Handle); }
    std::string Text(int column) const override {
        const unsigned char* text = sqlite3_column_text(Handle, column);
        int size = sqlite3_column_bytes(Handle, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                    : std::string();
    }

private:
    sqlite3* Db;
    sqlite3_stmt* Handle = nullptr;
};

class TCheckpointer {
public:
    explicit TCheckpointer(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::string message = Db ? sqlite3_errmsg(Db) : "out of memory";
            sqlite3_close(Db);
            throw TDatabaseError("open " + path + " for checkpoints: " + message);
        }
        // A connection finds the log only once it reads: until then a checkpoint does nothing.
        sqlite3_exec(Db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        Worker = std::thread([this] { Run(); });
    }
    ~TCheckpointer() {
        {
            std::lock_guard lock(Mutex);
            Stop = true;
        }
        Wake.notify_one();
        Worker.join();
        sqlite3_close(Db);
    }

    /// After each commit of the writing connection, with the pages its log now holds.
    void Committed(int pages) {
        if (pages < TDatabase::kCheckpointPages) return;
        {
            std::lock_guard lock(Mutex);
            if (Due) return;
            Due = true;
        }
        Wake.notify_one();
    }

private:
    void Run() {
        std::unique_lock lock(Mutex);
        for (;;) {
            Wake.wait(lock, [this] { return Stop || Due; });
            if (Stop) return;
            lock.unlock();
            // Passive: never waits for the writer nor holds it up; pages a reader still needs
            // are copied at the next one. The writer starts the log over once all were copied.
            sqlite3_wal_checkpoint_v2(Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
            Due = false;
        }
    }

    sqlite3* Db = nullptr;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stop = false, Due = false;
    std::thread Worker;
};

class TSqliteEngine final : public IDatabaseEngine {
public:
    explicit TSqliteEngine(const std::string& path) : Path(path) {
        if (sqlite3_open_v2(path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            std::string message = Db ? sqlite3_errmsg(Db) : "out of memory";
            sqlite3_close(Db);
            throw TDatabaseError("open " + path + ": " + message);
        }
    }
    ~TSqliteEngine() override {
        if (Background) {
            sqlite3_wal_hook(Db, nullptr, nullptr);
            Background.reset();
        }
        sqlite3_close(Db);
    }

    std::unique_ptr<IStatementEngine> Prepare(const char* sql) override {
        return std::make_unique<TSqliteStatement>(Db, sql);
    }
    void Exec(const char* sql) override {
        char* error = nullptr;
        if (sqlite3_exec(Db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw TDatabaseError(message);
        }
    }
    int64_t LastInsertId() override { return sqlite3_last_insert_rowid(Db); }
    int Changes() const override { return sqlite3_changes(Db); }
    int64_t ClockSeconds() override {
        TSqliteStatement s(Db, "SELECT CAST(strftime('%s', 'now') AS INTEGER)");
        if (s.Step() != IStatementEngine::StepResult::Row)
            throw TDatabaseError("the database's clock gave no answer");
        return s.Int(0);
    }
    int SchemaVersion() override {
        TSqliteStatement s(Db, "PRAGMA user_version");
        return s.Step() == IStatementEngine::StepResult::Row ? static_cast<int>(s.Int(0)) : 0;
    }
    void SetBusyTimeout(int ms) override { sqlite3_busy_timeout(Db, ms); }
    void Begin() override { Exec("BEGIN IMMEDIATE"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override { Exec("ROLLBACK"); }
    void CheckpointInBackground() override {
        if (Background) return;
        Background = std::make_unique<TCheckpointer>(Path);
        // The hook takes the place of the automatic checkpoint on this connection.
        sqlite3_wal_hook(
            Db,
            [](void* background, sqlite3*, const char*, int pages) {
                static_cast<TCheckpointer*>(background)->Committed(pages);
                return SQLITE_OK;
            },
            Background.get());
    }
    bool Postgres() const override { return false; }

private:
    sqlite3* Db = nullptr;
    std::string Path;
    std::unique_ptr<TCheckpointer> Background;
};

}  // namespace

TStatement::TStatement(TDatabase& db, const char* sql) : Engine(db.Engine->Prepare(sql)) {}

TStatement::~TStatement() = default;

TStatement& TStatement::Bind(int index, int64_t value) {
    Engine->Bind(index, value);
    return *this;
}

TStatement& TStatement::Bind(int index, const std::string& value) {
    Engine->Bind(index, value);
    return *this;
}

bool TStatement::Step() {
    switch (Engine->Step()) {
        case IStatementEngine::StepResult::Row: return true;
        case IStatementEngine::StepResult::Done: return false;
        case IStatementEngine::StepResult::Constraint: Constraint = true; return false;
    }
    return false;
}

void TStatement::Run() {
    while (Step()) {
    }
}

void TStatement::Reset() {
    Engine->Reset();
    Constraint = false;
    NextIndex = 0;
}

int64_t TStatement::Int(int column) const { return Engine->Int(column); }

std::string TStatement::Text(int column) const { return Engine->Text(column); }

int TStatement::Columns() const { return Engine->Columns(); }

bool TDatabase::IsPostgresAddress(const std::string& address) {
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

TDatabase::TDatabase(const std::string& path) {
    if (IsPostgresAddress(path)) {
        Engine = OpenPostgres(path);
        SetBusyTimeout(kBusyTimeoutMs);
        return;
    }
    Engine = std::make_unique<TSqliteEngine>(path);
    SetBusyTimeout(kBusyTimeoutMs);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // A migration rebuilds tables that others refer to: the references are checked once it
    // is done, not enforced row by row while the old table goes.
    Migrate();
    Exec("PRAGMA foreign_keys=ON");
}

TDatabase::~TDatabase() = default;

bool TDatabase::Postgres() const { return Engine->Postgres(); }

void TDatabase::CheckpointInBackground() { Engine->CheckpointInBackground(); }

void TDatabase::SetBusyTimeout(int ms) { Engine->SetBusyTimeout(ms); }

void TDatabase::Exec(const char* sql) { Engine->Exec(sql); }

int64_t TDatabase::LastInsertId() const { return Engine->LastInsertId(); }

int TDatabase::Changes() const { return Engine->Changes(); }

int64_t TDatabase::ClockSeconds() { return Engine->ClockSeconds(); }

int TDatabase::SchemaVersion() { return Engine->SchemaVersion(); }

void TDatabase::Migrate() {
    int version = SchemaVersion();
    if (version > kSchemaVersion)
        throw TDatabaseError("the database is of a newer version (" + std::to_string(version) +
                             ") than this server knows (" + std::to_string(kSchemaVersion) + ")");
    if (version == kSchemaVersion) return;
    Transaction t(*this);
    if (version < 1) Exec(kSchemaV1);
    if (version < 2) MigrateToV2();
    if (version < 3) MigrateToV3();
    if (version < 4) Exec(kSchemaV4Tables);
    if (version < 5) MigrateToV5();
    if (version < 6) MigrateToV6();
    if (version < 7) MigrateToV7();
    if (version < 8) MigrateToV8();
    if (version < 9) MigrateToV9();
    if (version < 10) MigrateToV10();
    if (version < 11) MigrateToV11();
    if (version < 12) MigrateToV12();
    Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    t.Commit();
}

void TDatabase::MigrateToV2() {
    Exec(kSchemaV2Tables);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    TStatement log(*this,
                   "INSERT INTO item_log (time, item, amount, from_place, to_place, reason) "
                   "VALUES (?, ?, ?, 'outside', ?, 'migration')");
    auto logged = [&](int64_t item, int64_t amount, const std::string& place) {
        log.Bind(1, now).Bind(2, item).Bind(3, amount).Bind(4, place).Run();
        log.Reset();
    };

    // Carried stacks: rows the new checks refuse are mended, not lost. A position off the grid
    // takes the first free place; a stack that fits nowhere keeps cell 56 and is laid out again
    // by the client's own search on the next entry.
    {
        TStatement rows(*this,
                        "SELECT character_id, item, amount, position FROM inventory "
                        "ORDER BY character_id, rowid");
        TStatement put(*this,
                       "INSERT INTO inventory_v2 (character_id, item, amount, position) "
                       "VALUES (?, ?, ?, ?)");
        int64_t character = -1;
        Rules::InventoryGrid grid;
        struct Row {
            int64_t Item, Amount, Position;
        };
        std::vector<std::pair<int64_t, Row>> all;
        while (rows.Step()) all.push_back({rows.Int(0), {rows.Int(1), rows.Int(2), rows.Int(3)}});
        for (auto& [owner, row] : all) {
            if (owner != character) {
                character = owner;
                grid = {};
                for (const auto& [o, r] : all) {
                    const Tarn_ItemData* data = Content::Item(static_cast<int>(r.Item));
                    if (o == owner && data && r.Position >= 1 && r.Position <= 56)
                        grid.Occupy(static_cast<int>(r.Position), data->Width, data->Height);
                }
            }
            const Tarn_ItemData* data = Content::Item(static_cast<int>(row.Item));
            if (!data || row.Amount < 0) continue;  // nothing the game can show or hold
            int64_t amount = std::min<int64_t>(row.Amount, Rules::InventoryGrid::kMaxStack);
            int64_t position = row.Position;
            if (position < 1 || position > 56) {
                position = grid.FindFreePlace(data->Width, data->Height);
                if (position == 0) position = 56;
                grid.Occupy(static_cast<int>(position), data->Width, data->Height);
            }
            put.Bind(1, owner).Bind(2, row.Item).Bind(3, amount).Bind(4, position).Run();
            put.Reset();
            logged(row.Item, amount, "inventory:" + std::to_string(owner));
        }
    }
    // Every character carries a gold entry, at 0 when it has none, so message 12 always lists it.
    {
        TStatement missing(*this,
                           "SELECT id FROM characters WHERE id NOT IN "
                           "(SELECT character_id FROM inventory_v2 WHERE item = 0)");
        TStatement cells(*this, "SELECT item, position FROM inventory_v2 WHERE character_id = ?");
        TStatement put(*this,
                       "INSERT INTO inventory_v2 (character_id, item, amount, position) "
                       "VALUES (?, 0, 0, ?)");
        std::vector<int64_t> characters;
        while (missing.Step()) characters.push_back(missing.Int(0));
        for (int64_t character : characters) {
            Rules::InventoryGrid grid;
            cells.Bind(1, character);
            while (cells.Step())
                if (const Tarn_ItemData* data = Content::Item(static_cast<int>(cells.Int(0))))
                    grid.Occupy(static_cast<int>(cells.Int(1)), data->Width, data->Height);
            cells.Reset();
            const Tarn_ItemData& gold = *Content::Item(GOLD_ITEM);
            int position = grid.FindFreePlace(gold.Width, gold.Height);
            put.Bind(1, character).Bind(2, position == 0 ? 56 : position).Run();
            put.Reset();
        }
    }
    Exec("DROP TABLE inventory; ALTER TABLE inventory_v2 RENAME TO inventory;");

    // Worn items: each ordinal column becomes a row of its slot.
    {
        std::string columns = "id, female";
        for (const char* c : kV1SlotColumns) columns += std::string(", ") + c;
        TStatement rows(*this, ("SELECT " + columns + " FROM characters").c_str());
        TStatement put(*this, "INSERT INTO equipment (character_id, slot, item) VALUES (?, ?, ?)");
        while (rows.Step()) {
            bool female = rows.Int(1) != 0;
            for (int slot = 0; slot < 15; ++slot) {
                int equipClass = Protocol::PaperdollSlotClass(slot, female);
                auto item = Content::ClassItem(equipClass, static_cast<int>(rows.Int(2 + slot)));
                if (!item || *item == NONE_ITEM) continue;
                put.Bind(1, rows.Int(0)).Bind(2, slot).Bind(3, *item).Run();
                put.Reset();
                logged(*item, 1,
                       "equipment:" + std::to_string(rows.Int(0)) + ":" + std::to_string(slot));
            }
        }
    }
    for (const char* c : kV1SlotColumns)
        Exec((std::string("ALTER TABLE characters DROP COLUMN ") + c).c_str());
}

void TDatabase::MigrateToV3() {
    // Staff are accounts the operator marks, never names anyone could register.
    Exec("ALTER TABLE accounts ADD COLUMN staff INTEGER NOT NULL DEFAULT 0");
    // Who laid an item on the ground, so one player's share of a map can be limited.
    Exec("ALTER TABLE ground_items ADD COLUMN dropper INTEGER NOT NULL DEFAULT 0");

    // Character ids are never used twice: the item log names characters by id. SQLite gives a
    // table that guarantee only when its key is declared so, which means building it anew.
    std::string sql;
    {
        TStatement s(*this,
                     "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'characters'");
        if (s.Step()) sql = s.Text(0);
    }
    const std::string table = "CREATE TABLE characters", key = "INTEGER PRIMARY KEY";
    const size_t keyAt = sql.find(key);
    if (sql.rfind(table, 0) != 0 || keyAt == std::string::npos)
        throw TDatabaseError("version 3: unexpected characters table: " + sql);
    sql.insert(keyAt + key.size(), " AUTOINCREMENT");
    sql.replace(0, table.size(), "CREATE TABLE characters_v3");
    Exec(sql.c_str());
    Exec("INSERT INTO characters_v3 SELECT * FROM characters");
    Exec("DROP TABLE characters");
    Exec("ALTER TABLE characters_v3 RENAME TO characters");
    Exec("CREATE INDEX characters_account ON characters(account_id)");

    // Ids deleted before this version must not come back either: the highest one the item log
    // names is where the sequence starts.
    int64_t highest = 0;
    {
        TStatement max(*this, "SELECT COALESCE(MAX(id), 0) FROM characters");
        if (max.Step()) highest = max.Int(0);
        TStatement places(*this,
                          "SELECT from_place FROM item_log UNION SELECT to_place FROM item_log");
        while (places.Step()) {
            const std::string place = places.Text(0);
            for (const char* prefix : {"inventory:", "equipment:"}) {
                const std::string p = prefix;
                if (place.rfind(p, 0) != 0) continue;
                highest = std::max<int64_t>(highest, std::atoll(place.c_str() + p.size()));
            }
        }
    }
    Exec("DELETE FROM sqlite_sequence WHERE name = 'characters'");
    TStatement seed(*this, "INSERT INTO sqlite_sequence (name, seq) VALUES ('characters', ?)");
    seed.Bind(1, highest).Run();

    TStatement check(*this, "PRAGMA foreign_key_check");
    if (check.Step()) throw TDatabaseError("version 3: rows refer to missing characters");
}

void TDatabase::MigrateToV5() {
    // Friend (kind 0) and ignore (kind 1) lists name characters by id, so renames follow and a
    // deleted character leaves every list he was on.
    Exec(
        "CREATE TABLE friend_lists ("
        " character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
        " position INTEGER NOT NULL,"
        " listed_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " PRIMARY KEY (character_id, kind, position),"
        " UNIQUE (character_id, kind, listed_id))");
    Exec("CREATE INDEX friend_lists_listed ON friend_lists(listed_id)");
}

void TDatabase::MigrateToV6() {
    // Guilds: tags and names unique in any letter case; a member belongs to one guild at most
    // and leaves it with his character; the bank is gold only (the item ledger's guild place).
    Exec(
        "CREATE TABLE guilds ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " tag TEXT NOT NULL UNIQUE COLLATE NOCASE,"
        " name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
        " description TEXT NOT NULL,"
        " bank INTEGER NOT NULL DEFAULT 0 CHECK (bank BETWEEN 0 AND 16777215),"
        " created_at INTEGER NOT NULL)");
    Exec(
        "CREATE TABLE guild_ranks ("
        " guild_id INTEGER NOT NULL REFERENCES guilds(id) ON DELETE CASCADE,"
        " rank INTEGER NOT NULL CHECK (rank BETWEEN 0 AND 11),"
        " name TEXT NOT NULL,"
        " PRIMARY KEY (guild_id, rank))");
    Exec(
        "CREATE TABLE guild_members ("
        " character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,"
        " guild_id INTEGER NOT NULL REFERENCES guilds(id) ON DELETE CASCADE,"
        " rank INTEGER NOT NULL CHECK (rank BETWEEN 0 AND 11),"
        " joined_at INTEGER NOT NULL)");
    Exec("CREATE INDEX guild_members_guild ON guild_members(guild_id, rank, joined_at)");
}

void TDatabase::MigrateToV8() {
    // Mails and board posts keep the name they were written under: a deleted sender's mails stay
    // with the recipient, and his posts on the board.
    Exec(
        "CREATE TABLE mails ("
        " id INTEGER PRIMARY KEY,"
        " recipient_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " sender_id INTEGER REFERENCES characters(id) ON DELETE SET NULL,"
        " sender_name TEXT NOT NULL,"
        " subject TEXT NOT NULL,"
        " body TEXT NOT NULL,"
        " sent_at INTEGER NOT NULL,"
        " flags INTEGER NOT NULL DEFAULT 0 CHECK (flags BETWEEN 0 AND 7))");
    Exec("CREATE INDEX mails_recipient ON mails(recipient_id, id)");
    Exec("CREATE INDEX mails_sender ON mails(sender_id, sent_at)");
    Exec(
        "CREATE TABLE boards ("
        " id INTEGER PRIMARY KEY CHECK (id BETWEEN 0 AND 65535),"
        " name TEXT NOT NULL)");
    Exec(
        "CREATE TABLE board_posts ("
        " id INTEGER PRIMARY KEY,"
        " board_id INTEGER NOT NULL REFERENCES boards(id) ON DELETE CASCADE,"
        " author_id INTEGER REFERENCES characters(id) ON DELETE SET NULL,"
        " author_name TEXT NOT NULL,"
        " subject TEXT NOT NULL,"
        " body TEXT NOT NULL,"
        " posted_at INTEGER NOT NULL)");
    Exec("CREATE INDEX board_posts_board ON board_posts(board_id, id)");
    Exec("CREATE INDEX board_posts_author ON board_posts(author_id, board_id)");
}

void TDatabase::MigrateToV7() {
    // The experience window's figures: gained today (with the local day it counts), the best and
    // the last kill, and the time played in all and on that day.
    std::vector<std::string> have;
    {
        TStatement s(*this, "SELECT name FROM pragma_table_info('characters')");
        while (s.Step()) have.push_back(s.Text(0));
    }
    for (const char* column : {"exp_today", "exp_day", "exp_best_kill", "exp_last_kill",
                               "played_ms", "played_today_ms"}) {
        // A file marked older than its tables (copied back by hand) keeps what it has.
        if (std::find(have.begin(), have.end(), column) != have.end()) continue;
        Exec((std::string("ALTER TABLE characters ADD COLUMN ") + column +
              " INTEGER NOT NULL DEFAULT 0")
                 .c_str());
    }
}

void TDatabase::MigrateToV9() {
    // The market: offers on sale and the gold their sales earned, both places of the item ledger.
    // A character deleted takes his offers and gold with him through the ledger first. "IF NOT
    // EXISTS" lets a file whose version was set back by hand come up again.
    Exec(
        "CREATE TABLE IF NOT EXISTS market_offers ("
        " id INTEGER PRIMARY KEY,"
        " seller_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " item INTEGER NOT NULL CHECK (item BETWEEN 1 AND 714),"
        " amount INTEGER NOT NULL CHECK (amount IN (1, 5, 25, 100, 500)),"
        " price INTEGER NOT NULL CHECK (price BETWEEN 1 AND 10000000),"
        " listed_at INTEGER NOT NULL)");
    Exec("CREATE INDEX IF NOT EXISTS market_offers_seller ON market_offers(seller_id)");
    Exec(
        "CREATE TABLE IF NOT EXISTS market_gold ("
        " character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,"
        " gold INTEGER NOT NULL CHECK (gold BETWEEN 0 AND 2147483647))");
}

void TDatabase::MigrateToV10() {
    // Each character's quests: state 0 in progress, 1 done, 2 failed; count is the goal's progress
    // (kills so far, 1 once the talk goal was met). A deleted character takes his rows with him.
    Exec(
        "CREATE TABLE IF NOT EXISTS quests ("
        " character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " quest INTEGER NOT NULL CHECK (quest BETWEEN 1 AND 65535),"
        " state INTEGER NOT NULL CHECK (state BETWEEN 0 AND 2),"
        " count INTEGER NOT NULL DEFAULT 0 CHECK (count BETWEEN 0 AND 65535),"
        " PRIMARY KEY (character_id, quest))");
}

void TDatabase::MigrateToV11() {
    // Pets, marriage, reputation and renaming. Characters are named by id everywhere, so a rename
    // keeps partner, pets and ratings, and a deleted character takes his rows with him: his
    // marriage ends (both partners' rows go), as do approvals and ratings given or received.
    Exec(
        "CREATE TABLE pets ("
        " id INTEGER PRIMARY KEY,"
        " owner_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 255),"
        " name TEXT NOT NULL COLLATE NOCASE CHECK (length(name) BETWEEN 3 AND 20),"
        " level INTEGER NOT NULL DEFAULT 1 CHECK (level BETWEEN 1 AND 255),"
        " experience INTEGER NOT NULL DEFAULT 0 CHECK (experience >= 0),"
        " UNIQUE (owner_id, name))");
    // An approval to marry a partner, given at the priest for his fee; a newer one replaces it.
    Exec(
        "CREATE TABLE marriage_approvals ("
        " character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,"
        " partner_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " approved_at INTEGER NOT NULL,"
        " CHECK (partner_id <> character_id))");
    // One row per partner, so each character is in at most one marriage.
    Exec(
        "CREATE TABLE marriages ("
        " character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,"
        " partner_id INTEGER NOT NULL UNIQUE REFERENCES characters(id) ON DELETE CASCADE,"
        " married_at INTEGER NOT NULL,"
        " CHECK (partner_id <> character_id))");
    // One rating per rater and rated player, the newest replacing the older: 0 lower, 1 neutral,
    // 2 raise. The rater's newest rated_at paces his adjustments.
    Exec(
        "CREATE TABLE ratings ("
        " rater_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " rated_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " rating INTEGER NOT NULL CHECK (rating BETWEEN 0 AND 2),"
        " rated_at INTEGER NOT NULL,"
        " PRIMARY KEY (rater_id, rated_id),"
        " CHECK (rated_id <> rater_id))");
    Exec("CREATE INDEX ratings_rated ON ratings(rated_id)");
    // When the character last took a new name (seconds since the epoch; 0 never).
    Exec("ALTER TABLE characters ADD COLUMN renamed_at INTEGER NOT NULL DEFAULT 0");
    // Offers are read whole into the market at start-up and found in memory: the index by item
    // that version 9 made served no query and cost every listing and sale a page more.
    Exec("DROP INDEX IF EXISTS market_offers_item");
}

void TDatabase::MigrateToV12() {
    // Several world processes (shards) over one database. An account is logged in on at most one
    // shard: the lease names it and lapses unless its shard renews it (seconds since the epoch),
    // so a crashed process frees its players. Ground items belong to one shard's world.
    Exec(
        "CREATE TABLE account_leases ("
        " account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
        " shard TEXT NOT NULL,"
        " expires_at INTEGER NOT NULL)");
    Exec("CREATE INDEX account_leases_shard ON account_leases(shard)");
    Exec("ALTER TABLE ground_items ADD COLUMN shard TEXT NOT NULL DEFAULT 'main'");
    Exec("CREATE INDEX ground_items_shard ON ground_items(shard)");
}

TDatabase::Transaction::Transaction(TDatabase& db) : Db(db) { Db.Engine->Begin(); }

TDatabase::Transaction::~Transaction() {
    if (!Done) {
        try {
            Db.Engine->Rollback();
        } catch (...) {
        }
    }
}

void TDatabase::Transaction::Commit() {
    Db.Engine->Commit();
    Done = true;
}

}  // namespace TarnelServer
