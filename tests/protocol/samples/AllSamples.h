#pragma once
// Every group's samples, for the round-trip table.

#include "AntiCheatSamples.h"
#include "FriendListSamples.h"
#include "GuildSamples.h"
#include "PartySamples.h"
#include "PlayerServiceSamples.h"
#include "SkillSamples.h"
