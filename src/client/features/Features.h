#pragma once
// The game features built on the toolkit, as one module: each feature's file offers a Register…()
// that RegisterFeatures calls (its server message owners, event subscriptions, start-up steps).

#include "client/runtime/Module.h"

void RegisterFeatures();
void ResetFeatures();
extern const TClientModule FeaturesModule;
