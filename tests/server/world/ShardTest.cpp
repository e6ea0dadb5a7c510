// Two real tarnel-server processes as shards over one database (an SQLite file, or PostgreSQL, the
// store several machines would share): accounts, characters and their inventories are shared, the
// ground is each shard's own, and an account is in the world on one shard at a time, held by a
// lease that outlives a killed process by at most its time.

#include "protocol/action_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/enter_game.h"
#include "protocol/inventory_messages.h"
#include "protocol/login_messages.h"
#include "server/clientend/TClientEnd.h"
#include "server/core/Database.h"

#include "support/LoopbackEnter.h"
#include "support/PgCluster.h"
#include "support/TestStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using Protocol::TypeByte;
using TarnelClientEnd::TLoopbackClient;
using Clock = std::chrono::steady_clock;

constexpr int kLeaseSeconds = 3;

class ShardTest : public ::testing::TestWithParam<TestEngine> {
protected:
    struct Process {
        pid_t Pid = -1;
        uint16_t Port = 0;
    };

    void SetUp() override {
        char pattern[] = "/tmp/tarnel-shards-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder = pattern;
        std::ofstream conf(Folder + "/server.conf");
        // No periodic save within a test: what a shard writes is what a leave writes.
        conf << "port = 0\nhash_opslimit = 1\nhash_memlimit_mib = 1\nsave_interval = 3600\n"
             << "lease_seconds = " << kLeaseSeconds << "\n";
        if (GetParam() == TestEngine::Postgres) conf << "store = " << Store.Address << "\n";
    }
    void TearDown() override {
        for (Process* p : {&North, &South})
            if (p->Pid > 0) Kill(*p, SIGKILL);
        std::filesystem::remove_all(Folder);
    }

    /// Starts a server of the shard over the shared folder; its port is 0 when it did not start.
    Process Start(const std::string& shard, const std::string& bus = {}) {
        Process p;
        const std::string log = Folder + "/" + shard + ".log";
        std::filesystem::remove(log);
        p.Pid = ::fork();
        if (p.Pid == 0) {
            FILE* out = std::freopen(log.c_str(), "w", stderr);
            (void)out;
            const std::string server = std::string(TARNEL_GAME_DIR) + "/tarnel-server";
            if (bus.empty())
                ::execl(server.c_str(), server.c_str(), "--data", Folder.c_str(), "--shard",
                        shard.c_str(), nullptr);
            else
                ::execl(server.c_str(), server.c_str(), "--data", Folder.c_str(), "--shard",
                        shard.c_str(), "--bus", bus.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 200 && p.Port == 0; ++i) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            const size_t at = text.str().find("listening on 127.0.0.1:");
            if (at != std::string::npos)
                p.Port = static_cast<uint16_t>(std::stoi(text.str().substr(at + 23)));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return p;
    }
    static void Kill(Process& p, int signal) {
        ::kill(p.Pid, signal);
        ::waitpid(p.Pid, nullptr, 0);
        p.Pid = -1;
    }

    static bool CreateAccount(uint16_t port, const std::string& name) {
        TLoopbackClient client;
        if (!client.Connect(port)) return false;
        client.End.SendHello(3);
        if (!client.WaitFor(TypeByte(ServerType::Handshake))) return false;
        client.End.Send(C::CreateAccount{name, "secret42", "Shard Test", "Here", "s@example.org"});
        return client.WaitFor<S::AccountCreated>().has_value();
    }

    /// The login's answer: the character list, or nothing when refused (the reason in Refusal).
    static std::optional<S::LoginAccepted> LogIn(TLoopbackClient& client, uint16_t port,
                                                 const std::string& account,
                                                 std::optional<uint32_t>* refusal = nullptr) {
        if (!client.Connect(port)) return std::nullopt;
        client.End.SendHello(7);
        if (!client.WaitFor(TypeByte(ServerType::Handshake))) return std::nullopt;
        client.End.Send(C::Login{account, "secret42"});
        for (int i = 0; i < 100; ++i) {
            client.Pump(50);
            if (auto accepted = client.End.Take<S::LoginAccepted>()) return accepted;
            if (auto refused = client.End.Take<S::LoginRefused>()) {
                if (refusal) *refusal = refused->Code;
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    /// Logs in (creating the character the first time) and enters the game.
    static std::optional<S::EnterGame> Enter(TLoopbackClient& client, uint16_t port,
                                             const std::string& account) {
        auto list = LogIn(client, port, account);
        if (!list) return std::nullopt;
        return EnterFirstCharacter(client, *list, account + "s");
    }

    /// Enter, tried again while the account is still being given back by the shard just left.
    static std::optional<S::EnterGame> EnterOnceFree(TLoopbackClient& client, uint16_t port,
                                                     const std::string& account) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (auto enter = Enter(client, port, account)) return enter;
            client.Close();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }

    static uint32_t Gold(const S::EnterGame& enter) {
        for (const auto& e : enter.Inventory)
            if (e.Item == 0) return e.Amount;
        return 0;
    }

    /// Both servers' logs, for a failure's message.
    std::string Logs() {
        std::string text;
        for (const char* shard : {"north", "south"}) {
            std::ifstream in(Folder + "/" + shard + ".log");
            std::stringstream lines;
            lines << in.rdbuf();
            text += std::string("--- ") + shard + "\n" + lines.str();
        }
        return text;
    }

    int64_t Count(const std::string& sql) {
        TarnelServer::TDatabase db(GetParam() == TestEngine::Sqlite ? Folder + "/tarnel.db"
                                                                    : Store.Address);
        TarnelServer::TStatement s(db, sql.c_str());
        return s.Step() ? s.Int(0) : -1;
    }

    TTestStore Store{GetParam()};
    std::string Folder;
    Process North, South;
};

INSTANTIATE_TEST_SUITE_P(Engines, ShardTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(ShardTest, TheGroundIsEachShardsOwnAndTheInventoryFollowsThePlayer) {
    North = Start("north");
    South = Start("south");
    ASSERT_NE(North.Port, 0);
    ASSERT_NE(South.Port, 0);
    ASSERT_TRUE(CreateAccount(North.Port, "Wanderer"));

    std::optional<S::EnterGame> first;
    {
        TLoopbackClient client;
        first = Enter(client, North.Port, "Wanderer");
        ASSERT_TRUE(first);
        client.End.Send(C::DropItem{first->MapNumber, first->X, first->Y, 0, 10});
        ASSERT_TRUE(client.WaitFor<S::DropHappened>());
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ground_items WHERE shard = 'north' AND amount = 10"), 1);

    // On the other shard the gold is carried no more and lies nowhere to be picked up; a drop
    // there takes a ground id the first shard has not used, though it never heard of its item.
    {
        TLoopbackClient client;
        auto there = EnterOnceFree(client, South.Port, "Wanderer");
        ASSERT_TRUE(there);
        EXPECT_EQ(Gold(*there), Gold(*first) - 10);
        EXPECT_EQ(there->MapNumber, first->MapNumber);
        client.End.Send(C::PickUp{there->MapNumber, there->X, there->Y});
        EXPECT_TRUE(client.WaitFor(TypeByte(ServerType::PickUpRefused)));
        client.End.Send(C::DropItem{there->MapNumber, there->X, there->Y, 0, 4});
        ASSERT_TRUE(client.WaitFor<S::DropHappened>());
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ground_items WHERE shard = 'south' AND amount = 4"), 1);

    // Back on the first shard the ten are where they were dropped, and only they.
    TLoopbackClient client;
    auto back = EnterOnceFree(client, North.Port, "Wanderer");
    ASSERT_TRUE(back);
    EXPECT_EQ(Gold(*back), Gold(*first) - 14);
    client.End.Send(C::PickUp{back->MapNumber, first->X, first->Y});
    auto picked = client.WaitFor<S::PickedUp>();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->Amount, 10u);
    client.End.Send(C::PickUp{back->MapNumber, first->X, first->Y});
    EXPECT_TRUE(client.WaitFor(TypeByte(ServerType::PickUpRefused)));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ground_items"), 1);
}

TEST_P(ShardTest, AnAccountIsInOneShardAndAKilledHoldersLeaseRunsOut) {
    North = Start("north");
    South = Start("south");
    ASSERT_NE(North.Port, 0);
    ASSERT_NE(South.Port, 0);
    ASSERT_TRUE(CreateAccount(North.Port, "Twin"));

    // Both logins go out together; one shard lets the account in, the other answers as for a
    // second login.
    TLoopbackClient a, b;
    for (auto [client, port] : {std::pair{&a, North.Port}, std::pair{&b, South.Port}}) {
        ASSERT_TRUE(client->Connect(port));
        client->End.SendHello(7);
        ASSERT_TRUE(client->WaitFor(TypeByte(ServerType::Handshake)));
        client->End.Send(C::Login{"Twin", "secret42"});
    }
    a.SendAvailable();
    b.SendAvailable();
    int accepted = 0, refused = 0;
    Process* holder = nullptr;
    Process* other = nullptr;
    for (auto [client, process, peer] :
         {std::tuple{&a, &North, &South}, std::tuple{&b, &South, &North}}) {
        for (int i = 0; i < 100; ++i) {
            client->Pump(50);
            if (client->End.Take<S::LoginAccepted>()) {
                ++accepted;
                holder = process;
                other = peer;
                break;
            }
            if (auto no = client->End.Take<S::LoginRefused>()) {
                EXPECT_EQ(no->Code, 0u);
                ++refused;
                break;
            }
        }
    }
    ASSERT_EQ(accepted, 1);
    ASSERT_EQ(refused, 1);

    // The holder renews the lease while it lives: past the lease time it still holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(kLeaseSeconds * 1000 + 1500));
    {
        TLoopbackClient late;
        std::optional<uint32_t> refusal;
        EXPECT_FALSE(LogIn(late, other->Port, "Twin", &refusal));
        EXPECT_EQ(refusal, 0u);
    }

    // Killed, it gives nothing back; the other shard lets the account in once the lease ran out,
    // and not long after.
    Kill(*holder, SIGKILL);
    const auto killed = Clock::now();
    std::optional<S::LoginAccepted> entered;
    bool refusedAtFirst = false;
    while (!entered && Clock::now() - killed < std::chrono::seconds(kLeaseSeconds + 3)) {
        TLoopbackClient again;
        std::optional<uint32_t> refusal;
        entered = LogIn(again, other->Port, "Twin", &refusal);
        if (!entered) {
            EXPECT_EQ(refusal, 0u);
            refusedAtFirst = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    EXPECT_TRUE(refusedAtFirst);
    EXPECT_TRUE(entered);
}

// A process stopped (not killed) past its lease time finds, once it runs again, that another
// shard let the account in: it closes its session there without writing the character's state
// over the one the other shard now plays.
TEST_P(ShardTest, AStalledHolderThatLostItsLeaseLetsGoWithoutASave) {
    North = Start("north");
    South = Start("south");
    ASSERT_NE(North.Port, 0);
    ASSERT_NE(South.Port, 0);
    ASSERT_TRUE(CreateAccount(North.Port, "Sleeper"));
    TLoopbackClient a;
    auto entered = Enter(a, North.Port, "Sleeper");
    ASSERT_TRUE(entered) << Logs();
    const std::string direction = "SELECT direction FROM characters WHERE name = 'Sleepers'";
    const int64_t stored = Count(direction);
    ASSERT_EQ(stored, entered->Direction);

    // A turn North holds unsaved, then North stalls past the lease time.
    const uint8_t turned = static_cast<uint8_t>(entered->Direction % 4 + 1);
    a.End.Send(C::WalkOrTurn{turned, false, entered->X, entered->Y, 1});
    a.Pump(200);
    ::kill(North.Pid, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(kLeaseSeconds * 1000 + 1000));
    TLoopbackClient b;
    auto there = EnterOnceFree(b, South.Port, "Sleeper");
    ::kill(North.Pid, SIGCONT);
    ASSERT_TRUE(there) << Logs();
    EXPECT_EQ(there->Direction, stored);

    EXPECT_TRUE(a.WaitForClose(kLeaseSeconds * 1000)) << Logs();
    // Gone from North's world: leaving it now writes nothing either.
    a.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Count(direction), stored) << Logs();
    EXPECT_NE(Logs().find("was let in on another shard"), std::string::npos) << Logs();
}

// Over PostgreSQL's notifications the two processes are one game to talk in: a whisper, a shout
// and the online list reach across.
TEST_P(ShardTest, ChatAndTheOnlineListCrossBetweenProcesses) {
    TPgCluster cluster;
    ASSERT_FALSE(cluster.Url.empty()) << cluster.Output;
    North = Start("north", cluster.Url);
    South = Start("south", cluster.Url);
    ASSERT_NE(North.Port, 0);
    ASSERT_NE(South.Port, 0);
    ASSERT_TRUE(CreateAccount(North.Port, "Alice"));
    ASSERT_TRUE(CreateAccount(North.Port, "Bob"));
    TLoopbackClient alice, bob;
    ASSERT_TRUE(Enter(alice, North.Port, "Alice"));
    ASSERT_TRUE(Enter(bob, South.Port, "Bob"));

    // The online list, asked for once the other shard's announcement had time to come.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    alice.End.Send(C::OnlineListRequest{});
    auto online = alice.WaitFor<S::OnlinePlayerList>();
    ASSERT_TRUE(online) << Logs();
    std::vector<std::string> names;
    for (const auto& p : online->Players) names.push_back(p.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alices", "Bobs"}));

    alice.End.Send(C::ChatText{"!Bobs across the shards"});
    alice.Pump(1);  // what a client sends leaves with its next pump
    auto whisper = bob.WaitFor<S::WhisperReceived>();
    ASSERT_TRUE(whisper) << Logs();
    EXPECT_EQ(whisper->Text, "across the shards");
    bob.End.Send(C::ChatText{"~heard you"});
    bob.Pump(1);
    auto shout = alice.WaitFor<S::ChannelChat>();
    while (shout && shout->Channel != 1) shout = alice.WaitFor<S::ChannelChat>();  // the greeting
    ASSERT_TRUE(shout) << Logs();
    EXPECT_EQ(shout->Name, "Bobs");
    EXPECT_EQ(shout->Text, "heard you");
}

}  // namespace
