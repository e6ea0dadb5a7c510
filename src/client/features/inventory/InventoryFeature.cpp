#include "client/features/inventory/InventoryFeature.h"

#include "client/features/inventory/InventoryMessages.h"
#include "client/features/inventory/InventoryPanel.h"

const TClientModule InventoryFeature{"inventory",
                                     [] {
                                         RegisterInventory();
                                         RegisterInventoryPanel();
                                     },
                                     [] {
                                         ResetInventory();
                                         ResetInventoryPanel();
                                     }};
