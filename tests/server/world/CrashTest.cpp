// The real tarnel-server killed without warning (SIGKILL) after a pick-up and a timer save, then
// started again: the item is there once, the saved position holds, and the database is whole. On
// each store engine: the data folder's SQLite file and a PostgreSQL database.

#include "protocol/action_messages.h"
#include "protocol/enter_game.h"
#include "protocol/guild_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/map_messages.h"
#include "protocol/market_messages.h"
#include "protocol/shop_messages.h"
#include "protocol/storage_messages.h"
#include "protocol/trade_messages.h"
#include "server/clientend/TClientEnd.h"
#include "server/core/Database.h"
#include "server/core/ItemLedger.h"
#include "server/core/MapStore.h"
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
#include <sstream>
#include <thread>

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
/// The chest beside the town's start (content/maps/town.map).
constexpr uint16_t kTownChest = 1, kTownChestX = 14, kTownChestY = 10;
using Protocol::ServerType;
using Protocol::TypeByte;
using TarnelClientEnd::TLoopbackClient;

class CrashTest : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarnel-crash-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder = pattern;
        std::ofstream conf(Folder + "/server.conf");
        conf << "port = 0\nsave_interval = 1\nhash_opslimit = 1\nhash_memlimit_mib = 1\n";
        if (GetParam() == TestEngine::Postgres) conf << "store = " << Store.Address << "\n";
    }
    /// What the server opens: the file in its data folder, or the PostgreSQL database.
    std::string Database() const {
        return GetParam() == TestEngine::Sqlite ? Folder + "/tarnel.db" : Store.Address;
    }
    void TearDown() override {
        if (Pid > 0) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
        // A failure shows the last server's error lines: the folder goes with the test.
        if (HasFailure()) {
            std::ifstream log(Folder + "/server.log");
            int shown = 0;
            for (std::string line; std::getline(log, line) && shown < 20;)
                if (line.find("error") != std::string::npos) {
                    std::printf("server: %s\n", line.c_str());
                    ++shown;
                }
        }
        std::filesystem::remove_all(Folder);
    }

    /// Starts the server and returns its port (0 when it did not start).
    uint16_t Start() {
        std::string log = Folder + "/server.log";
        std::filesystem::remove(log);
        Pid = ::fork();
        if (Pid == 0) {
            FILE* out = std::freopen(log.c_str(), "w", stderr);
            (void)out;
            std::string server = std::string(TARNEL_GAME_DIR) + "/tarnel-server";
            ::execl(server.c_str(), server.c_str(), "--data", Folder.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            size_t at = text.str().find("listening on 127.0.0.1:");
            if (at != std::string::npos)
                return static_cast<uint16_t>(std::stoi(text.str().substr(at + 23)));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }
    void Kill(int signal) {
        ::kill(Pid, signal);
        ::waitpid(Pid, nullptr, 0);
        Pid = -1;
    }

    /// Logs in and selects the first character; the enter-game message, if it came.
    std::optional<S::EnterGame> Enter(TLoopbackClient& client, uint16_t port,
                                      const std::string& account = "Crashtest",
                                      const std::string& name = "Survivor") {
        if (!client.Connect(port)) return std::nullopt;
        client.End.SendHello(7);
        if (!client.WaitFor(TypeByte(ServerType::Handshake))) return std::nullopt;
        client.End.Send(C::Login{account, "secret42"});
        auto list = client.WaitFor<S::LoginAccepted>();
        if (!list) return std::nullopt;
        return EnterFirstCharacter(client, *list, name);
    }

    static bool CreateAccount(uint16_t port, const std::string& name = "Crashtest") {
        TLoopbackClient account;
        if (!account.Connect(port)) return false;
        account.End.SendHello(3);
        if (!account.WaitFor(TypeByte(ServerType::Handshake))) return false;
        account.End.Send(
            C::CreateAccount{name, "secret42", "Crash Test", "Here", name + "@example.org"});
        return account.WaitFor<S::AccountCreated>().has_value();
    }

    /// On the character screen: creates a character of that name, then deletes the one in `slot`
    /// named `victim`; waits for the answer only when asked to.
    static bool CreateThenDelete(uint16_t port, const std::string& name, uint8_t slot,
                                 const std::string& victim, bool wait) {
        TLoopbackClient client;
        if (!client.Connect(port)) return false;
        client.End.SendHello(9);
        if (!client.WaitFor(TypeByte(ServerType::Handshake))) return false;
        client.End.Send(C::Login{"Crashtest", "secret42"});
        if (!client.WaitFor<S::LoginAccepted>()) return false;
        C::CreateCharacter create;
        create.Name = name;
        client.End.Send(create);
        if (!client.WaitFor<S::CharacterCreated>()) return false;
        client.End.Send(C::DeleteCharacter{victim, slot});
        if (!wait) {
            client.Pump(1);
            return true;
        }
        return client.WaitFor<S::CharacterDeleted>().has_value();
    }

    /// The instance id of the town's first creature of the role (`shop` with its number,
    /// `locker`): ids count from 1 over the spawns in their order; 0 when none has it.
    static uint32_t TownRole(const std::string& role, uint32_t number = 0) {
        std::ifstream file(std::string(TARNEL_GAME_DIR) + "/maps/town.map");
        std::stringstream text;
        text << file.rdbuf();
        TarnelServer::ServerMap town;
        if (!TarnelServer::ParseMapSource(text.str(), town).empty()) return 0;
        uint32_t instance = 0;
        for (const TarnelServer::SpawnDef& spawn : town.Spawns) {
            if (spawn.Role == role && spawn.RoleNumber == number) return instance + 1;
            instance += spawn.Count;
        }
        return 0;
    }

    static uint32_t Gold(const S::EnterGame& enter) {
        for (const auto& e : enter.Inventory)
            if (e.Item == 0) return e.Amount;
        return 0;
    }

    TTestStore Store{GetParam()};
    std::string Folder;
    pid_t Pid = -1;
};

INSTANTIATE_TEST_SUITE_P(Engines, CrashTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(CrashTest, AKilledServerKeepsCarriedItemsOnceAndTheSavedPosition) {
    uint16_t port = Start();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(CreateAccount(port));
    TLoopbackClient client;
    auto enter = Enter(client, port);
    ASSERT_TRUE(enter);
    uint32_t gold = Gold(*enter);
    uint16_t x = enter->X, y = enter->Y;
    // Drop ten gold at the feet and take it back: carried again, committed before the answer.
    client.End.Send(C::DropItem{enter->MapNumber, x, y, 0, 10});
    ASSERT_TRUE(client.WaitFor<S::DropHappened>());
    client.End.Send(C::PickUp{enter->MapNumber, x, y});
    auto picked = client.WaitFor<S::PickedUp>();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->Amount, 10u);
    // A step east along the street, then time for a timer save.
    client.End.Send(C::WalkOrTurn{1, true, static_cast<uint16_t>(x + 1), y, 50});
    client.Pump(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    Kill(SIGKILL);

    port = Start();
    ASSERT_NE(port, 0);
    TLoopbackClient again;
    auto back = Enter(again, port);
    ASSERT_TRUE(back);
    EXPECT_EQ(Gold(*back), gold);
    EXPECT_EQ(back->X, x + 1);
    EXPECT_EQ(back->Y, y);
    again.Close();
    Kill(SIGTERM);

    TarnelServer::TDatabase db(Database());
    if (GetParam() == TestEngine::Sqlite) {  // PostgreSQL's pages are its server's to check
        TarnelServer::TStatement check(db, "PRAGMA integrity_check");
        ASSERT_TRUE(check.Step());
        EXPECT_EQ(check.Text(0), "ok");
    }
}

TEST_P(CrashTest, KillsDuringItemTrafficNeverLoseOrCopyAnItem) {
    uint16_t port = Start();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(CreateAccount(port));
    ASSERT_TRUE(CreateAccount(port, "Crashmate"));
    const uint32_t banker = TownRole("locker");
    ASSERT_NE(banker, 0u);
    // Each round sends a burst of item requests without waiting for their answers and kills the
    // server somewhere inside it, a little later each round; a partner trades gold and swords
    // with the survivor meanwhile, the general store two tiles from the start sells him potions
    // and buys them back inside the burst, his locker takes the sword in and out, and his guild's
    // bank takes his gold. Characters
    // made and deleted between rounds take their items out of the game through the log.
    const uint32_t store = TownRole("shop", 1);
    ASSERT_NE(store, 0u);
    // The market clerk beside the start: the survivor puts potions on sale and takes them back
    // inside the burst, and the partner buys what is left on sale.
    const uint32_t clerk = TownRole("market");
    ASSERT_NE(clerk, 0u);
    for (int round = 0; round < 4; ++round) {
        if (round > 0) {
            const std::string spare = std::string("Spare") + static_cast<char>('a' + round);
            ASSERT_TRUE(CreateThenDelete(port, spare, 1, spare, true)) << "round " << round;
        }
        TLoopbackClient client;
        auto enter = Enter(client, port);
        ASSERT_TRUE(enter) << "round " << round;
        const uint16_t map = enter->MapNumber, x = enter->X, y = enter->Y;
        if (round == 0) {
            // The survivor owns a guild, alone, so the burst's deposits reach its bank; the
            // server reads the membership from the tables at each request.
            TarnelServer::TDatabase db(Database());
            db.Exec(
                "INSERT INTO guilds (tag, name, description, bank, created_at) "
                "VALUES ('CT', 'Crash testers', 'Banking under fire.', 0, 0)");
            db.Exec(
                "INSERT INTO guild_members (character_id, guild_id, rank, joined_at) "
                "SELECT c.id, g.id, 0, 0 FROM characters c, guilds g "
                "WHERE c.name = 'Survivor' AND g.tag = 'CT'");
        }
        TLoopbackClient mate;
        auto mateEnter = Enter(mate, port, "Crashmate", "Partner");
        ASSERT_TRUE(mateEnter) << "round " << round;
        // What a client sends leaves with its next pump.
        client.End.Send(C::TradeRequest{C::TradeRequestMode::Ask, "Partner"});
        client.Pump(1);
        ASSERT_TRUE(mate.WaitFor<S::TradeRequestOrStart>()) << "round " << round;
        mate.End.Send(C::TradeRequest{C::TradeRequestMode::Accept, "Survivor"});
        mate.Pump(1);
        ASSERT_TRUE(client.WaitFor<S::TradeRequestOrStart>()) << "round " << round;
        // Each agrees once the other's offer is in, so that the trade completes before the burst.
        auto until = [](TLoopbackClient& c, auto done) {
            for (auto u = c.WaitFor<S::TradeUpdate>(); u; u = c.WaitFor<S::TradeUpdate>())
                if (done(*u)) return true;
            return false;
        };
        mate.End.Send(C::TradeAction{C::TradeActionKind::Offer, 0, 1});
        mate.Pump(1);
        ASSERT_TRUE(until(client, [](const S::TradeUpdate& u) { return !u.PartnerItems.empty(); }));
        client.End.Send(C::TradeAction{C::TradeActionKind::Offer, 0, 2});
        client.End.Send(C::TradeAction{C::TradeActionKind::Agree, 0, 0});
        client.Pump(1);
        ASSERT_TRUE(until(mate, [](const S::TradeUpdate& u) {
            return u.Kind == S::TradeUpdateKind::Agreement && !u.Trading;
        }));
        mate.End.Send(C::TradeAction{C::TradeActionKind::Agree, 0, 0});
        mate.Pump(1);
        ASSERT_TRUE(client.WaitFor<S::ItemGiven>()) << "round " << round;
        // The sword is wherever the last kill left it: worn ones are taken off, and one resting in
        // the town's chest (which stands beside the start, where the survivor stays) is taken out.
        client.End.Send(C::Unequip{1, 8});
        client.End.Send(C::UseTile{map, kTownChestX, kTownChestY});
        client.Pump(1);
        const auto chest = client.WaitFor<S::ChestContents>();
        ASSERT_TRUE(chest) << "round " << round;
        for (size_t row = 0; row < chest->Entries.size(); ++row) {
            if (chest->Entries[row].Item != 1) continue;
            client.End.Send(C::Chest{false, kTownChest, 0, 0, static_cast<uint8_t>(row)});
            client.Pump(1);
            ASSERT_TRUE(client.WaitFor<S::ItemGiven>()) << "round " << round;
            break;
        }
        // Then it moves into or out of the locker of the banker two tiles away, and the burst takes
        // it out and stores it again and again.
        client.End.Send(C::TalkToNPC{banker});
        client.Pump(1);
        const auto locker = client.WaitFor<S::LockerOpened>();
        ASSERT_TRUE(locker) << "round " << round;
        if (locker->Entries.empty())
            client.End.Send(C::Locker{true, 1, 1, 0});
        else
            client.End.Send(C::Locker{false, 0, 0, 0});
        client.Pump(1);
        const auto moved = client.WaitFor<S::LockerResult>();
        ASSERT_TRUE(moved) << "round " << round;
        EXPECT_EQ(moved->Result, 0) << "round " << round;
        client.End.Send(C::TalkToNPC{clerk});
        client.Pump(1);
        ASSERT_TRUE(client.WaitFor<S::OwnMarketOffers>()) << "round " << round;
        mate.End.Send(C::TalkToNPC{clerk});
        for (int i = 0; i < 3; ++i) mate.End.Send(C::MarketPurchase{{45, 1, 1}});
        mate.Pump(1);
        ASSERT_TRUE(mate.WaitFor<S::OwnMarketOffers>()) << "round " << round;
        for (int i = 0; i < 5; ++i) {
            // The sword out of the locker, into the chest and back, and into the locker again.
            client.End.Send(C::Locker{false, 0, 0, 0});
            client.End.Send(C::Chest{true, kTownChest, 1, 1, 0});
            client.End.Send(C::Chest{false, kTownChest, 0, 0, 0});
            client.End.Send(C::Locker{true, 1, 1, 0});
            client.End.Send(C::DropItem{map, x, y, 0, 3});
            client.End.Send(C::Equip{1, 8});
            client.End.Send(C::JunkItem{0, 1});
            client.End.Send(C::PickUp{map, x, y});
            client.End.Send(C::Unequip{1, 8});
            client.End.Send(C::MoveInventoryItem{1, static_cast<uint8_t>(i % 2 ? 4 : 6)});
            client.End.Send(C::BuyFromShop{store, 45, 2});
            client.End.Send(C::SellToShop{store, 45, 1});
            client.End.Send(C::GuildDeposit{1});
            client.End.Send(C::MarketSale{45, 1, 1});
            client.End.Send(C::MarketRetrieve{45, 1});
            client.End.Send(C::MarketSale{45, 1, 1});
        }
        // A PostgreSQL commit is a round trip and a flush of its server: the burst takes longer,
        // and so does the wait for the kill to land inside it rather than before its later kinds.
        client.Pump((2 + 3 * round) * (GetParam() == TestEngine::Postgres ? 10 : 1));
        Kill(SIGKILL);
        port = Start();
        ASSERT_NE(port, 0);
    }
    // The survivor is deleted too, the kill landing right behind the request.
    ASSERT_TRUE(CreateThenDelete(port, "Heir", 0, "Survivor", false));
    Kill(SIGKILL);
    port = Start();
    ASSERT_NE(port, 0);
    Kill(SIGTERM);

    // Every item's places together hold what the log made minus what it destroyed.
    TarnelServer::TDatabase db(Database());
    TarnelServer::TStatement balance(db, TarnelServer::kItemBalanceQuery);
    EXPECT_FALSE(balance.Step()) << "item " << balance.Int(0) << " is off by " << balance.Int(1);
    TarnelServer::TStatement traded(db, "SELECT COUNT(*) FROM item_log WHERE reason = 'trade'");
    ASSERT_TRUE(traded.Step());
    EXPECT_GT(traded.Int(0), 0) << "no trade reached the database";
    TarnelServer::TStatement shopped(
        db, "SELECT COUNT(*) FROM item_log WHERE reason = 'buy' OR reason = 'sell'");
    ASSERT_TRUE(shopped.Step());
    EXPECT_GT(shopped.Int(0), 0) << "no purchase or sale reached the database";
    TarnelServer::TStatement listed(db,
                                    "SELECT COUNT(*) FROM item_log WHERE reason = 'market sale'");
    ASSERT_TRUE(listed.Step());
    EXPECT_GT(listed.Int(0), 0) << "no market sale reached the database";
    TarnelServer::TStatement junked(db, "SELECT COUNT(*) FROM item_log WHERE reason = 'junk'");
    ASSERT_TRUE(junked.Step());
    EXPECT_GT(junked.Int(0), 0) << "the traffic never reached the database";
    TarnelServer::TStatement stored(db, "SELECT COUNT(*) FROM item_log WHERE reason = 'locker'");
    ASSERT_TRUE(stored.Step());
    EXPECT_GT(stored.Int(0), 0) << "no locker move reached the database";
    TarnelServer::TStatement chested(db,
                                     "SELECT COUNT(*) FROM item_log WHERE reason = 'chest store'");
    ASSERT_TRUE(chested.Step());
    EXPECT_GT(chested.Int(0), 0) << "no chest move reached the database";
    TarnelServer::TStatement deposited(
        db, "SELECT COUNT(*) FROM item_log WHERE reason = 'guild deposit'");
    ASSERT_TRUE(deposited.Step());
    EXPECT_GT(deposited.Int(0), 0) << "no guild deposit reached the database";
    if (GetParam() == TestEngine::Sqlite) {  // PostgreSQL's pages are its server's to check
        TarnelServer::TStatement check(db, "PRAGMA integrity_check");
        ASSERT_TRUE(check.Step());
        EXPECT_EQ(check.Text(0), "ok");
    }
}

// The PostgreSQL server stopped under a playing tarnel-server and started again (a cluster of the
// test's own, since it stops it): a drop meanwhile is refused, never confirmed; what needs no write
// goes on (a ping is answered, the session stays); the store comes back by itself and the next
// drop commits; the outage is one line of the log and its end another; the balance holds.
class StoreOutageTest : public CrashTest {
protected:
    void SetUp() override {
        CrashTest::SetUp();
        ASSERT_FALSE(Cluster.Url.empty()) << Cluster.Output;
        // A later line wins: the store is this cluster's.
        std::ofstream(Folder + "/server.conf", std::ios::app) << "store = " << Cluster.Url << "\n";
    }
    int LogLines(const std::string& text) const {
        std::ifstream log(Folder + "/server.log");
        int lines = 0;
        for (std::string line; std::getline(log, line);)
            lines += line.find(text) != std::string::npos;
        return lines;
    }
    TPgCluster Cluster;
};

INSTANTIATE_TEST_SUITE_P(Engines, StoreOutageTest, ::testing::Values(TestEngine::Postgres),
                         EngineName);

TEST_P(StoreOutageTest, ADatabaseOutageRefusesDropsKeepsThePlayerAndEndsByItself) {
    const uint16_t port = Start();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(CreateAccount(port));
    TLoopbackClient client;
    auto enter = Enter(client, port);
    ASSERT_TRUE(enter);
    const uint32_t gold = Gold(*enter);
    ASSERT_GE(gold, 15u);
    const uint16_t map = enter->MapNumber, x = enter->X, y = enter->Y;
    client.End.Send(C::DropItem{map, x, y, 0, 5});
    ASSERT_TRUE(client.WaitFor<S::DropHappened>());

    Cluster.Stop();
    for (int i = 0; i < 3; ++i) {
        client.End.Send(C::DropItem{map, x, y, 0, 5});
        EXPECT_TRUE(client.WaitFor<S::DropRefused>()) << "drop " << i << " was not refused";
    }
    client.End.Send(C::PingRequest{});
    EXPECT_TRUE(client.WaitFor(TypeByte(ServerType::PingAnswer))) << "the world stopped serving";

    Cluster.Start();
    ASSERT_FALSE(Cluster.Url.empty()) << Cluster.Output;
    // The store tries again after a pause doubling from half a second: within a few seconds.
    bool dropped = false;
    for (int i = 0; i < 20 && !dropped; ++i) {
        client.End.Send(C::DropItem{map, x, y, 0, 5});
        dropped = client.WaitFor<S::DropHappened>(500).has_value();
        if (!dropped) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_TRUE(dropped) << "the store did not come back";
    client.Close();
    Kill(SIGTERM);
    EXPECT_EQ(LogLines("PostgreSQL connection lost"), 1);
    EXPECT_EQ(LogLines("PostgreSQL reachable again"), 1);

    TarnelServer::TDatabase db(Cluster.Url);
    TarnelServer::TStatement ground(db, "SELECT COALESCE(SUM(amount), 0) FROM ground_items");
    ASSERT_TRUE(ground.Step());
    EXPECT_EQ(ground.Int(0), 10) << "the two confirmed drops, and nothing of the refused ones";
    TarnelServer::TStatement balance(db, TarnelServer::kItemBalanceQuery);
    EXPECT_FALSE(balance.Step()) << "the item balance is off";
}

}  // namespace
