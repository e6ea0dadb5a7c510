#pragma once
// The rules of a character's state the server applies by itself: what a new character starts
// with, its carried weight, and the enter-game message built from a stored character.

#include "content/ContentTypes.h"
#include "protocol/enter_game.h"
#include "rules/InventoryGrid.h"
#include "server/core/AccountStore.h"

#include <string>

namespace TarnelServer {

struct ServerMap;

/// Width of NPC instance ids on every map for now (message 12's `CurrentNPCIDBits`); never 0.
inline constexpr uint8_t kNPCIdBits = 10;

/// Names no player may take by renaming: the staff's titles and the names of the NPC kinds,
/// letter case ignored, so nobody passes for the game's own voice or a townsman.
bool IsReservedCharacterName(const std::string& name);

/// A level 1 character with the starting stats and belongings, standing on the map's start.
CharacterRecord NewCharacter(const std::string& name, const Protocol::Look& look,
                             const ServerMap& startMap);
/// The maximum weight and the hit and second point maxima of the character's level and stats
/// (rules/CharacterStats.h), the current points kept within them; whether a maximum changed.
bool DeriveMaxima(CharacterRecord& character);
/// The carried weight in tenths and in whole units, by the rule the client shares
/// (Rules::CarriedTenths).
uint64_t CarriedTenths(const CharacterRecord& character);
uint32_t CarriedWeight(const CharacterRecord& character);
using InventoryEntry = Protocol::Server::EnterGame::InventoryEntry;

/// The character's entry for an item, or nullptr.
InventoryEntry* FindEntry(CharacterRecord& character, uint16_t item);
/// The grid as the client lays it out from the entries; `except` leaves one item's cells free.
Rules::InventoryGrid GridOf(const CharacterRecord& character, int except = -1);
/// The cell a new stack of the item takes, as the client's own search finds it; 0 when none.
uint8_t FreePlace(const CharacterRecord& character, const Tarn_ItemData& item);
/// Takes an amount the entry holds; an entry at 0 goes, except gold, which stays.
void TakeFromInventory(CharacterRecord& character, uint16_t item, uint32_t amount);
/// Adds to the item's entry, or makes one at the position.
void GiveToInventory(CharacterRecord& character, uint16_t item, uint32_t amount, uint8_t position);

/// Message 12 for the character, as it stands on its map.
Protocol::Server::EnterGame BuildEnterGame(const CharacterRecord& character);

}  // namespace TarnelServer
