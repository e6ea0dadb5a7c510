#pragma once
// The world's global state: the current map, the map cache, the map-ready flags and the map
// exchange with the server (server messages 44, 45, 46; client 26, 18), and the settings the
// server sends for the map (113, 116).

#include "client/runtime/Event.h"
#include "client/runtime/Module.h"
#include "protocol/map_messages.h"

#include <cstdint>

class Tarn_Map;
class Tarn_MapCache;
class Tarn_Object;
class Tarn_PC;

/// The map the player is on; none before the first switch.
extern Tarn_Map* CurrentMap;
/// Created at start-up from "mapcache.dat"; lives for the whole run.
extern Tarn_MapCache* MapCache;
/// The player's own character, once in the game.
extern Tarn_PC* MainChar;
/// The selected tile, −1 for none.
extern int MapSelX;
extern int MapSelY;
/// Map-ready flags: cleared while the client waits for a map's data, so no map is drawn.
extern bool GroundReady;
extern bool ObjectsReady;
/// Set when the server places the player on a map, cleared by server message 46.
extern bool ArrivalPending;
/// Client message 18 has gone out: from here on the server serves the world's requests (chat
/// included); before it, on entering, it drops them unanswered.
extern TEvent<> ArrivalSent;
/// Width of NPC instance identifiers on the current map (server 12 and 116).
extern uint8_t CurrentNPCIDBits;
/// The mini-map may be drawn (server 113).
extern bool MiniMapAllowed;

/// Server message 44: the answer to send, with 1 when the cached copy is current. Sets both
/// map-ready flags when it is, clears them when the data is needed.
Protocol::Client::MapAnswer HandleMapCheck(const Protocol::Server::MapCheck& message);
/// Server message 45: stores the data, saves the cache file and sets both map-ready flags; when
/// the current map is the empty stand-in for this very map, switches to the map now stored. A
/// body shorter than its announced data is ignored.
void HandleMapData(const Protocol::Server::MapData& message);
/// Server message 46: clears the arrival flag; the caller answers with client message 18.
void HandleMapComplete();

/// Replaces the current map with the cached map: takes MainChar off the old map, destroys it with
/// its scenery and wall parts, decodes the new one and clears the selected tile. Without a cache
/// entry the new map is empty (0 × 0) and false is returned.
bool SwitchToMap(uint16_t mapNumber);

/// Entering the game (server 12): the map the character is on and the width of NPC identifiers.
void EnterWorld(uint16_t mapNumber, uint8_t npcIdentifierBits);

/// Adds the world's start-up steps and the owners of server messages 44, 45, 46, 113 and 116.
void RegisterWorld();
/// Deletes the map, the map cache, the main character and the object list; flags to their start.
void ResetWorld();
extern const TClientModule WorldModule;
