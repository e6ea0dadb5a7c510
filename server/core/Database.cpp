#include "server/core/Database.h"

#include <sqlite3.h>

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

}  // namespace

TStatement::TStatement(sqlite3* db, const char* sql) : Db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &Handle, nullptr) != SQLITE_OK)
        throw TDatabaseError(std::string("prepare: ") + sqlite3_errmsg(db));
}

TStatement::~TStatement() { sqlite3_finalize(Handle); }

TStatement& TStatement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(Handle, index, value) != SQLITE_OK)
        throw TDatabaseError(std::string("bind: ") + sqlite3_errmsg(Db));
    return *this;
}

TStatement& TStatement::Bind(int index, const std::string& value) {
    if (sqlite3_bind_text(Handle, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        throw TDatabaseError(std::string("bind: ") + sqlite3_errmsg(Db));
    return *this;
}

bool TStatement::Step() {
    int rc = sqlite3_step(Handle);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
        Constraint = true;
        return false;
    }
    throw TDatabaseError(std::string("step: ") + sqlite3_errmsg(Db));
}

void TStatement::Run() {
    while (Step()) {
    }
}

void TStatement::Reset() {
    sqlite3_reset(Handle);
    sqlite3_clear_bindings(Handle);
    Constraint = false;
    NextIndex = 0;
}

int64_t TStatement::Int(int column) const { return sqlite3_column_int64(Handle, column); }

std::string TStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(Handle, column);
    int size = sqlite3_column_bytes(Handle, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                : std::string();
}

TDatabase::TDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::string message = Db ? sqlite3_errmsg(Db) : "out of memory";
        sqlite3_close(Db);
        Db = nullptr;
        throw TDatabaseError("open " + path + ": " + message);
    }
    sqlite3_busy_timeout(Db, 2000);
    try {
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        Migrate();
    } catch (...) {
        sqlite3_close(Db);
        Db = nullptr;
        throw;
    }
}

TDatabase::~TDatabase() { sqlite3_close(Db); }

void TDatabase::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(Db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw TDatabaseError(message);
    }
}

int64_t TDatabase::LastInsertId() const { return sqlite3_last_insert_rowid(Db); }

int TDatabase::SchemaVersion() {
    TStatement s(Db, "PRAGMA user_version");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

void TDatabase::Migrate() {
    int version = SchemaVersion();
    if (version > kSchemaVersion)
        throw TDatabaseError("the database is of a newer version (" + std::to_string(version) +
                             ") than this server knows (" + std::to_string(kSchemaVersion) + ")");
    if (version == kSchemaVersion) return;
    Transaction t(*this);
    if (version < 1) Exec(kSchemaV1);
    Exec("PRAGMA user_version = 1");
    t.Commit();
}

TDatabase::Transaction::Transaction(TDatabase& db) : Db(db) { Db.Exec("BEGIN IMMEDIATE"); }

TDatabase::Transaction::~Transaction() {
    if (!Done) {
        try {
            Db.Exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void TDatabase::Transaction::Commit() {
    Db.Exec("COMMIT");
    Done = true;
}

}  // namespace TarnelServer
