#pragma once
// Every group's samples, for the round-trip table.

#include "AntiCheatSamples.h"
#include "TradeSamples.h"
