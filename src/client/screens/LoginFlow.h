#pragma once
// The road into the game: which screen shows, the messages that move the player between screens
// (server 1 lost connection, 2 handshake, 4 login accepted, 10 client outdated) and entering and
// leaving the game (server 12, through the character screen's waiting handler).

#include <cstdint>
#include <string>

#include "protocol/enter_game.h"

enum : uint8_t { kPendingNone = 0, kPendingLogin = 1, kPendingCreateAccount = 2 };

/// The action to take once the handshake arrives (the title screen's buttons connect first).
extern uint8_t PendingAction;

/// major + "." + minor in at least three digits + "." + patch the same: 0.036.001.
std::string VersionText(int major, int minor, int patch);

/// The title with its menu; every other screen hidden, the game left.
void ShowTitleScreen();
void ShowLoginWindow();
void ShowAccountForm();
void ShowCharacterScreen();
/// Every screen hidden and the surface cleared, for the game screen.
void HideForGame();
void CloseConnectionQuietly();

/// Server message 12: builds the character state, switches the world to its map and enters the
/// game (GameEntered).
void EnterGame(const Protocol::Server::EnterGame& message);

/// Owns server messages 1, 2, 4 and 10.
void RegisterLoginFlow();
/// Back to no pending action.
void ResetLoginFlow();
