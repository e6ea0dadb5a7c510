#pragma once
// Objects entering view: made from what server message 14 carries, placed on the current map
// and appended to the awareness list. An object whose id the tables do not know is still listed
// (the server counts it, so later positions stay in step) but draws nothing and has no label; a
// position outside the map is refused and the object waits off the map.

#include "protocol/world_messages.h"
#include "protocol/world_widths.h"

class Tarn_NPC;
class Tarn_PC;
class Tarn_Item;

Tarn_NPC* AddEnteringNPC(const Protocol::Server::EnteringNPC& npc);
Tarn_PC* AddEnteringCharacter(const Protocol::Server::EnteringCharacter& character);
Tarn_Item* AddEnteringItem(const Protocol::Server::EnteringItem& item);

/// The widths the world messages take now: the awareness list's length, the current map's size
/// and the NPC instance id width.
Protocol::WorldWidths CurrentWorldWidths();
