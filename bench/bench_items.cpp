// What an item request costs the server: the body read, the rules, the transaction (debit,
// credit, log, commit) and the answer written, against its peer, a bare one-row UPDATE in its own
// transaction on the same database file (WAL, synchronous=NORMAL, checkpoints on their own
// thread, as the server runs it).

#include "BenchGoals.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "library/TBitStream.h"
#include "protocol/inventory_messages.h"
#include "protocol/market_messages.h"
#include "server/core/AccountStore.h"
#include "server/core/CharacterStore.h"
#include "server/core/Characters.h"
#include "server/core/Database.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"
#include "server/core/MapStore.h"
#include "server/core/Session.h"
#include "server/game/CreatureTable.h"
#include "server/game/SessionSink.h"
#include "server/game/World.h"
#include "server/game/features/Features.h"
#include "server/game/inventory/Inventory.h"
#include "server/game/market/Market.h"
#include "server/game/trade/Trade.h"

namespace {

using namespace TarnelServer;

/// Counts the bytes of every answer written, as the session's write would take them.
class TAnswerSink : public TPlayerSink {
public:
    void Write(uint8_t, const std::vector<uint8_t>& body, const ViewWidths*) override { Bytes += body.size(); }
    void RequestDropped(const std::string&) override {}

    size_t Bytes = 0;
};

/// A server's world on a database file with one player standing on the start map.
struct TScene {
    TScene() {
        SetLogEnabled(false);
        Folder = std::filesystem::temp_directory_path() / ("tarnel-bench-items-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        Db = std::make_unique<TDatabase>((Folder / "tarnel.db").string());
        Db->CheckpointInBackground();
        Maps.LoadFolder(std::string(TARNEL_GAME_DIR) + "/maps");
        TAccountStore accounts(*Db);
        accounts.CreateAccount({"bench", "hash", "", "", "", true, "127.0.0.1"}, 0);
        CharacterRecord c = NewCharacter("Bench", {}, *Maps.StartMap());
        c.Inventory[0].Amount = Rules::InventoryGrid::kMaxStack;
        accounts.CreateCharacter(accounts.FindAccount("bench")->Id, c, 0);
        Store = std::make_unique<TCharacterStore>(*Db);
        World = std::make_unique<TWorld>(Maps, Creatures, *Store, WorldSettings{}, 1);
        AddWorldFeatures(*World);
        Items = World->Feature<TInventory>();
        World->SetNow(1000);
        Player = World->Enter(c, Sink);
        World->Arrived(*Player);
    }
    ~TScene() {
        World.reset();
        Store.reset();
        Db.reset();
        std::filesystem::remove_all(Folder);
    }
    /// Time moves on so that the item budget never holds a request back.
    void Tick() { World->SetNow(Now += 100); }

    std::filesystem::path Folder;
    std::unique_ptr<TDatabase> Db;
    TMapStore Maps;
    TCreatureTable Creatures;
    std::unique_ptr<TCharacterStore> Store;
    std::unique_ptr<TWorld> World;
    TAnswerSink Sink;
    TInventory* Items = nullptr;
    TPlayer* Player = nullptr;
    int64_t Now = 1000;
};

/// The request as it arrives: its body, read back through the protocol struct.
template <typename M>
M Decoded(const M& request) {
    TBitStream body;
    request.Write(body);
    body.Seek(0);
    M read;
    read.Read(body);
    return read;
}

void BM_JunkRequest(benchmark::State& state) {
    TScene scene;
    for (auto _ : state) {
        scene.Tick();
        auto m = Decoded(Protocol::Client::JunkItem{0, 1});
        scene.Items->JunkItem(*scene.World, *scene.Player, m.Item, m.Amount);
    }
    if (scene.Sink.Bytes == 0) state.SkipWithError("no answer was written");
}
BENCHMARK(BM_JunkRequest)->Unit(benchmark::kMicrosecond);

/// Two requests an iteration: the sword worn and taken off again.
void BM_EquipUnequipPair(benchmark::State& state) {
    TScene scene;
    for (auto _ : state) {
        scene.Tick();
        auto on = Decoded(Protocol::Client::Equip{1, 8});
        scene.Items->Equip(*scene.World, *scene.Player, on.Item, on.Slot);
        scene.Tick();
        auto off = Decoded(Protocol::Client::Unequip{1, 8});
        scene.Items->Unequip(*scene.World, *scene.Player, off.Item, off.Slot);
    }
    if (scene.Sink.Bytes == 0) state.SkipWithError("no answer was written");
}
BENCHMARK(BM_EquipUnequipPair)->Unit(benchmark::kMicrosecond);

void BM_BareUpdatePeer(benchmark::State& state) {
    TScene scene;
    TStatement update(*scene.Db, "UPDATE characters SET x = ? WHERE id = ?");
    int64_t x = 0;
    for (auto _ : state) {
        TDatabase::Transaction t(*scene.Db);
        update.Bind(1, ++x % 50).Bind(2, scene.Player->Character.Id).Run();
        update.Reset();
        t.Commit();
    }
}
BENCHMARK(BM_BareUpdatePeer)->Unit(benchmark::kMicrosecond);

/// Two players on one database file, each holding 27 kinds of one-cell items (254 pieces in
/// all, 10 or 9 of a kind) and gold: a trade of 255 entries a side gives every piece away.
struct TTradeScene {
    static constexpr int kKinds = 27;

    TTradeScene() {
        SetLogEnabled(false);
        Folder = std::filesystem::temp_directory_path() / ("tarnel-bench-trade-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        Db = std::make_unique<TDatabase>((Folder / "tarnel.db").string());
        Db->CheckpointInBackground();
        Maps.LoadFolder(std::string(TARNEL_GAME_DIR) + "/maps");
        std::vector<uint16_t> small;
        for (uint16_t id = 1; id < 715 && small.size() < 2 * kKinds; ++id) {
            const Tarn_ItemData* d = Content::Item(id);
            if (d && d->Width == 1 && d->Height == 1 && d->Category != kCategoryNone) small.push_back(id);
        }
        TAccountStore accounts(*Db);
        Store = std::make_unique<TCharacterStore>(*Db);
        World = std::make_unique<TWorld>(Maps, Creatures, *Store, WorldSettings{}, 1);
        AddWorldFeatures(*World);
        World->SetNow(1000);
        for (int side = 0; side < 2; ++side) {
            const std::string name = side == 0 ? "Alder" : "Birch";
            accounts.CreateAccount({name, "hash", "", "", "", true, "127.0.0.1"}, 0);
            CharacterRecord c = NewCharacter(name, {}, *Maps.StartMap());
            c.Inventory = {{0, 1000, 1}};
            for (int k = 0; k < kKinds; ++k) {
                const uint16_t item = small[static_cast<size_t>(side * kKinds + k)];
                c.Inventory.push_back({item, k < 11 ? 10u : 9u, FreePlace(c, *Content::Item(item))});
            }
            accounts.CreateCharacter(accounts.FindAccount(name)->Id, c, 0);
            Players[side] = World->Enter(c, Sinks[side]);
            World->Arrived(*Players[side]);
        }
        Trade = World->Feature<TTrade>();
    }
    ~TTradeScene() {
        World.reset();
        Store.reset();
        Db.reset();
        std::filesystem::remove_all(Folder);
    }

    /// Opens a trade and fills both offers with everything but gold one piece an entry, then one
    /// entry of gold: 255 entries a side.
    void Prepare() {
        World->SetNow(Now += 100);
        Trade->Ask(*World, *Players[0], Players[1]->Character.Name);
        Trade->Answer(*World, *Players[1], Players[0]->Character.Name, true);
        for (TPlayer* p : Players) {
            const auto held = p->Character.Inventory;
            for (const auto& e : held)
                for (uint32_t i = 0; e.Item != 0 && i < e.Amount; ++i) Trade->Offer(*World, *p, e.Item, 1);
            Trade->Offer(*World, *p, 0, 7);
        }
        Trade->Agree(*World, *Players[0]);
    }

    std::filesystem::path Folder;
    std::unique_ptr<TDatabase> Db;
    TMapStore Maps;
    TCreatureTable Creatures;
    std::unique_ptr<TCharacterStore> Store;
    std::unique_ptr<TWorld> World;
    TAnswerSink Sinks[2];
    TPlayer* Players[2] = {nullptr, nullptr};
    TTrade* Trade = nullptr;
    int64_t Now = 1000;
};

/// The second agreement of a 255 + 255-entry trade with gold: the plan, the one transaction of
/// 56 transfers, and the 42s, 41s and 49 to both.
void BM_TradeCompletion(benchmark::State& state) {
    TTradeScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Prepare();
        if (scene.Trade->OfferOf(*scene.Players[1]).size() != Protocol::kMaxTradeItems) {
            state.SkipWithError("the offers are not 255 entries");
            break;
        }
        state.ResumeTiming();
        scene.Trade->Agree(*scene.World, *scene.Players[1]);
    }
    if (scene.Trade->Trading(*scene.Players[0])) state.SkipWithError("the trade was not completed");
}
BENCHMARK(BM_TradeCompletion)->Unit(benchmark::kMicrosecond);

/// A session of its own, in memory, whose output is thrown away after every message.
struct TSessionScene {
    TSessionScene() {
        SetLogEnabled(false);
        Server = std::make_unique<TGameServer>(Settings, Db, Maps, Hasher);
        Session = std::make_unique<TSession>(*Server, "127.0.0.1");
    }
    ServerSettings Settings;
    TDatabase Db{":memory:"};
    TMapStore Maps;
    TPasswordHasher Hasher{0, 1, 1u << 20};
    std::unique_ptr<TGameServer> Server;
    std::unique_ptr<TSession> Session;
};

/// What each watcher costs when a player sits down: message 29 sent to him through his session's
/// sink, with the widths of his view.
void BM_FanOutMessage(benchmark::State& state) {
    TSessionScene scene;
    TSessionSink sink(*scene.Session);
    TPlayer watcher;
    watcher.Sink = &sink;
    uint8_t posture = 0;
    for (auto _ : state) {
        Send(watcher, Protocol::Server::SitOrStand{0, posture ^= 1});
        scene.Session->Outgoing().clear();
    }
}
BENCHMARK(BM_FanOutMessage);

/// The peer: the cheapest answer a session sends, the ping's.
void BM_PingAnswerPeer(benchmark::State& state) {
    TSessionScene scene;
    for (auto _ : state) {
        scene.Session->Send(Protocol::Server::PingAnswer{});
        scene.Session->Outgoing().clear();
    }
}
BENCHMARK(BM_PingAnswerPeer);

/// A market on a database file: a seller with kOffers lots of one rat tail at 1 gold each on
/// sale (listed through the ledger before the world starts), and a buyer in the market with the
/// most gold he can carry.
struct TMarketScene {
    static constexpr int kOffers = 1000;
    static constexpr uint16_t kItem = 57;

    TMarketScene() {
        SetLogEnabled(false);
        Folder = std::filesystem::temp_directory_path() / ("tarnel-bench-market-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        Db = std::make_unique<TDatabase>((Folder / "tarnel.db").string());
        Db->CheckpointInBackground();
        Maps.LoadFolder(std::string(TARNEL_GAME_DIR) + "/maps");
        TAccountStore accounts(*Db);
        CharacterRecord buyer;
        for (const char* name : {"Seller", "Buyer"}) {
            accounts.CreateAccount({name, "hash", "", "", "", true, "127.0.0.1"}, 0);
            CharacterRecord c = NewCharacter(name, {}, *Maps.StartMap());
            c.Inventory[0].Amount = Rules::InventoryGrid::kMaxStack;
            c.MaxWeight = 60000;  // a thousand rat tails
            accounts.CreateCharacter(accounts.FindAccount(name)->Id, c, 0);
            if (std::string(name) == "Seller") Seller = c.Id;
            buyer = c;
        }
        Store = std::make_unique<TCharacterStore>(*Db);
        std::vector<ItemTransfer> lots;
        for (int i = 1; i <= kOffers; ++i)
            lots.push_back({kItem, 1, ItemPlace::Outside(), ItemPlace::MarketOffer(i, Seller, 1), "bench"});
        if (!Store->CommitItems(lots)) std::abort();
        World = std::make_unique<TWorld>(Maps, Creatures, *Store, WorldSettings{}, 1);
        AddWorldFeatures(*World);
        World->SetNow(1000);
        Market = World->Feature<TMarket>();
        Buyer = World->Enter(buyer, Sink);
        World->Arrived(*Buyer);
        Market->Open(*World, *Buyer);
    }
    ~TMarketScene() {
        World.reset();
        Store.reset();
        Db.reset();
        std::filesystem::remove_all(Folder);
    }

    std::filesystem::path Folder;
    std::unique_ptr<TDatabase> Db;
    TMapStore Maps;
    TCreatureTable Creatures;
    std::unique_ptr<TCharacterStore> Store;
    std::unique_ptr<TWorld> World;
    TAnswerSink Sink;
    TMarket* Market = nullptr;
    TPlayer* Buyer = nullptr;
    int64_t Seller = 0;
};

/// One purchase a iteration, 1,000 in the run: the oldest matching offer found, one transaction
/// (gold to the seller's market gold, the lot to the buyer, two log rows), the answers written.
void BM_MarketPurchase(benchmark::State& state) {
    TMarketScene scene;
    int64_t bought = 0;
    for (auto _ : state) {
        scene.Market->Buy(*scene.World, *scene.Buyer, TMarketScene::kItem, 1, 1);
        ++bought;
    }
    if (scene.Market->Offers().size() != static_cast<size_t>(TMarketScene::kOffers - bought))
        state.SkipWithError("a purchase was refused");
}
BENCHMARK(BM_MarketPurchase)->Iterations(TMarketScene::kOffers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv, [](const bench::Times& t) {
        bench::Goal(t, "item_request_vs_bare_update", "BM_JunkRequest", "BM_BareUpdatePeer", "<=", 3);
        // The pair is two requests.
        bench::Times halved = t;
        if (auto pair = halved.find("BM_EquipUnequipPair"); pair != halved.end()) pair->second /= 2;
        bench::Goal(halved, "equip_request_vs_bare_update", "BM_EquipUnequipPair", "BM_BareUpdatePeer", "<=", 3);
        bench::Goal(t, "fanout_message_vs_ping", "BM_FanOutMessage", "BM_PingAnswerPeer", "<=", 2);
        bench::Goal(t, "trade_completion_vs_bare_update", "BM_TradeCompletion", "BM_BareUpdatePeer", "<=", 40);
        bench::Goal(t, "market_purchase_vs_bare_update",
                    "BM_MarketPurchase/iterations:" + std::to_string(TMarketScene::kOffers), "BM_BareUpdatePeer",
                    "<=", 3);
    });
}
