#pragma once
// The game screen's interface: the frame around the world view, the seven switchable panels, the
// clock, the chat entry, the menu and small buttons and the point bars, built once at start-up as
// descendants of GameScreenRoot and shown while the player is in the game. Features and the
// screens (the exit button) add their controls through the builder hooks (hud/GameScreenParts.h);
// what each panel shows belongs to its feature.

#include <string>

struct TCharacterState;

/// The address menu button 10 opens: TARNEL_FORUM_URL when set, else the game's forum.
std::string ForumAddress();

/// Builds the whole interface (hidden), in the order that decides which control sees a click first.
void BuildGameScreen();
/// Deletes it with every control under it.
void DestroyGameScreen();

/// Entering the game (server 12): the root shown, the bars and the news from the state, the news
/// panel shown, the chat entry focused.
void ShowGameScreen(const TCharacterState& state);
/// Leaving the game: every game-owned window and waiting handler closed first, the input state let
/// go, the chat emptied, the world and the features' game state dropped, the root hidden.
void LeaveGame();

/// The clock, and the bars following the player's points.
void RegisterGameScreen();
