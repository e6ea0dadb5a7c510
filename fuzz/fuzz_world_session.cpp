// Client messages of any type and body, in any order and time, from a character in the world
// of tarnel-server, with a second character watching: nothing may crash, every awareness list
// must stay true to its watchers, and the watcher must read every frame it gets.
//
// Input: records of a delay (1 byte, in 25 ms steps), a type (1 byte), a body length (1 byte)
// and the body, framed and scrambled as the client would send them.

#include "protocol/map_messages.h"
#include "server/clientend/TClientEnd.h"
#include "server/clientend/TWorldMirror.h"
#include "server/core/CharacterStore.h"
#include "server/core/Characters.h"
#include "server/core/Database.h"
#include "server/core/GameServer.h"
#include "server/core/Log.h"
#include "server/core/MapStore.h"
#include "server/core/PasswordHasher.h"
#include "server/core/Session.h"
#include "server/game/CreatureTable.h"
#include "server/game/WorldSessions.h"
#include "server/game/features/Features.h"

#include <cstdlib>
#include <memory>

namespace {

using namespace TarnelServer;
using namespace TarnelClientEnd;
namespace C = Protocol::Client;
using Protocol::ServerType;
using Protocol::TypeByte;

// A small field with a wall, a door, a warp to itself, a gated warp and a few creatures.
const char* const kMap = R"(map 1
start 2 2 3
legend
,  ground 1 walk
#  ground 220 wall 1
D  ground 1 block warp wall 758
W  ground 1 block warp
end
grid
,,,,,,,,
,,,,#D#,
,,,,,,,,
,,,,,,,W
,,,,,,,,
,,,,,,,W
end
spawns
1 1 4 2 2 5
14 6 4 1 1 5
32 3 0 0 1 5 name "Marta"
end
warps
7 3 1 0 0 3 0
7 5 1 0 5 3 9
end
)";
// A tab-separated creature table with a header row and rows for kinds 1, 14 and 32, the same
// numbers that begin the map's spawn lines; the fixture aborts unless Creatures.Parse returns an
// empty result.
const char* const kCreatures =
    "Kind\tLevel\tHitPoints\tDamage\tAttackMs\tStepMs\tExperience\tAggressive\tAttackable\tSound\t"
    "Greeting\tDrops\n"
    "1\t1\t3\t1\t1000\t500\t500\t0\t1\t81\t-\t333:100:1,0:50:2\n"
    "14\t2\t5\t1-2\t500\t500\t100\t1\t1\t90\t-\t67:50:1\n"
    "32\t3\t50\t0\t2000\t1000\t0\t0\t0\t0\tHello!\t-\n";

// One participant: a server session, the client end that frames and reads its bytes, and a mirror
// that decodes every frame the client receives.
struct Client {
    std::unique_ptr<TSession> Session;
    TClientEnd End;
    TWorldMirror Mirror;

    // Shuttles bytes both ways for at most 8 rounds, stopping early after a round in which nothing
    // moved. It answers MapCheck, EnterGame and MapComplete so that a login carries on into the
    // map without further input.
    void Pump() {
        for (int round = 0; round < 8; ++round) {
            bool moved = false;
            if (!End.Outgoing.empty() && !Session->IsClosing()) {
                std::vector<uint8_t> bytes;
                // The buffer is swapped out before Receive, so anything the client end queues
                // during the exchange lands in a fresh buffer and is sent in the next round.
                bytes.swap(End.Outgoing);
                Session->Receive(bytes.data(), bytes.size());
                moved = true;
            }
            if (!Session->Outgoing().empty()) {
                std::vector<uint8_t> bytes;
                bytes.swap(Session->Outgoing());
                End.Receive(bytes.data(), bytes.size());
                moved = true;
            }
            while (!End.Received.empty()) {
                ServerFrame frame = std::move(End.Received.front());
                End.Received.pop_front();
                SeenMessage seen;
                // Every frame goes through the mirror, including ones the loop does not answer;
                // its DecodeErrors count is checked once the input ends.
                Mirror.Apply(frame, seen);
                if (frame.Type == TypeByte(ServerType::MapCheck)) {
                    auto check = std::get<Protocol::Server::MapCheck>(seen.Message);
                    // Answers with the checked map number and 0.
                    End.Send(C::MapAnswer{check.MapNumber, 0});
                } else if (frame.Type == TypeByte(ServerType::EnterGame)) {
                    End.Send(C::EnteredGame{});
                } else if (frame.Type == TypeByte(ServerType::MapComplete)) {
                    End.Send(Protocol::Client::ArrivedOnMap{});
                }
                moved = true;
            }
            if (!moved) return;
        }
    }
};

// Built once per process (see TheFixture), so the accounts and characters in the in-memory
// database are shared by every input, while each input gets its own server and world.
struct Fixture {
    Fixture() {
        SetLogEnabled(false);
        ServerMap map;
        std::string error;
        if (!ParseMapSource(kMap, map).empty() || !EncodeServerMap(map, error)) std::abort();
        Maps.Add(std::move(map));
        if (!Creatures.Parse(kCreatures).empty()) std::abort();
        Settings.HashWorkers = 0;
        Settings.AccountsPerAddressPerDay = 0;
        TAccountStore accounts(Db);
        for (const char* name : {"Fuzzer", "Watcher"})
            Hasher.Hash("secret42", [&](bool, const std::string& hash) {
                accounts.CreateAccount({name, hash, "F", "L", "f@e.org", true, "x"}, 0);
            });
        // Each account gets one character, Fuzzy or Watchful, on the store's start map, so slot 0
        // in Enter selects it.
        for (const char* name : {"Fuzzer", "Watcher"}) {
            CharacterRecord c =
                NewCharacter(std::string(name) == "Fuzzer" ? "Fuzzy" : "Watchful", Protocol::Look{}, *Maps.StartMap());
            accounts.CreateCharacter(accounts.FindAccount(name)->Id, c, 0);
        }
    }

    // Runs hello, login and select of slot 0, pumping after each step so that each answer is
    // handled before the next message is sent.
    std::unique_ptr<Client> Enter(TGameServer& server, const char* account) {
        auto client = std::make_unique<Client>();
        client->Session = std::make_unique<TSession>(server, "10.1.2.3");
        client->End.SendHello(42);
        client->Pump();
        client->End.Send(C::Login{account, "secret42"});
        client->Pump();
        client->End.Send(C::SelectCharacter{0});
        client->Pump();
        return client;
    }

    ServerSettings Settings;
    TDatabase Db{":memory:"};
    TMapStore Maps;
    TCreatureTable Creatures;
    TPasswordHasher Hasher{0, 1, 1u << 20};
    TCharacterStore Store{Db};
    // Simulated clock in milliseconds that only grows across inputs: 60000 at the start of each
    // input, plus 25 per delay step.
    int64_t Now = 0;
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& f = TheFixture();
    // A fresh server and world for every input; the accounts and their characters stay.
    TGameServer server(f.Settings, f.Db, f.Maps, f.Hasher);
    server.SetNowMs(f.Now += 60000);
    TWorldSessions world(server, f.Creatures, f.Store, static_cast<uint32_t>(size));
    AddGameFeatures(server, world);
    // The watcher enters first, so it is already in the world when the fuzzed character arrives
    // and its views can be checked.
    auto watcher = f.Enter(server, "Watcher");
    auto fuzzer = f.Enter(server, "Fuzzer");
    size_t at = 0;
    // Stops at a partial record or once the fuzzed session is closing.
    while (at + 3 <= size && !fuzzer->Session->IsClosing()) {
        uint8_t delay = data[at], type = data[at + 1], length = data[at + 2];
        if (at + 3 + length > size) break;
        // Each delay step advances the clock by 25 ms, and every fifth step also ticks the server.
        // For example, a delay of 12 adds 300 ms, with ticks at steps 4 and 9.
        for (int step = 0; step < delay; ++step) {
            server.SetNowMs(f.Now += 25);
            if (step % 5 == 4) server.Tick();
        }
        fuzzer->End.SendRaw(type, std::vector<uint8_t>(data + at + 3, data + at + 3 + length));
        fuzzer->Pump();
        // The watcher is pumped after the fuzzed client, so it reads whatever the fuzzed message
        // caused the server to send it.
        watcher->Pump();
        at += 3u + length;
    }
    std::string fault;
    // CheckViews writes a description into fault when an awareness list disagrees with its
    // watchers.
    if (!world.World().CheckViews(fault)) std::abort();
    if (watcher->Mirror.DecodeErrors != 0) std::abort();
    fuzzer.reset();
    watcher.reset();
    return 0;
}
