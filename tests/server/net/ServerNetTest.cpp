// tarnel-server (its core, the world and every feature's rows) on a free loopback port, on its
// own thread, with hashing on a worker thread as the executable runs it; clients are the game's
// TServerConnection and raw sockets.

#include "client/net/TServerConnection.h"
#include "library/Crc32.h"
#include "platform/headless/THeadlessPlatform.h"
#include "protocol/enter_game.h"
#include "protocol/map_messages.h"
#include "server/clientend/TClientEnd.h"
#include "server/core/CharacterStore.h"
#include "server/core/Log.h"
#include "server/core/NetworkLoop.h"
#include "server/game/CreatureTable.h"
#include "server/game/WorldSessions.h"
#include "server/game/features/Features.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace TarnelServer;
namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;
using Protocol::TypeByte;

// Each test gets its own server listening on a loopback port picked by the system, with its
// database file in a fresh temporary folder. The game server runs on a background thread that
// tests reach only through sockets, plus the hasher's Hold and Pending, the loop's Wakeups and
// database reads made after Stop.
class ServerNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Logging stays off for the whole test; TearDown turns it back on after the server is
        // gone.
        SetLogEnabled(false);
        Platform::InstallHost(&Host);
        Host.SetTick(0x01234567);
        // One hash worker with the lowest limits given here; Start shifts HashMemLimitMiB left by
        // 20, so 1 becomes 1048576 bytes.
        Settings.HashWorkers = 1;
        Settings.HashOpsLimit = 1;
        Settings.HashMemLimitMiB = 1;
        // An empty result means the load succeeded. Maps and creatures are loaded once in SetUp
        // and are not reloaded by Start, so a Stop then Start pair reuses them.
        ASSERT_TRUE(Maps.LoadFolder(std::string(TARNEL_SOURCE_DIR) + "/content/maps").empty());
        ASSERT_TRUE(
            Creatures.Load(std::string(TARNEL_SOURCE_DIR) + "/content/creatures.tsv").empty());
        Start();
    }

    // Objects are built in dependency order, because each takes references to the ones before it.
    // Stop tears them down in the reverse order.
    void Start() {
        Db = std::make_unique<TDatabase>(Folder + "/tarnel.db");
        Hasher = std::make_unique<TPasswordHasher>(Settings.HashWorkers, Settings.HashOpsLimit,
                                                   Settings.HashMemLimitMiB << 20);
        Server = std::make_unique<TGameServer>(Settings, *Db, Maps, *Hasher);
        Server->SetNowMs(MonotonicMs());
        Store = std::make_unique<TCharacterStore>(*Db);
        World = std::make_unique<TWorldSessions>(*Server, Creatures, *Store, 5);
        AddGameFeatures(*Server, *World);
        Loop = std::make_unique<TNetworkLoop>(*Server);
        std::string error;
        // Port 0 lets the system choose a free port; tests read it back through Loop->Port().
        ASSERT_TRUE(Loop->Listen("127.0.0.1", 0, error)) << error;
        // Run blocks on this thread until Stop calls Loop->Stop.
        Thread = std::thread([this] { Loop->Run(); });
    }

    void Stop() {
        // The guard makes Stop callable twice, so a test may stop the server itself and TearDown
        // still runs.
        if (!Loop) return;
        Loop->Stop();
        // The loop thread is joined before anything it uses is destroyed; resetting World, Server
        // or Db while Run still ran would leave it with dangling references.
        Thread.join();
        Loop.reset();
        World.reset();
        Store.reset();
        Server.reset();
        Hasher.reset();
        Db.reset();
    }

    void TearDown() override {
        Stop();
        // Undoes SetUp in reverse: the host is removed only after the server that might use it has
        // stopped.
        Platform::InstallHost(nullptr);
        SetLogEnabled(true);
    }

    /// Connects the client and creates the account Annabel through it.
    void ConnectAndCreateAnnabel(TarnelClientEnd::TLoopbackClient& client) {
        // An ASSERT here leaves only this helper, so callers must check HasFatalFailure before
        // going on.
        ASSERT_TRUE(client.Connect(Loop->Port()));
        client.End.SendHello(1);
        ASSERT_TRUE(client.WaitFor(TypeByte(ServerType::Handshake)));
        client.End.Send(C::CreateAccount{"Annabel", "secret42", "Ann Smith", "Harbour", "a@b.org"});
        ASSERT_TRUE(client.WaitFor(TypeByte(ServerType::AccountCreated)));
    }

    /// Drives the client's connection as its main loop does until a message of the type is
    /// received; the received list is emptied on the way, as the loop does, except that the
    /// wanted message is handed back.
    std::unique_ptr<ServerMessage> WaitFor(TServerConnection& c, ServerType type,
                                           int timeoutMs = 5000) {
        // Polls every 2 ms until the deadline and returns nullptr on timeout. Messages after the
        // wanted one stay in the list for the next call.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            c.Flush();
            c.Receive();
            while (c.ReceivedMessages.Count() > 0) {
                ServerMessage* m = c.ReceivedMessages[0];
                // The entry leaves the list and is owned here, so each unwanted message is freed
                // at the end of its pass.
                c.ReceivedMessages.Remove(0, kRemoveKeep);
                std::unique_ptr<ServerMessage> owned(m);
                // Seen records every type that passes, so a test can clear it and later check what
                // arrived before the awaited message.
                Seen.push_back(m->Type);
                if (m->Type == TypeByte(type)) return owned;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nullptr;
    }

    template <typename M>
    std::optional<M> Await(TServerConnection& c) {
        auto m = WaitFor(c, M::kType);
        if (!m) return std::nullopt;
        M message;
        message.Read(*m->Body);
        return message;
    }

    // Opens a separate connection to the server's database file. Returns the first column of the
    // first row, or -1 when the query yields no row.
    int64_t Count(const std::string& sql) {
        TDatabase db(Folder + "/tarnel.db");
        TStatement s(db, sql.c_str());
        return s.Step() ? s.Int(0) : -1;
    }

    Platform::THeadlessPlatform Host;
    ServerSettings Settings;
    // Temp must be declared before Folder, because Folder is initialised from Temp.Path().
    TTempFolder Temp{"server-net"};
    std::string Folder = Temp.Path();
    TMapStore Maps;
    std::unique_ptr<TDatabase> Db;
    std::unique_ptr<TPasswordHasher> Hasher;
    TCreatureTable Creatures;
    std::unique_ptr<TGameServer> Server;
    std::unique_ptr<TCharacterStore> Store;
    std::unique_ptr<TWorldSessions> World;
    std::unique_ptr<TNetworkLoop> Loop;
    std::thread Thread;
    std::vector<uint8_t> Seen;
};

// The game's own connection class creates an account, then logs in twice. The first run creates
// two characters, deletes one and downloads the map. The second run finds its cached copy current.
TEST_F(ServerNetTest, TheGameClientsConnectionCreatesLogsInAndEntersTwice) {
    TServerConnection client;
    client.Port = Loop->Port();

    ASSERT_TRUE(client.Connect("127.0.0.1"));
    ASSERT_TRUE(WaitFor(client, ServerType::Handshake));
    client.Queue(C::CreateAccount{"Annabel", "secret42", "Ann Smith", "Harbour", "a@b.org"});
    auto created = Await<S::AccountCreated>(client);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Code, 0u);
    // Creating an account and logging in happen on separate connections here.
    client.Disconnect(false);

    std::vector<uint8_t> mapData;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(client.Connect("127.0.0.1"));
        ASSERT_TRUE(WaitFor(client, ServerType::Handshake));
        client.Queue(C::Login{"Annabel", "secret42"});
        auto accepted = Await<S::LoginAccepted>(client);
        ASSERT_TRUE(accepted) << "run " << run;
        if (run == 0) {
            EXPECT_TRUE(accepted->List.Characters.empty());
            // After Alpha is deleted, Beta is the only character, so SelectCharacter{0} picks Beta
            // in both runs.
            for (const char* name : {"Alpha", "Beta"}) {
                C::CreateCharacter request;
                request.Name = name;
                client.Queue(request);
                ASSERT_TRUE(Await<S::CharacterCreated>(client));
            }
            client.Queue(C::DeleteCharacter{"Alpha", 0});
            auto deleted = Await<S::CharacterDeleted>(client);
            ASSERT_TRUE(deleted);
            ASSERT_EQ(deleted->List.Characters.size(), 1u);
            EXPECT_EQ(deleted->List.Characters[0].Name, "Beta");
        }

        // Clearing here limits the later MapData check to messages sent after the selection.
        Seen.clear();
        client.Queue(C::SelectCharacter{0});
        auto check = Await<S::MapCheck>(client);
        ASSERT_TRUE(check);
        // On run 0 mapData is empty, so current is false. On run 1 the length and CRC-32 are
        // compared against the bytes kept from run 0.
        bool current = !mapData.empty() && check->DataLength == mapData.size() &&
                       check->Checksum == Crc32(mapData.data(), mapData.size());
        EXPECT_EQ(current, run == 1);
        // The answer 1 reports the cached copy as current, and 0 asks for the data.
        client.Queue(C::MapAnswer{check->MapNumber, static_cast<uint8_t>(current ? 1 : 0)});
        auto enter = WaitFor(client, ServerType::EnterGame);
        ASSERT_TRUE(enter);
        bool gotData =
            std::find(Seen.begin(), Seen.end(), TypeByte(ServerType::MapData)) != Seen.end();
        EXPECT_EQ(gotData, run == 0) << "map data only when the cache lacks it";
        if (run == 0) {
            // Read the data the way the client's map cache would keep it.
            ASSERT_TRUE(Maps.Find(check->MapNumber));
            mapData = Maps.Find(check->MapNumber)->Data;
        }
        S::EnterGame state;
        state.Read(*enter->Body);
        EXPECT_EQ(state.Name, "Beta");
        EXPECT_EQ(state.MapNumber, check->MapNumber);

        client.Queue(C::EnteredGame{});
        auto placed = Await<S::PlayerPlaced>(client);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->X, state.X);
        ASSERT_TRUE(WaitFor(client, ServerType::MapComplete));
        client.Queue(C::ArrivedOnMap{});
        client.Queue(C::PingRequest{});
        ASSERT_TRUE(WaitFor(client, ServerType::PingAnswer));
        client.Disconnect(false);
    }

    // The counts are read after Stop, so the server no longer holds the database when Count opens
    // it.
    Stop();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts WHERE name = 'Annabel' AND last_login > 0"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM characters"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM characters WHERE name = 'Beta'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM inventory"), 2);
    // client_ids is checked only for at least one row.
    EXPECT_GE(Count("SELECT COUNT(*) FROM client_ids"), 1);
}

// Both clients say hello before either waits. The server must drop the one that sends bytes
// without a frame and still answer the other's ping.
TEST_F(ServerNetTest, AClientSendingGarbageIsDroppedWhileOthersAreServed) {
    TarnelClientEnd::TLoopbackClient bad, good;
    ASSERT_TRUE(bad.Connect(Loop->Port()));
    ASSERT_TRUE(good.Connect(Loop->Port()));
    bad.End.SendHello(7);
    good.End.SendHello(8);
    ASSERT_TRUE(bad.WaitFor(TypeByte(ServerType::Handshake)));
    bad.End.SendUnframed({0x00, 0x01, 0x00, 0xFF, 0xFF});
    EXPECT_TRUE(bad.WaitForClose());

    ASSERT_TRUE(good.WaitFor(TypeByte(ServerType::Handshake)));
    good.End.Send(C::PingRequest{});
    EXPECT_TRUE(good.WaitFor(TypeByte(ServerType::PingAnswer)));
}

TEST_F(ServerNetTest, OneAddressHoldsItsShareOfConnectionsAndAnotherStillConnects) {
    std::vector<std::unique_ptr<TarnelClientEnd::TLoopbackClient>> held;
    for (int i = 0; i < Settings.ConnectionsPerAddress; ++i) {
        held.push_back(std::make_unique<TarnelClientEnd::TLoopbackClient>());
        ASSERT_TRUE(held.back()->Connect(Loop->Port()));
        held.back()->End.SendHello(static_cast<uint32_t>(i + 1));
        ASSERT_TRUE(held.back()->WaitFor(TypeByte(ServerType::Handshake))) << i;
    }
    TarnelClientEnd::TLoopbackClient extra;
    ASSERT_TRUE(extra.Connect(Loop->Port()));
    extra.End.SendHello(100);
    EXPECT_TRUE(extra.WaitForClose(2000)) << "closed at once";
    EXPECT_FALSE(extra.End.Handshaken);

    TarnelClientEnd::TLoopbackClient other;
    ASSERT_TRUE(other.Connect(Loop->Port(), "127.0.0.2"));
    other.End.SendHello(101);
    EXPECT_TRUE(other.WaitFor(TypeByte(ServerType::Handshake)));

    // A connection that leaves makes room for the next one from its address.
    held.front()->Close();
    bool served = false;
    // The server notices the closed socket asynchronously, so new connections are tried up to 50
    // times, each waiting 200 ms for a handshake.
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        TarnelClientEnd::TLoopbackClient again;
        ASSERT_TRUE(again.Connect(Loop->Port()));
        again.End.SendHello(102);
        served = again.WaitFor(TypeByte(ServerType::Handshake), 200).has_value();
    }
    EXPECT_TRUE(served);
}

// Bytes a client sends while its login is being checked stay in its socket: the session is not
// read from until the answer, so they cannot fill the server's memory (here, past the session's
// own cap, which would end it before the answer).
TEST_F(ServerNetTest, NothingIsReadFromAClientWhileItsPasswordIsChecked) {
    TarnelClientEnd::TLoopbackClient client;
    ConnectAndCreateAnnabel(client);
    if (HasFatalFailure()) return;

    // Holding the hasher keeps the login check unfinished until Hold(false).
    Hasher->Hold(true);
    client.End.Send(C::Login{"Annabel", "secret42"});
    client.Pump(0);
    // Waits up to about one second for the login to reach the hasher, so the flood below is sent
    // while the check is pending.
    for (int i = 0; i < 500 && Hasher->Pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(Hasher->Pending(), 1u);
    // 512u << 10 is 524288 bytes beyond the session's input cap.
    client.End.Outgoing.assign(TSession::kMaxBufferedInput + (512u << 10), 0x41);
    // Sends whatever the socket accepts, for up to 200 passes. It sleeps 5 ms only when nothing
    // went out, and since nobody reads, part may stay unsent.
    for (int i = 0; i < 200 && !client.End.Outgoing.empty(); ++i)
        if (client.SendAvailable() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Nor does the unread socket keep waking the loop (a world tick every 125 ms does).
    const uint64_t wakeups = Loop->Wakeups();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A bound of 20 over 300 ms leaves room for the few world ticks in that time.
    EXPECT_LT(Loop->Wakeups() - wakeups, 20u);
    Hasher->Hold(false);
    // LoginAccepted arriving shows that the session outlived the flood.
    EXPECT_TRUE(client.WaitFor(TypeByte(ServerType::LoginAccepted)));
}

TEST_F(ServerNetTest, AccountsSurviveARestart) {
    TarnelClientEnd::TLoopbackClient client;
    ConnectAndCreateAnnabel(client);
    if (HasFatalFailure()) return;
    client.Close();

    // Folder is unchanged, so the restarted server opens the same database file.
    Stop();
    Start();
    ASSERT_TRUE(client.Connect(Loop->Port()));
    // Resets the client end's state, such as Handshaken, so the new connection starts its
    // handshake afresh.
    client.End = {};
    client.End.SendHello(2);
    ASSERT_TRUE(client.WaitFor(TypeByte(ServerType::Handshake)));
    client.End.Send(C::Login{"Annabel", "secret42"});
    EXPECT_TRUE(client.WaitFor(TypeByte(ServerType::LoginAccepted)));
}

}  // namespace
