// The database failing under a request (another connection holding the write lock past the busy
// timeout, a full disk): the request gets its refusal, the other sessions are served, and the
// server goes on.

#include "BotFixture.h"

#include "protocol/inventory_messages.h"
#include "protocol/login_messages.h"

#include <sqlite3.h>

#include <filesystem>

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;

std::string FilePath() {
    return (std::filesystem::temp_directory_path() /
            ("tarnel-store-failure-" + std::to_string(::getpid()) + ".db"))
        .string();
}

void RemoveFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

/// A second connection to the server's file, as an operator's tool would hold it.
class TOtherConnection {
public:
    explicit TOtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &Db); }
    ~TOtherConnection() { sqlite3_close(Db); }
    bool Exec(const char* sql) { return sqlite3_exec(Db, sql, nullptr, nullptr, nullptr) == 0; }

private:
    sqlite3* Db = nullptr;
};

class StoreFailureTest : public BotFixture {
protected:
    static void SetUpTestSuite() {
        RemoveFiles(FilePath());
        DatabasePath = FilePath();
    }
    static void TearDownTestSuite() {
        DatabasePath = ":memory:";
        RemoveFiles(FilePath());
    }
    void SetUp() override {
        BotFixture::SetUp();
        Db.SetBusyTimeout(20);
    }
};

TEST_F(StoreFailureTest, ALockedDatabaseRefusesRequestsAndTheServerGoesOn) {
    TBot& alice = Enter("Alice", 5, 5);
    ASSERT_EQ(CreateAccount("Bobacct", "secret42"), 5);
    TOtherConnection other(FilePath());
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));

    // Logging in writes the login: refused as "try again", the session stays in the lobby.
    auto bob = Connect();
    bob->Send(C::Login{"Bobacct", "secret42"});
    auto refused = bob->Take<S::LoginRefused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Code, 3u);
    EXPECT_EQ(bob->Session->State(), SessionState::Lobby);
    EXPECT_FALSE(bob->Session->IsClosing());
    EXPECT_FALSE(Server->IsAccountInUse(Server->Store().FindAccount("Bobacct")->Id));

    // Creating an account: refused as "temporarily closed".
    auto carl = Connect("127.0.0.2");
    carl->Send(AccountRequest("Carlacct", "secret42"));
    auto accountRefused = carl->Take<S::AccountRefused>();
    ASSERT_TRUE(accountRefused);
    EXPECT_EQ(accountRefused->Code, 2u);

    // An item move: its own refusal, the gold still carried.
    const TPlayer& player = PlayerOf(alice);
    alice.Send(C::DropItem{5, player.X, player.Y, 0, 5});
    PumpAll();
    ASSERT_TRUE(alice.LastAs<S::DropRefused>());
    EXPECT_EQ(alice.Count(ServerType::DropHappened), 0);

    // Everyone else is still served.
    alice.Send(C::PingRequest{});
    PumpAll();
    EXPECT_EQ(alice.Count(ServerType::PingAnswer), 1);
    Run(1000);
    EXPECT_FALSE(alice.Closed());

    // With the lock gone, the same requests go through.
    ASSERT_TRUE(other.Exec("ROLLBACK"));
    bob->Send(C::Login{"Bobacct", "secret42"});
    EXPECT_TRUE(bob->Take<S::LoginAccepted>());
    alice.Send(C::DropItem{5, player.X, player.Y, 0, 5});
    PumpAll();
    EXPECT_TRUE(alice.LastAs<S::DropHappened>());
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
