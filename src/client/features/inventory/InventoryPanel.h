#pragma once
// The inventory panel shows the inventory: one Tarn_Inventory_Item per placed stack (a stack
// held off the grid is not drawn) and the weight text, both following every change.

namespace inventory {

/// Brings the panel's stacks and weight text in line with the inventory.
void RefreshInventoryPanel();

void RegisterInventoryPanel();
void ResetInventoryPanel();

}  // namespace inventory
