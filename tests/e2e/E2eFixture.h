#pragma once
// The server's side of the end-to-end tests: the built tarnel-server executable on a free
// loopback port with a fresh data folder, and a game folder with the resource files for the
// client runs (E2eClient.h), each in a child process so that every run starts as fresh as a
// restarted game would and finds only what the runs before left in its folder. Every test runs
// on both store engines: the server's own SQLite file, or a PostgreSQL database of its own.

#include <gtest/gtest.h>

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "E2eClient.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

namespace E2e {

std::string ReadText(const std::string& path);
/// Where the server with this data folder keeps its store: the "store" of its settings, else its
/// SQLite file.
std::string StoreOf(const std::string& data);
/// The rows of a query the operator runs on that store, columns joined with '|' (booleans 1 and
/// 0, NULL empty). Throws with the database's message.
std::vector<std::string> OperatorRows(const std::string& data, const std::string& sql);
/// The operator's statements on that store in one transaction: whether all of them ran and the
/// last changed exactly one row; nothing is written otherwise.
bool OperatorWrite(const std::string& data, const std::vector<std::string>& statements);
/// The operator's "tarnel-server --data DATA --staff ACCOUNT": whether it succeeded.
bool MarkStaff(const std::string& data, const std::string& account);
/// The operator's grant of items to a character who is not in the game (the database written
/// directly, in one transaction with its item_log row, reason "grant"): the stack held grows, or a
/// new one takes the position (InventoryGrid's). Whether it was granted.
bool Grant(const std::string& data, const std::string& character, uint16_t item, uint32_t amount, int position);

class E2eFixture : public ::testing::TestWithParam<TestEngine> {
protected:
    E2eFixture();
    /// Writes the game folder's config.ini and the server's settings, then starts the server; a
    /// test changes ClientConfig, ServerConfig or MapsFolder before calling it.
    void SetUp() override;
    void TearDown() override { StopServer(); }

    /// A client run started in its child process; its report comes with Finish.
    struct TClientRun {
        pid_t Pid = -1;
        int Fd = -1;
    };

    void StartServer();
    void StopServer();
    /// A game folder as an install leaves it: ClientConfig, empty caches, the resource files.
    void MakeGameFolder(const std::string& home);
    /// One client run in a child process; what it saw, or an empty report when it broke down.
    TReport PlayClient(const TScenario& scenario) { return Finish(StartClient(scenario, Home)); }
    /// Starts a client run with its program folder at home; several may play at once.
    TClientRun StartClient(const TScenario& scenario, const std::string& home);
    /// Waits for the run to end: what it saw, or an empty report when it broke down.
    TReport Finish(TClientRun run);
    /// Two players at once: first from Home, second from its own game folder under Root; both
    /// reports once both runs ended.
    std::pair<TReport, TReport> PlayTogether(const TScenario& first, const TScenario& second,
                                             const std::string& secondFolder);
    /// Rows of a query against the server's database; columns joined with '|'.
    std::vector<std::string> Query(const std::string& sql);
    std::string ServerLog() const { return ReadText(Root + "/server.log"); }
    /// Whether a client run went through all its steps and ended well: status 0, no message box
    /// (with the server's log otherwise).
    ::testing::AssertionResult Completed(const TReport& run) const;

    TTempFolder Temp{"e2e"};
    std::string Root, Home, Data;
    std::string ClientConfig = "Screenmode=window\r\nMusic=off\r\nSfx=off\r\nSoftpad=off\r\n";
    /// Cheap hashes: the tests are about the exchange, not about Argon2's cost.
    std::string ServerConfig = "hash_opslimit = 1\nhash_memlimit_mib = 1\n";
    std::string MapsFolder;
    pid_t ServerPid = -1;
    int Port = 0;
    /// The PostgreSQL database of a run on that engine, dropped after the server stopped.
    std::unique_ptr<TTestStore> PgStore;
};

/// Runs a suite's tests on both engines.
#define E2E_ON_BOTH_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName)

}  // namespace E2e
