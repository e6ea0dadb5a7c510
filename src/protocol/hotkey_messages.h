#pragma once
// The item hotkeys: the player assigns an item to one of the six slots, or clears it, and the
// server keeps the assignment for the next game (it returns in the enter-game message).

#include "protocol/content_widths.h"
#include "protocol/enter_game.h"
#include "protocol/message.h"

#include <cstdint>

namespace Protocol::Client {

/// Client message 57, hotkey assignment:
///   slot       3 bits   0..5 in use
///   assigned   1 bit    0: the slot is cleared
///   item       10 bits  assigned only
/// A cleared slot holds kNoneItem, so an assignment of kNoneItem travels as a clearing.
struct HotkeyAssignment {
    static constexpr ClientType kType = ClientType::HotkeyAssignment;
    static constexpr int kSlotBits = BitWidth(Server::EnterGame::kHotkeys - 1);
    uint8_t Slot = 0;
    uint16_t Item = kNoneItem;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const HotkeyAssignment&) const = default;
};

}  // namespace Protocol::Client
