#include "client/world/World.h"

#include "client/app/Hooks.h"
#include "client/app/ProgramFolder.h"
#include "client/net/MessageDispatch.h"
#include "client/net/TServerConnection.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/Tarn_MapCache.h"
#include "mapdata/MapData.h"

#include <cstdio>
#include <stdexcept>

Tarn_Map* CurrentMap = nullptr;
Tarn_MapCache* MapCache = nullptr;
Tarn_PC* MainChar = nullptr;
int MapSelX = -1;
int MapSelY = -1;
bool GroundReady = false;
bool ObjectsReady = false;
bool ArrivalPending = false;

namespace {

void SetMapReady(bool ready) {
    GroundReady = ready;
    ObjectsReady = ready;
}

}  // namespace

Protocol::Client::MapAnswer HandleMapCheck(const Protocol::Server::MapCheck& message) {
    const Tarn_CacheMap* entry = MapCache ? MapCache->Find(message.MapNumber) : nullptr;
    const bool current = entry && entry->Checksum == message.Checksum &&
                         entry->DataLength == message.DataLength;
    SetMapReady(current);
    return {message.MapNumber, static_cast<uint8_t>(current ? 1 : 0)};
}

void HandleMapData(const Protocol::Server::MapData& message) {
    if (message.Truncated) {
        std::fprintf(stderr, "tarnel: map %u: the map data message ends before its data; ignored\n",
                     message.MapNumber);
        return;
    }
    if (!MapCache) return;
    MapCache->Store(message.MapNumber, message.Data.data(), message.Data.size());
    MapCache->SaveCache(ProgramPath(Tarn_MapCache::kFileName));
    SetMapReady(true);
    // The waiting handler of a character login sees message 12 before the loop stores a map data
    // message that came in the same pass, so the switch found no map: build it now that it is here.
    if (CurrentMap && CurrentMap->MapNumber == message.MapNumber && CurrentMap->Width() == 0) {
        SwitchToMap(message.MapNumber);
        PlaceMainCharOnArrivedMap();
    }
}

void HandleMapComplete() {
    ArrivalPending = false;
}

bool HandleMapMessage(ServerMessage& message, TServerConnection& connection) {
    using namespace Protocol;
    switch (message.Type) {
        case TypeByte(ServerType::MapCheck): {
            Server::MapCheck check;
            check.Read(*message.Body);
            connection.Queue(HandleMapCheck(check));
            return true;
        }
        case TypeByte(ServerType::MapData): {
            Server::MapData data;
            data.Read(*message.Body);
            HandleMapData(data);
            return true;
        }
        case TypeByte(ServerType::MapComplete):
            HandleMapComplete();
            connection.Queue(Client::ArrivedOnMap{});
            return true;
        default:
            return false;
    }
}

bool SwitchToMap(uint16_t mapNumber) {
    if (MainChar) MainChar->TakeOffMap();
    delete CurrentMap;
    CurrentMap = nullptr;

    const Tarn_CacheMap* entry = MapCache ? MapCache->Find(mapNumber) : nullptr;
    if (entry) {
        MapDecodeReport report;
        CurrentMap = Tarn_Map::FromMapData(entry->Data.data(), entry->Data.size(), report).release();
        if (!report.Ok()) std::fprintf(stderr, "tarnel: map %u: %s\n", mapNumber, report.Summary().c_str());
    } else {
        std::fprintf(stderr, "tarnel: map %u is not in the map cache; no map to show\n", mapNumber);
        CurrentMap = new Tarn_Map(0, 0);
    }
    CurrentMap->MapNumber = mapNumber;
    MapSelX = -1;
    MapSelY = -1;
    return entry != nullptr;
}

void RegisterWorld() {
    using Protocol::ServerType;
    using Protocol::TypeByte;
    RegisterStartupHook(TStartupStep::World, [] {
        if (!WorldObjectList) WorldObjectList = new LinkedList<Tarn_Object>();
        CurrentMap = nullptr;
        SetMapReady(false);
        ArrivalPending = false;
    });
    RegisterStartupHook(TStartupStep::MapCache, [] {
        if (!MapCache) MapCache = new Tarn_MapCache();
        const std::string path = ProgramPath(Tarn_MapCache::kFileName);
        if (!MapCache->LoadCache(path)) {
            std::fprintf(stderr, "tarnel: %s cannot be opened\n", path.c_str());
            throw std::runtime_error("map cache missing");
        }
    });
    for (auto type : {ServerType::MapCheck, ServerType::MapData, ServerType::MapComplete}) {
        SetServerMessageHandler(TypeByte(type), [](ServerMessage& message) {
            if (ServerConnection) HandleMapMessage(message, *ServerConnection);
        });
    }
    InstallServerMessageDispatch();
}
