#pragma once
// The road into the game on the wire: the requests the login screens send, the waiting handlers
// that take their answers, and the main loop's handlers of the login and connection messages.

#include "client/runtime/Module.h"
#include "protocol/enter_game.h"
#include "protocol/login_messages.h"

#include <array>
#include <string>

class Tarn_Edit;

void SendLogin(const std::string& account, const std::string& password);
void SendCreateAccount(const Protocol::Client::CreateAccount& request);
void SendCreateCharacter(const Protocol::Client::CreateCharacter& request);
void SendDeleteCharacter(const std::string& name, int slot);
void SendSelectCharacter(int slot);
void SendChangePassword(const Protocol::Client::ChangePassword& request);
/// Server message 12: builds the character state, switches the world to its map and enters the
/// game (GameEntered).
void EnterGame(const Protocol::Server::EnterGame& message);
/// Hides the game screen (the way back to the title screen; GameLeft).
void LeaveGame();

void CloseCreationWindow();
void ClosePasswordWindow();
bool PasswordWindowOpen();
/// The open change-password window's four edits (account, current, new, again); nulls when closed.
std::array<Tarn_Edit*, 4> PasswordWindowEdits();

/// Adds the screens' start-up steps and the owners of server messages 1, 2, 3, 4 and 10.
void RegisterScreens();
/// Deletes every screen; the road into the game back to its start.
void ResetScreens();
extern const TClientModule ScreensModule;
