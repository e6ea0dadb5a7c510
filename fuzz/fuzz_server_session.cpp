// Client messages of any type and body, in any order, into one tarnel-server session after its
// hello, and for some inputs after a login: nothing may crash, and the session's account must be
// the only one whose characters change.
//
// Input: byte 0 picks the start (bit 0: log in first); then records of type (1 byte), body
// length (1 byte) and body, framed and scrambled as the client would send them; a final partial
// record is sent as raw bytes.

#include "server/clientend/TClientEnd.h"
#include "server/core/CharacterStore.h"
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

const char* const kMap = "map 1\nstart 0 0 3\nlegend\n,  ground 1 walk\nend\ngrid\n,,\n,,\nend\n";

struct World {
    World() {
        SetLogEnabled(false);
        ServerMap map;
        std::string error;
        if (!ParseMapSource(kMap, map).empty() || !EncodeServerMap(map, error)) std::abort();
        Maps.Add(std::move(map));
        Settings.HashWorkers = 0;
        Settings.AccountsPerAddressPerDay = 0;
        Settings.LoginFailuresPerAccount = Settings.LoginFailuresPerAddress = 1000000;
        Server = std::make_unique<TGameServer>(Settings, Db, Maps, Hasher);
        Game = std::make_unique<TWorldSessions>(*Server, Creatures, Store, 1);
        AddGameFeatures(*Server, *Game);
        // Two accounts: the fuzzed session logs in to the first; the second must never change.
        for (const char* name : {"Fuzzer", "Bystander"}) {
            Hasher.Hash("secret42", [&](bool, const std::string& hash) {
                Server->Store().CreateAccount({name, hash, "F", "L", "f@e.org", true, "x"}, 0);
            });
        }
        auto bystander = Server->Store().FindAccount("Bystander");
        CharacterRecord c;
        c.Name = "Witness";
        c.Map = 1;
        Server->Store().CreateCharacter(bystander->Id, c, 0);
    }
    int64_t BystanderCharacters() {
        TStatement s(Db,
                     "SELECT COUNT(*) FROM characters c JOIN accounts a ON a.id = c.account_id "
                     "WHERE a.name = 'Bystander' AND c.name = 'Witness'");
        return s.Step() ? s.Int(0) : -1;
    }

    ServerSettings Settings;
    TDatabase Db{":memory:"};
    TMapStore Maps;
    TPasswordHasher Hasher{0, 1, 1u << 20};
    TCreatureTable Creatures;
    TCharacterStore Store{Db};
    std::unique_ptr<TGameServer> Server;
    std::unique_ptr<TWorldSessions> Game;
};

World& TheWorld() {
    static World world;
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    World& world = TheWorld();
    world.Server->SetNowMs(world.Server->NowMs() + 1000);
    TSession session(*world.Server, "10.1.2.3");
    TarnelClientEnd::TClientEnd end;
    auto pump = [&] {
        if (!end.Outgoing.empty()) session.Receive(end.Outgoing.data(), end.Outgoing.size());
        end.Outgoing.clear();
        end.Receive(session.Outgoing().data(), session.Outgoing().size());
        session.Outgoing().clear();
        end.Received.clear();
    };
    end.SendHello(static_cast<uint32_t>(size));
    pump();
    if (data[0] & 1) {
        end.Send(Protocol::Client::Login{"Fuzzer", "secret42"});
        pump();
    }
    size_t at = 1;
    while (at < size && !session.IsClosing()) {
        if (at + 2 > size || at + 2 + data[at + 1] > size) {
            end.SendUnframed(std::vector<uint8_t>(data + at, data + size));
            pump();
            break;
        }
        uint8_t type = data[at], length = data[at + 1];
        end.SendRaw(type, std::vector<uint8_t>(data + at + 2, data + at + 2 + length));
        pump();
        at += 2u + length;
    }
    session.Tick();
    if (world.BystanderCharacters() != 1) std::abort();
    return 0;
}
