#pragma once
// Every group's samples, for the round-trip table.

#include "ActionSamples.h"
#include "AntiCheatSamples.h"
#include "CharacterSamples.h"
#include "ChatSamples.h"
#include "EnterGameSamples.h"
#include "InterfaceSamples.h"
#include "InventorySamples.h"
#include "LoginSamples.h"
#include "MapSamples.h"
#include "ScreenTintSamples.h"
#include "SoundSamples.h"
#include "WorldSamples.h"
