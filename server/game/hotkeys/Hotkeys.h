#pragma once
// The item hotkeys a player assigns (client 57): kept with the character at once, so they come
// back in the next enter-game message.

#include "server/game/Feature.h"

#include <cstdint>

namespace TarnelServer {

class TWorld;
struct TPlayer;

/// Client 57: slot 0..5, cleared or an item of a hotkey category; anything else is dropped with a
/// log line. At most 4 a second.
class THotkeys : public IWorldFeature {
public:
    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Assign(TWorld& world, TPlayer& player, uint8_t slot, uint16_t item);
};

/// The item categories a hotkey takes: armour, weapons, what else is worn, and usable items.
bool HotkeyCategory(int category);

}  // namespace TarnelServer
