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
/// The carried weight in tenths and in whole units, by the rule the client shares
/// (Content::CarriedTenths).
uint64_t CarriedTenths(const CharacterRecord& character);
uint32_t CarriedWeight(const CharacterRecord& character);
/// Message 12 for the character, as it stands on its map.
Protocol::Server::EnterGame BuildEnterGame(const CharacterRecord& character);

}  // namespace TarnelServer
