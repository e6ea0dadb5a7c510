#pragma once
// The screens before the game as one module: each screen's file builds and owns its controls,
// actions, requests and answers (TitleScreen, LoginWindows, AccountForm, CharacterScreen,
// CreationWindow, PasswordWindow); LoginFlow decides which one shows.

#include "client/runtime/Module.h"

/// The screens' start-up steps (the title in the main-menu step, the rest in the screens step)
/// and their server message owners.
void RegisterScreens();
/// Deletes every screen; the road into the game back to its start.
void ResetScreens();
extern const TClientModule ScreensModule;
