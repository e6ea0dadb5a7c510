#pragma once
// The player menu feature: a right press on another player's character opens its menu.

#include "client/features/playermenu/Tarn_PlayerMenu.h"
#include "client/input/Input.h"
#include "client/runtime/Module.h"

#include <cstdint>
#include <string>

namespace playermenu {

/// Opens the menu for the character, closing an open one first; it joins the game's windows.
Tarn_PlayerMenu* OpenPlayerMenu(Tarn_PC* character);
void ClosePlayerMenu();
/// The game screen's input: a right press on the selected tile when another player's character
/// stands there (the last one of the tile's order) and the tile is not the player's own.
void HandleGameScreenMouse(const Input::TMouseEvent& event);

/// Message 112's text on the information bar; empty for a result without one.
std::string ReputationResultText(uint32_t result);

void RegisterPlayerMenu();
void ResetPlayerMenu();
extern const TClientModule PlayerMenuFeature;

}  // namespace playermenu
