#pragma once
// The inventory feature: the server's confirmations and refusals of item moves (InventoryMessages),
// the inventory panel's stacks and weight (InventoryPanel, Tarn_Inventory_Item).

#include "client/runtime/Module.h"

namespace inventory {

extern const TClientModule InventoryFeature;

}  // namespace inventory
