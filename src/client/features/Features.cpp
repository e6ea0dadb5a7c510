#include "client/features/Features.h"

#include "client/features/Ping.h"
#include "client/features/PlayerActions.h"

void RegisterFeatures() {
    RegisterPing();
    RegisterPlayerActions();
}

void ResetFeatures() {
    LastPingTime = 0;
    ResetPlayerActions();
}

const TClientModule FeaturesModule{"features", RegisterFeatures, ResetFeatures};
