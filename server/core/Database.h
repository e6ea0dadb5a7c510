#pragma once
// A thin owner of one database connection and its prepared statements, on one of two engines: an
// SQLite file (the default, embedded) or a PostgreSQL server (an address "postgresql://..."). The
// stores write one SQL for both; every value reaches SQL as a bound parameter and statement texts
// are constants of the code.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace TarnelServer {

class TDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The database server cannot be reached (its connection is lost and not back yet): the request
/// is refused like any failed one, and the engine has logged the outage once already.
class TDatabaseUnavailable : public TDatabaseError {
public:
    using TDatabaseError::TDatabaseError;
};

/// A concurrent transaction changed what this one read (PostgreSQL's serialization failure or a
/// deadlock): nothing was written, and the same request run again sees the other's rows.
class TDatabaseConflict : public TDatabaseError {
public:
    using TDatabaseError::TDatabaseError;
};

class TDatabase;

/// One engine's statement and connection (DatabaseEngine.h).
class IStatementEngine;
class IDatabaseEngine;

class TStatement {
public:
    TStatement(TDatabase& db, const char* sql);
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    /// Parameters count from 1, as in SQL.
    TStatement& Bind(int index, int64_t value);
    TStatement& Bind(int index, const std::string& value);
    /// Binds the parameter after the one BindNext bound last (the first one after a Reset).
    template <typename T>
    TStatement& BindNext(const T& value) {
        return Bind(++NextIndex, value);
    }
    /// True while a row is available; false when done. Errors throw, except a constraint
    /// violation, which sets ConstraintFailed and returns false.
    bool Step();
    /// Runs a statement that returns no rows.
    void Run();
    /// Makes the statement ready to run again with new parameters.
    void Reset();
    int64_t Int(int column) const;
    std::string Text(int column) const;
    /// Columns of the rows this statement returns (known once it has run).
    int Columns() const;
    bool ConstraintFailed() const { return Constraint; }

private:
    std::unique_ptr<IStatementEngine> Engine;
    bool Constraint = false;
    int NextIndex = 0;
};

class TDatabase {
public:
    /// Opens (creating when missing) the file, or ":memory:", in WAL mode with foreign keys on,
    /// and brings its schema to the current version. An address that starts "postgresql://" (or
    /// "postgres://") connects to that PostgreSQL database instead and creates the schema there
    /// when it has none.
    explicit TDatabase(const std::string& path);
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    static constexpr int kSchemaVersion = 12;

    void Exec(const char* sql);
    int64_t LastInsertId() const;
    /// Rows the last INSERT, UPDATE or DELETE changed.
    int Changes() const;
    int SchemaVersion();
    /// Seconds since 1970 by the database's clock: what several processes over one database
    /// compare times of shared rows (account leases) by, so no process trusts its own clock.
    int64_t ClockSeconds();

    /// True for a PostgreSQL database.
    bool Postgres() const;

    /// How long a statement waits for another connection's write lock before it fails (and the
    /// request it serves is refused); the whole server waits meanwhile, so it stays short.
    static constexpr int kBusyTimeoutMs = 2000;
    void SetBusyTimeout(int ms);

    /// Checkpoints the log on a thread of its own, through a second connection, from when the
    /// log holds this many pages: a commit here then never copies pages back into the file or
    /// waits for the disk's flush. Durability is unchanged (a checkpoint copies only what is
    /// committed). Not for ":memory:"; nothing to do on PostgreSQL.
    static constexpr int kCheckpointPages = 1000;
    void CheckpointInBackground();

    /// Begins a transaction that rolls back unless Commit() is called. SQLite: BEGIN IMMEDIATE,
    /// one writer at a time. PostgreSQL: SERIALIZABLE, so a read that decides a write is still
    /// true at the commit; a serialization failure throws TDatabaseError from a statement or
    /// from Commit, and the request it served is refused.
    class Transaction {
    public:
        explicit Transaction(TDatabase& db);
        ~Transaction();
        void Commit();

    private:
        TDatabase& Db;
        bool Done = false;
    };

    /// True when the given address names a PostgreSQL database.
    static bool IsPostgresAddress(const std::string& address);

private:
    friend class TStatement;
    void Migrate();
    void MigrateToV2();
    void MigrateToV3();
    void MigrateToV5();
    void MigrateToV6();
    void MigrateToV7();
    void MigrateToV8();
    void MigrateToV9();
    void MigrateToV10();
    void MigrateToV11();
    void MigrateToV12();

    std::unique_ptr<IDatabaseEngine> Engine;
};

}  // namespace TarnelServer
