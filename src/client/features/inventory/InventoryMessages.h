#pragma once
// The inventory's server messages: what the server confirms changes the player's model, what it
// refuses is told on the information bar.

#include <functional>
#include <string>

namespace inventory {

/// Where the handlers write a system line of the chat (kind 10 or 11): AddSystemLine unless set
/// (tests read the lines here).
extern std::function<void(const std::string& text, int kind)> InventorySystemLine;

/// Owns the inventory's server messages.
void RegisterInventory();
void ResetInventory();

}  // namespace inventory
