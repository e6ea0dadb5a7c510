/*
 * Tests the world's handling of map messages. HandleMapCheck returns a MapAnswer whose Current
 * field is 1 only when the cache holds that map number with an equal CRC-32 and length. A 0 answer
 * clears GroundReady and ObjectsReady until HandleMapData stores and saves the bytes and sets both
 * flags again. SwitchToMap builds CurrentMap from the cache, and data for the current map number
 * can rebuild it while it has no tiles. Later tests dispatch the same messages through the
 * registry, run the startup hook, and carry out the whole exchange over a loopback connection with
 * a scripted server.
 */
#include "WorldFixture.h"

#include <unistd.h>

#include <chrono>
#include <functional>

#include "client/net/MessageRegistry.h"
#include "client/net/TServerConnection.h"
#include "client/runtime/Hooks.h"
#include "library/Crc32.h"
#include "mapdata/MapCacheFile.h"
#include "platform/headless/THeadlessPlatform.h"
#include "protocol/catalogue.h"
#include "protocol/login_messages.h"
#include "support/ScriptedServer.h"

using namespace Protocol;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the MapCheck the server would send for these bytes: the number, a CRC-32 of the data and
// its length. A check made from the same bytes that were stored therefore matches the cached
// entry.
Server::MapCheck CheckFor(uint16_t number, const Bytes& data) {
    return {number, Crc32(data.data(), data.size()), static_cast<uint32_t>(data.size())};
}

// Truncated keeps its default here; only the cut-message test at 454 sets it.
Server::MapData DataFor(uint16_t number, const Bytes& data) {
    Server::MapData message;
    message.MapNumber = number;
    message.Data = data;
    return message;
}

TEST_F(WorldTest, UnknownMapIsAskedForThenStoredAndSaved) {
    const Bytes data = PlainMapBytes(5, 5);
    GroundReady = ObjectsReady = true;
    // The cache has no map 12, so the answer {12, 0} asks for data and both ready flags drop.
    EXPECT_EQ(HandleMapCheck(CheckFor(12, data)), (Client::MapAnswer{12, 0}));
    EXPECT_FALSE(GroundReady);
    EXPECT_FALSE(ObjectsReady);

    // The data fills MapCache and saves the file. onDisk reads that file on its own, which shows
    // the save happened and not just the in-memory store.
    HandleMapData(DataFor(12, data));
    EXPECT_TRUE(GroundReady);
    EXPECT_TRUE(ObjectsReady);
    Tarn_MapCache onDisk;
    ASSERT_TRUE(onDisk.LoadCache(CachePath()));
    ASSERT_NE(onDisk.Find(12), nullptr);
    EXPECT_EQ(onDisk.Find(12)->Data, data);

    // Now the cached copy is current, and that too sets the flags.
    GroundReady = ObjectsReady = false;
    EXPECT_EQ(HandleMapCheck(CheckFor(12, data)), (Client::MapAnswer{12, 1}));
    EXPECT_TRUE(GroundReady);
    EXPECT_TRUE(ObjectsReady);
}

TEST_F(WorldTest, MapCheckWantsChecksumAndLengthToMatch) {
    const Bytes data = PlainMapBytes(3, 3);
    HandleMapData(DataFor(4, data));
    Server::MapCheck check = CheckFor(4, data);
    struct Case {
        const char* what;
        Server::MapCheck message;
        uint8_t answer;
    };
    // Each case changes one field from the stored map, and only an exact match of number, checksum
    // and length answers 1. Because a 0 answer clears GroundReady and a 1 sets it, the flag
    // follows each answer in turn.
    const Case kCases[] = {
        {"same", check, 1},
        {"longer", {4, check.Checksum, check.DataLength + 1}, 0},
        {"other checksum", {4, check.Checksum ^ 1, check.DataLength}, 0},
        {"other map", {5, check.Checksum, check.DataLength}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HandleMapCheck(c.message).Current, c.answer);
        EXPECT_EQ(GroundReady, c.answer == 1);
    }
}

TEST_F(WorldTest, NewDataReplacesTheOldAndACutMessageIsIgnored) {
    const Bytes first = PlainMapBytes(2, 2), second = PlainMapBytes(9, 9);
    HandleMapData(DataFor(6, first));
    // Two stores for map 6 leave a single entry holding the later bytes.
    HandleMapData(DataFor(6, second));
    ASSERT_EQ(MapCache->Maps.Count(), 1);
    EXPECT_EQ(MapCache->Find(6)->Data, second);

    Server::MapData cut = DataFor(7, Bytes{1, 2});
    // A truncated message is reported on stderr and not stored, and GroundReady keeps its false
    // value.
    cut.Truncated = true;
    GroundReady = false;
    testing::internal::CaptureStderr();
    HandleMapData(cut);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(MapCache->Find(7), nullptr);
    EXPECT_FALSE(GroundReady);
}

TEST_F(WorldTest, SwitchingBuildsTheCachedMapAndDropsTheOldOne) {
    // A 4 x 4 map with one wall part on each diagonal tile: four decoded objects.
    const Bytes data = MapBytes(4, 4, [](int x, int y, MapTileData& tile) {
        if (x == y) tile.Objects = {WallPartValue(7)};
    });
    HandleMapData(DataFor(3, data));
    MainChar = new Tarn_PC();

    ASSERT_TRUE(SwitchToMap(3));
    ASSERT_NE(CurrentMap, nullptr);
    EXPECT_EQ(CurrentMap->MapNumber, 3);
    EXPECT_EQ(CurrentMap->Width(), 4);
    EXPECT_EQ(MapSelX, -1);
    EXPECT_EQ(MapSelY, -1);
    // MainChar plus the four wall parts.
    EXPECT_EQ(WorldObjectList->Count(), 1 + 4);
    ASSERT_TRUE(MainChar->Place(CurrentMap, 2, 2));

    // Again onto the same map: a fresh copy; the character is off the map, still in the world.
    Tarn_Map* old = CurrentMap;
    MapSelX = MapSelY = 1;
    // A second switch to the same number builds a new Tarn_Map. Destroying the old one takes
    // MainChar off it but keeps it in WorldObjectList, and the selection is reset to -1 again.
    ASSERT_TRUE(SwitchToMap(3));
    EXPECT_NE(CurrentMap, old);
    EXPECT_EQ(MainChar->Pos.Map, nullptr);
    EXPECT_EQ(WorldObjectList->Count(), 1 + 4);
    EXPECT_EQ(MapSelX, -1);

    // A map the cache does not hold: no map to draw, no crash.
    testing::internal::CaptureStderr();
    // An uncached number returns false and logs, yet CurrentMap is still replaced, by a 0 x 0 map
    // numbered 99. Only MainChar is left in the world list.
    EXPECT_FALSE(SwitchToMap(99));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    ASSERT_NE(CurrentMap, nullptr);
    EXPECT_EQ(CurrentMap->MapNumber, 99);
    EXPECT_FALSE(CurrentMap->IsInMap(0, 0));
    EXPECT_EQ(WorldObjectList->Count(), 1);
}

TEST_F(WorldTest, DataArrivingAfterTheSwitchReplacesTheEmptyStandIn) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SwitchToMap(8));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(CurrentMap->Width(), 0);

    // Data of another map leaves the stand-in alone.
    HandleMapData(DataFor(9, PlainMapBytes(3, 3)));
    EXPECT_EQ(CurrentMap->MapNumber, 8);
    EXPECT_EQ(CurrentMap->Width(), 0);

    // Data for map 8 while the current map 8 has no tiles rebuilds CurrentMap at the new 6 x 5
    // size.
    HandleMapData(DataFor(8, PlainMapBytes(6, 5)));
    EXPECT_EQ(CurrentMap->MapNumber, 8);
    EXPECT_EQ(CurrentMap->Width(), 6);
    EXPECT_EQ(CurrentMap->Height(), 5);

    // A map already shown is not rebuilt under the player by new data for it.
    const Tarn_Map* shown = CurrentMap;
    // Only CurrentMap's identity is compared here.
    HandleMapData(DataFor(8, PlainMapBytes(7, 7)));
    EXPECT_EQ(CurrentMap, shown);
}

TEST_F(WorldTest, MapMessagesAreOwnedByTheWorldAndAnswered) {
    RegisterWorld();
    TServerConnection connection;
    ServerConnection = &connection;
    // Writes the body into a fresh TBitStream and rewinds it to 0, so the handler reads from the
    // start, then wraps it with the type byte.
    auto message = [](ServerType type, auto body) {
        auto* stream = new TBitStream();
        body.Write(*stream);
        stream->Seek(0);
        return ServerMessage(TypeByte(type), stream);
    };
    ServerMessage check = message(ServerType::MapCheck, Server::MapCheck{1, 2, 3});
    EXPECT_TRUE(DispatchServerMessage(check));
    // The check queues one reply on the connection.
    EXPECT_EQ(connection.QueuedMessages(), 1);

    ArrivalPending = true;
    ServerMessage complete = message(ServerType::MapComplete, Server::MapComplete{});
    // MapComplete clears ArrivalPending and queues one more message; the wire test shows it is an
    // ArrivedOnMap with an empty body.
    EXPECT_TRUE(DispatchServerMessage(complete));
    EXPECT_FALSE(ArrivalPending);
    EXPECT_EQ(connection.QueuedMessages(), 2);

    ServerMessage permission = message(ServerType::MiniMapPermission, Server::MiniMapPermission{1});
    // MiniMapPermission sets MiniMapAllowed and sends nothing, so the queue stays at 2.
    EXPECT_TRUE(DispatchServerMessage(permission));
    EXPECT_TRUE(MiniMapAllowed);
    EXPECT_EQ(connection.QueuedMessages(), 2);
    ServerConnection = nullptr;
}

TEST_F(WorldTest, StartupLoadsTheCacheAndFailsWithoutTheFile) {
    delete MapCache;
    MapCache = nullptr;
    RegisterWorld();
    // With no MapCache and no cache file, the startup step throws. A missing file is fatal here,
    // whereas LoadCache on its own only returns false.
    EXPECT_ANY_THROW(RunStartupHooks(TStartupStep::MapCache));

    const Bytes data{4, 5, 6};
    std::vector<MapCacheEntry> entries{{9, data}};
    // The file is written straight through WriteMapCacheFile, and the hook then creates MapCache
    // and loads map 9 from it.
    ASSERT_EQ(WriteMapCacheFile(CachePath(), entries), MapCacheFileError::None);
    RunStartupHooks(TStartupStep::MapCache);
    ASSERT_NE(MapCache, nullptr);
    ASSERT_NE(MapCache->Find(9), nullptr);
    EXPECT_EQ(MapCache->Find(9)->Data, data);
    for (ServerType type : {ServerType::MapCheck, ServerType::MapData, ServerType::MapComplete})
        EXPECT_TRUE(HasServerOwner(TypeByte(type)));
}

// The exchange on arriving on a map, over a real connection: check, answer 0, data, complete,
// arrival answer; then a second check finds the copy current.
TEST_F(WorldTest, MapExchangeOverTheWire) {
    Platform::THeadlessPlatform host;
    Platform::InstallHost(&host);
    RegisterWorld();
    TScriptedServer server;
    TServerConnection connection;
    ServerConnection = &connection;
    connection.Port = server.Port();
    // The scripted server answers Hello with a Handshake, which lets the connection reach
    // kStateAnswered.
    server.On(TypeByte(ClientType::Hello),
              [](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::Handshake{1234}); });
    // Each pass flushes outgoing data, lets the server handle its input, receives, dispatches
    // every message and clears the list. It polls for up to 5 s with 0.5 ms sleeps and returns
    // false on timeout, so an ASSERT fails instead of the test hanging.
    auto runUntil = [&](const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Flush();
            server.Pump();
            connection.Receive();
            for (int i = 0; i < connection.ReceivedMessages.Count(); ++i)
                DispatchServerMessage(*connection.ReceivedMessages[i]);
            connection.ReceivedMessages.Clear();
            if (done()) return true;
            ::usleep(500);
        }
        return false;
    };
    // Collects the messages the server received of one type in arrival order, so [0] is the first
    // answer and [1] the second.
    auto answers = [&](uint8_t type) {
        std::vector<TScriptedServer::Message> found;
        for (const auto& m : server.Received)
            if (m.Type == type) found.push_back(m);
        return found;
    };
    // Copies a received body into a rewound stream and reads it back as a MapAnswer.
    auto answerOf = [](const TScriptedServer::Message& m) {
        TBitStream body;
        body.WriteBytes(m.Body.data(), static_cast<int64_t>(m.Body.size()));
        body.Seek(0);
        Client::MapAnswer answer;
        answer.Read(body);
        return answer;
    };

    ASSERT_TRUE(connection.Connect("127.0.0.1"));
    ASSERT_TRUE(runUntil([&] { return connection.State() == TServerConnection::kStateAnswered; }));

    const Bytes data = PlainMapBytes(40, 40);
    // Map 300 is not cached yet, so the first answer is 0.
    server.Send(CheckFor(300, data));
    ASSERT_TRUE(runUntil([&] { return answers(TypeByte(ClientType::MapAnswer)).size() == 1; }));
    EXPECT_EQ(answerOf(answers(TypeByte(ClientType::MapAnswer))[0]), (Client::MapAnswer{300, 0}));

    server.Send(DataFor(300, data));
    server.Send(Server::MapComplete{});
    // Set before the MapComplete is dispatched, so that message produces the ArrivedOnMap reply
    // awaited next.
    ArrivalPending = true;
    ASSERT_TRUE(runUntil([&] { return answers(TypeByte(ClientType::ArrivedOnMap)).size() == 1; }));
    EXPECT_FALSE(ArrivalPending);
    EXPECT_TRUE(answers(TypeByte(ClientType::ArrivedOnMap))[0].Body.empty());
    ASSERT_NE(MapCache->Find(300), nullptr);
    EXPECT_EQ(MapCache->Find(300)->Data, data);

    // The stored copy now matches, so the second answer is 1.
    server.Send(CheckFor(300, data));
    ASSERT_TRUE(runUntil([&] { return answers(TypeByte(ClientType::MapAnswer)).size() == 2; }));
    EXPECT_EQ(answerOf(answers(TypeByte(ClientType::MapAnswer))[1]), (Client::MapAnswer{300, 1}));

    // Teardown runs in reverse: disconnect, clear the global connection, then uninstall the host
    // installed at 568.
    connection.Disconnect(false);
    ServerConnection = nullptr;
    Platform::InstallHost(nullptr);
}

}  // namespace
