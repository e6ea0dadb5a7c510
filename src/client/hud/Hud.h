#pragma once
// The hud module: the game screen (GameScreen.h, GameScreenParts.h), the registry of the game's
// windows (GameWindows.h) and the one owner of the NPC windows' message (NPCWindows.h).

#include "client/runtime/Module.h"

void RegisterHud();
/// The builders, the parts, the button events and the registry back to nothing.
void ResetHud();
extern const TClientModule HudModule;
