#pragma once
// The two engines behind TDatabase and TStatement: SQLite (Database.cpp) and PostgreSQL
// (PostgresDatabase.cpp). Only Database.cpp and the engines include this.

#include "server/core/Database.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TarnelServer {

class IStatementEngine {
public:
    virtual ~IStatementEngine() = default;
    virtual void Bind(int index, int64_t value) = 0;
    virtual void Bind(int index, const std::string& value) = 0;
    enum class StepResult { Row, Done, Constraint };
    virtual StepResult Step() = 0;
    virtual void Reset() = 0;
    virtual int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual int Columns() const = 0;
};

class IDatabaseEngine {
public:
    virtual ~IDatabaseEngine() = default;
    virtual std::unique_ptr<IStatementEngine> Prepare(const char* sql) = 0;
    virtual void Exec(const char* sql) = 0;
    virtual int64_t LastInsertId() = 0;
    virtual int Changes() const = 0;
    virtual int64_t ClockSeconds() = 0;
    virtual int SchemaVersion() = 0;
    virtual void SetBusyTimeout(int ms) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual void CheckpointInBackground() = 0;
    virtual bool Postgres() const = 0;
};

/// Connects to the PostgreSQL database at `address` and creates the current schema when the
/// database has none.
std::unique_ptr<IDatabaseEngine> OpenPostgres(const std::string& address);

/// `?` and `?N` placeholders as PostgreSQL's `$N`, numbered as SQLite numbers them (a bare `?`
/// takes the number after the highest so far); text in quotes is left alone. `parameters` is
/// the highest number used.
std::string PostgresPlaceholders(const char* sql, int& parameters);

}  // namespace TarnelServer
