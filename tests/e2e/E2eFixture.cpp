/*
 * Sets up a temporary folder holding a client game folder and a server data folder, then starts
 * tarnel-server as a child with port 0 and reads the chosen port from its log. StartClient forks
 * one client child per run, joined to the parent by a pipe. Finish reads the child's "key value"
 * report, reaps the child and parses the report. The operator helpers open the server's store
 * directly to read rows or write changes in a transaction. The fixture is parameterised by engine;
 * only Postgres gets its own test store.
 */
#include "E2eFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/core/Database.h"
#include "server/core/ServerSettings.h"

namespace E2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Reads the whole file. A file that is missing or not yet written gives an empty string, which the
// port polling in StartServer relies on.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

E2eFixture::E2eFixture()
    : Root(Temp.Path()),
      Home(Root + "/game"),
      Data(Root + "/server"),
      MapsFolder(std::string(TARNEL_GAME_DIR) + "/maps") {
    // Only the Postgres parameter creates a store; SetUp then adds its address to server.conf.
    if (GetParam() == TestEngine::Postgres) PgStore = std::make_unique<TTestStore>(TestEngine::Postgres);
}

// The order matters: game folder, then config, then the server, which reads the config at
// start-up.
void E2eFixture::SetUp() {
    MakeGameFolder(Home);
    fs::create_directories(Data);
    std::ofstream conf(Data + "/server.conf");
    conf << ServerConfig;
    // The store line is appended after ServerConfig's own lines.
    if (PgStore) conf << "store = " << PgStore->Address << "\n";
    conf.close();
    StartServer();
}

// Empty cache files are created; resource files are linked in only where they exist. The assertion
// fails the test when gfx.dat is missing.
void E2eFixture::MakeGameFolder(const std::string& home) {
    fs::create_directories(home);
    std::ofstream(home + "/config.ini") << ClientConfig;
    std::ofstream(home + "/mapcache.dat");
    std::ofstream(home + "/filcache.dat");
    for (const char* name : {"gfx.dat", "gfx2.dat", "sfx", "mfx"}) {
        const fs::path source = fs::path(TARNEL_GAME_DIR) / name;
        if (fs::exists(source)) fs::create_symlink(source, fs::path(home) / name);
    }
    ASSERT_TRUE(fs::exists(home + "/gfx.dat")) << "the game folder has no resource files";
}

// Runs the server program once with --staff and discards its stdout. Returns true only on a normal
// exit with status 0; a failed exec exits with 127.
bool MarkStaff(const std::string& data, const std::string& account) {
    const std::string program = std::string(TARNEL_GAME_DIR) + "/tarnel-server";
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::execl(program.c_str(), program.c_str(), "--data", data.c_str(), "--staff", account.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string StoreOf(const std::string& data) {
    TarnelServer::ServerSettings settings;
    TarnelServer::LoadSettingsFile(data + "/server.conf", settings);
    // "sqlite" means the file tarnel.db in the data folder; any other value is passed on as the
    // store's address.
    return settings.Store == "sqlite" ? data + "/tarnel.db" : settings.Store;
}

std::vector<std::string> OperatorRows(const std::string& data, const std::string& sql) {
    TarnelServer::TDatabase db(StoreOf(data));
    TarnelServer::TStatement statement(db, sql.c_str());
    std::vector<std::string> rows;
    while (statement.Step()) {
        std::string row;
        // Columns are joined with '|', so one row can read "3|annabel".
        for (int c = 0; c < statement.Columns(); ++c) row += (c ? "|" : "") + statement.Text(c);
        rows.push_back(row);
    }
    return rows;
}

// All statements share one transaction, which is committed only if no statement fails a constraint
// and Changes() reports exactly one. Database errors give false.
bool OperatorWrite(const std::string& data, const std::vector<std::string>& statements) {
    try {
        TarnelServer::TDatabase db(StoreOf(data));
        // Lets the write wait for a lock held by the running server instead of failing at once.
        db.SetBusyTimeout(5000);
        TarnelServer::TDatabase::Transaction transaction(db);
        for (const std::string& sql : statements) {
            TarnelServer::TStatement statement(db, sql.c_str());
            statement.Run();
            if (statement.ConstraintFailed()) return false;
        }
        if (db.Changes() != 1) return false;
        transaction.Commit();
        return true;
    } catch (const TarnelServer::TDatabaseError&) {
        return false;
    }
}

bool Grant(const std::string& data, const std::string& character, uint16_t item, uint32_t amount, int position) {
    // The character is matched by name without regard to case.
    const std::string who = "(SELECT id FROM characters WHERE lower(name) = lower('" + character + "'))";
    const std::string i = std::to_string(item), n = std::to_string(amount);
    // The stack held grows; else a new one takes the position. Either way one log row.
    return OperatorWrite(
        data, {"UPDATE inventory SET amount = amount + " + n + " WHERE item = " + i + " AND character_id = " + who,
               "INSERT INTO inventory (character_id, item, amount, position) SELECT " + who + ", " + i + ", " + n +
                   ", " + std::to_string(position) + " WHERE " + who +
                   " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM inventory WHERE item = " + i +
                   " AND character_id = " + who + ")",
               "INSERT INTO item_log (time, item, amount, from_place, to_place, reason) SELECT 0, " + i + ", " + n +
                   ", 'outside', 'inventory:' || CAST(" + who + " AS TEXT), 'grant' WHERE " + who + " IS NOT NULL"});
}

void E2eFixture::StartServer() {
    const std::string program = std::string(TARNEL_GAME_DIR) + "/tarnel-server";
    ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;
    const std::string log = Root + "/server.log";
    // The child sends both stdout and stderr to server.log; that is where the port is read from.
    ServerPid = ::fork();
    ASSERT_GE(ServerPid, 0);
    if (ServerPid == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(program.c_str(), program.c_str(), "--port", "0", "--data", Data.c_str(), "--maps", MapsFolder.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The start-up line names the port the system picked.
    const std::string marker = "listening on 127.0.0.1:";
    // Polls every 20 ms for up to 30 s.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        const std::string text = ReadText(log);
        const size_t at = text.find(marker);
        if (at != std::string::npos && text.find(',', at) != std::string::npos) {
            Port = std::atoi(text.c_str() + at + marker.size());
            break;
        }
        int status = 0;
        // If the server has already exited, the test fails with its log.
        ASSERT_NE(::waitpid(ServerPid, &status, WNOHANG), ServerPid) << "tarnel-server ended:\n" << text;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Port stays 0 when the marker never appeared within the deadline.
    ASSERT_GT(Port, 0) << ReadText(log);
}

// Sends SIGTERM, waits up to 10 s, then sends SIGKILL. Setting ServerPid to -1 makes any later
// call do nothing.
void E2eFixture::StopServer() {
    if (ServerPid <= 0) return;
    ::kill(ServerPid, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (::waitpid(ServerPid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(ServerPid, SIGKILL);
            ::waitpid(ServerPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ServerPid = -1;
}

E2eFixture::TClientRun E2eFixture::StartClient(const TScenario& scenario, const std::string& home) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const std::string address = "127.0.0.1:" + std::to_string(Port);
    // Flushed before the fork, so buffered output is not written once by each process.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Every client run appends to the same client.log.
        const int quiet = ::open((Root + "/client.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(quiet, 1);
        // RunClient never returns; the child ends inside it.
        RunClient(scenario, home, address, fds[1]);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Reads until end of file, then reaps the child. Each line is split at its first space: "box A: b;
// " gives key "box" and value "A: b; ", and a line with no space gives an empty value.
TReport E2eFixture::Finish(TClientRun run) {
    if (run.Pid < 0) return {};
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(run.Fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(run.Fd);
    int status = 0;
    ::waitpid(run.Pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "client run ended with " << status;
    TReport report;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        report[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return report;
}

// Both clients run at once, the second from a game folder of its own, and their reports are
// collected in turn.
std::pair<TReport, TReport> E2eFixture::PlayTogether(const TScenario& first, const TScenario& second,
                                                     const std::string& secondFolder) {
    const std::string secondHome = Root + "/" + secondFolder;
    MakeGameFolder(secondHome);
    const TClientRun firstRun = StartClient(first, Home);
    const TClientRun secondRun = StartClient(second, secondHome);
    TReport firstReport = Finish(firstRun);
    return {std::move(firstReport), Finish(secondRun)};
}

::testing::AssertionResult E2eFixture::Completed(const TReport& run) const {
    auto at = [&run](const char* key) {
        auto it = run.find(key);
        return it == run.end() ? std::string() : it->second;
    };
    // The checks run in order: no report at all, a step failure (shown with the server log), a
    // non-zero status, then any message box.
    if (!run.count("failure")) return ::testing::AssertionFailure() << "the client run reported nothing";
    if (!at("failure").empty()) return ::testing::AssertionFailure() << at("failure") << "\n" << ServerLog();
    if (at("status") != "0") return ::testing::AssertionFailure() << "the client ended with " << at("status");
    if (run.count("box")) return ::testing::AssertionFailure() << "a message box: " << at("box");
    return ::testing::AssertionSuccess();
}

// A database exception becomes a test failure plus an empty row list, rather than ending the test.
std::vector<std::string> E2eFixture::Query(const std::string& sql) {
    try {
        return OperatorRows(Data, sql);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << " in " << sql;
        return {};
    }
}

}  // namespace E2e
