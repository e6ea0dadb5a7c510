#include "client/features/Features.h"

#include "client/features/Ping.h"

void RegisterFeatures() { RegisterPing(); }

void ResetFeatures() { LastPingTime = 0; }

const TClientModule FeaturesModule{"features", RegisterFeatures, ResetFeatures};
