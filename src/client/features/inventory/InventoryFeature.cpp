/*
 * Joins the inventory message handlers and the inventory panel into one client module: its
 * register step installs both, and its reset step clears both in the same order.
 */
#include "client/features/inventory/InventoryFeature.h"

#include "client/features/inventory/InventoryMessages.h"
#include "client/features/inventory/InventoryPanel.h"

namespace inventory {

const TClientModule InventoryFeature{"inventory",
                                     [] {
                                         RegisterInventory();
                                         RegisterInventoryPanel();
                                     },
                                     [] {
                                         ResetInventory();
                                         ResetInventoryPanel();
                                     }};

}  // namespace inventory
