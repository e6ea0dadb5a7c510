#pragma once
// Every group's samples, for the round-trip table.

#include "AntiCheatSamples.h"
#include "MailSamples.h"
#include "MarketSamples.h"
#include "ShopSamples.h"
#include "StorageSamples.h"
#include "TradeSamples.h"
