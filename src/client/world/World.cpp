/*
 * Holds the world's global state and drives the map exchange. A map check answers whether the
 * cached copy matches, map data refreshes the cache and its file, and SwitchToMap decodes the
 * cached map into CurrentMap. RegisterWorld installs the start-up steps that create the object
 * list and load the cache file, and it installs the server message handlers. ResetWorld tears all
 * of it down in an order that lets objects unlink themselves.
 */
#include "client/world/World.h"

#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/Log.h"
#include "client/runtime/ProgramFolder.h"
#include "client/world/GameWorld.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"
#include "client/world/Tarn_MapCache.h"
#include "client/world/WorldUpdates.h"
#include "mapdata/MapData.h"
#include "protocol/login_messages.h"

#include <stdexcept>

Tarn_Map* CurrentMap = nullptr;
Tarn_MapCache* MapCache = nullptr;
Tarn_PC* MainChar = nullptr;
int MapSelX = -1;
int MapSelY = -1;
bool GroundReady = false;
bool ObjectsReady = false;
bool ArrivalPending = false;
TEvent<> ArrivalSent;
uint8_t CurrentNPCIDBits = 0;
bool MiniMapAllowed = false;

namespace {

void SetMapReady(bool ready) {
    GroundReady = ready;
    ObjectsReady = ready;
}

}  // namespace

Protocol::Client::MapAnswer HandleMapCheck(const Protocol::Server::MapCheck& message) {
    const Tarn_CacheMap* entry = MapCache ? MapCache->Find(message.MapNumber) : nullptr;
    // Current only when an entry exists and both checksum and length match; having no cache counts
    // as having no entry.
    const bool current = entry && entry->Checksum == message.Checksum && entry->DataLength == message.DataLength;
    SetMapReady(current);
    return {message.MapNumber, static_cast<uint8_t>(current ? 1 : 0)};
}

void HandleMapData(const Protocol::Server::MapData& message) {
    if (message.Truncated) {
        Log("map %u: the map data message ends before its data; ignored", message.MapNumber);
        return;
    }
    if (!MapCache) return;
    MapCache->Store(message.MapNumber, message.Data.data(), message.Data.size());
    MapCache->SaveCache(ProgramPath(Tarn_MapCache::kFileName));
    SetMapReady(true);
    // The waiting handler of a character login sees message 12 before the loop stores a map data
    // message that came in the same pass, so the switch found no map: build it now that it is here.
    if (CurrentMap && CurrentMap->MapNumber == message.MapNumber && CurrentMap->Width() == 0) {
        // Rebuilds from the entry just stored, then places MainChar on it.
        SwitchToMap(message.MapNumber);
        PlaceMainCharOnArrivedMap();
    }
}

void HandleMapComplete() { ArrivalPending = false; }

bool SwitchToMap(uint16_t mapNumber) {
    // MainChar is taken off before the old map and its tiles are deleted.
    if (MainChar) MainChar->TakeOffMap();
    delete CurrentMap;
    CurrentMap = nullptr;

    const Tarn_CacheMap* entry = MapCache ? MapCache->Find(mapNumber) : nullptr;
    if (entry) {
        MapDecodeReport report;
        // A decode with errors still gives a map, possibly 0 × 0; only the report is logged.
        CurrentMap = Tarn_Map::FromMapData(entry->Data.data(), entry->Data.size(), report).release();
        if (!report.Ok()) Log("map %u: %s", mapNumber, report.Summary().c_str());
    } else {
        Log("map %u is not in the map cache; no map to show", mapNumber);
        CurrentMap = new Tarn_Map(0, 0);
    }
    // Set after decoding, on the empty map too, so a later map data message for this number
    // recognises it by number and zero width.
    CurrentMap->MapNumber = mapNumber;
    MapSelX = -1;
    MapSelY = -1;
    return entry != nullptr;
}

void EnterWorld(uint16_t mapNumber, uint8_t npcIdentifierBits) {
    // No map in the cache yet is a valid state: the map exchange brings it, nothing is drawn
    // until then.
    SwitchToMap(mapNumber);
    CurrentNPCIDBits = npcIdentifierBits;
}

void RegisterWorld() {
    // Creates the object list only when none exists, and starts with no map and both ready flags
    // clear.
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
            Log("%s cannot be opened", path.c_str());
            // Only a file that cannot be opened stops start-up; LoadCache has already turned a
            // damaged one into an empty cache.
            throw std::runtime_error("map cache missing");
        }
    });

    using namespace Protocol;
    // The answer built by HandleMapCheck is sent straight back.
    OnServer<Server::MapCheck>([](const Server::MapCheck& message) { SendToServer(HandleMapCheck(message)); });
    OnServer<Server::MapData>(HandleMapData);
    OnServer<Server::MapComplete>([](const Server::MapComplete&) {
        HandleMapComplete();
        SendToServer(Client::ArrivedOnMap{});
        ArrivalSent.Emit();
    });
    OnServer<Server::MiniMapPermission>(
        [](const Server::MiniMapPermission& message) { MiniMapAllowed = message.Code != 0; });
    OnServer<Server::NPCIdentifierWidth>(
        [](const Server::NPCIdentifierWidth& message) { CurrentNPCIDBits = static_cast<uint8_t>(message.Code); });
    RegisterWorldScreen();
    RegisterWorldUpdates();
}

void ResetWorld() {
    ResetWorldScreen();
    ResetWorldUpdates();
    delete MainChar;
    MainChar = nullptr;
    // Deleting the map destroys its scenery and wall parts, which leave the object list
    // themselves; the loop below then deletes whatever remains.
    delete CurrentMap;
    CurrentMap = nullptr;
    delete MapCache;
    MapCache = nullptr;
    // Objects take themselves out of the list.
    while (WorldObjectList && WorldObjectList->Count() > 0) delete WorldObjectList->Items(0);
    // The list is empty by now, so only the list itself is freed.
    delete WorldObjectList;
    WorldObjectList = nullptr;
    MapSelX = MapSelY = -1;
    SetMapReady(false);
    ArrivalPending = false;
    ArrivalSent.Clear();
    CurrentNPCIDBits = 0;
    MiniMapAllowed = false;
}

const TClientModule WorldModule{"world", RegisterWorld, ResetWorld};
