#include "client/features/Features.h"

#include "client/features/Inventory.h"
#include "client/features/Ping.h"

void RegisterFeatures() {
    RegisterPing();
    RegisterInventory();
}

void ResetFeatures() {
    LastPingTime = 0;
    ResetInventory();
}

const TClientModule FeaturesModule{"features", RegisterFeatures, ResetFeatures};
