#pragma once
// The two engines a store test runs on, from one value-parameterised fixture: an SQLite file in a
// folder of the test's own, or a fresh PostgreSQL database created for the test and dropped after
// it. The PostgreSQL cluster is the one scripts/test exports as TARNEL_TEST_PG, else one this test
// program starts at first use (scripts/pg-cluster) and stops when it ends. A test never skips for
// want of PostgreSQL: it fails with what the cluster's script said.

#include "support/PgCluster.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

enum class TestEngine { Sqlite, Postgres };

inline std::string EngineText(TestEngine engine) { return engine == TestEngine::Sqlite ? "sqlite" : "postgresql"; }
inline std::string EngineName(const testing::TestParamInfo<TestEngine>& info) { return EngineText(info.param); }

/// The address of the test cluster's database "tarnel"; throws when no cluster could be started.
inline const std::string& TestPgAddress() {
    static const std::string address = [] {
        if (const char* given = std::getenv("TARNEL_TEST_PG"); given && *given) return std::string(given);
        static TPgCluster cluster;
        if (cluster.Url.empty()) throw std::runtime_error("no PostgreSQL cluster: " + cluster.Output);
        return cluster.Url;
    }();
    return address;
}

/// The address with its database name replaced.
inline std::string WithDatabase(const std::string& address, const std::string& name) {
    const size_t query = address.find('?');
    const size_t slash = address.rfind('/', query);
    return address.substr(0, slash + 1) + name + (query == std::string::npos ? "" : address.substr(query));
}

/// Runs one statement on the cluster's own database; throws with the server's message.
inline void PgAdmin(const std::string& sql) {
    PGconn* c = PQconnectdb(TestPgAddress().c_str());
    std::string error;
    if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
    } else {
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);
        PGresult* r = PQexec(c, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) error = PQresultErrorMessage(r);
        PQclear(r);
    }
    PQfinish(c);
    if (!error.empty()) throw std::runtime_error(sql + ": " + error);
}

/// One test's store: Address is what TDatabase opens.
class TTestStore {
public:
    explicit TTestStore(TestEngine engine) : Engine(engine) {
        if (engine == TestEngine::Sqlite) {
            Address = Folder / "tarnel.db";
            return;
        }
        static int made = 0;
        Name = "test_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
        PgAdmin("DROP DATABASE IF EXISTS " + Name);
        PgAdmin("CREATE DATABASE " + Name);
        Address = WithDatabase(TestPgAddress(), Name);
    }
    ~TTestStore() {
        if (Name.empty()) return;
        try {
            PgAdmin("DROP DATABASE IF EXISTS " + Name + " WITH (FORCE)");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    TTestStore(const TTestStore&) = delete;
    TTestStore& operator=(const TTestStore&) = delete;

    const TestEngine Engine;
    TTempFolder Folder{"store"};
    std::string Address;

private:
    std::string Name;  ///< the PostgreSQL database, made for this test alone
};

/// The engine of a test's parameter: the parameter itself, or the first of a pair of an engine and
/// a case of a table (EachEngineAndCase).
inline TestEngine EngineOf(TestEngine engine) { return engine; }
template <typename Case>
TestEngine EngineOf(const std::tuple<TestEngine, Case>& param) {
    return std::get<0>(param);
}

/// Every case of a table on each engine, the engines of a case one after the other.
template <typename Case, size_t N>
auto EachEngineAndCase(const Case (&cases)[N]) {
    std::vector<std::tuple<TestEngine, Case>> all;
    for (const Case& c : cases)
        for (TestEngine engine : {TestEngine::Sqlite, TestEngine::Postgres}) all.emplace_back(engine, c);
    return ::testing::ValuesIn(all);
}

/// "postgresql_3": the engine and the case's place in its table (EachEngineAndCase).
struct EngineCaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<std::tuple<TestEngine, Case>>& info) const {
        return EngineText(std::get<0>(info.param)) + "_" + std::to_string(info.index / 2);
    }
};

/// A first base of a fixture that opens its database in its own constructor from a path it keeps
/// (ServerFixture's DatabasePath): the test's store on the engine of its parameter, made first.
/// Param is the engine, or an engine and a case of a table for a suite of cases.
template <typename Param = TestEngine>
struct TEngineStoreOf : ::testing::WithParamInterface<Param> {
    explicit TEngineStoreOf(std::string& databasePath) : TestStore(EngineOf(TEngineStoreOf::GetParam())) {
        databasePath = TestStore.Address;
    }
    TTestStore TestStore;
};
using TEngineStore = TEngineStoreOf<>;
