#pragma once
// The inventory's server messages: what the server confirms changes the player's model, what it
// refuses is told on the information bar.

#include <string>

#include "client/runtime/Event.h"

namespace inventory {

/// A system line of the chat the handlers wrote (kind 10 or 11): text, kind.
extern TEvent<const std::string&, int> InventorySystemLine;

/// Owns the inventory's server messages.
void RegisterInventory();
void ResetInventory();

}  // namespace inventory
