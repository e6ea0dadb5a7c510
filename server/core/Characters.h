#pragma once
// The rules of a character's state the server applies by itself: what a new character starts
// with, its carried weight, and the enter-game message built from a stored character.

#include "protocol/enter_game.h"
#include "server/core/AccountStore.h"

#include <string>

namespace TarnelServer {

struct ServerMap;

/// Width of NPC instance ids on every map for now (message 12's `CurrentNPCIDBits`); never 0.
inline constexpr uint8_t kNPCIdBits = 10;

/// A level 1 character with the starting stats and belongings, standing on the map's start.
CharacterRecord NewCharacter(const std::string& name, const Protocol::Look& look,
                             const ServerMap& startMap);
/// The carried weight in tenths: the items in the grid (position 1..56), each item's weight times
/// its amount.
uint64_t CarriedTenths(const CharacterRecord& character);
/// The carried weight as the client computes it: the items in the grid (position 1..56), each
/// item's weight in tenths times its amount, divided by 10 and rounded up.
uint32_t CarriedWeight(const CharacterRecord& character);
/// Message 12 for the character, as it stands on its map.
Protocol::Server::EnterGame BuildEnterGame(const CharacterRecord& character);

}  // namespace TarnelServer
