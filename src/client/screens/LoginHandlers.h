#pragma once
// The road into the game on the wire: the requests the login screens send, the waiting handlers
// that take their answers, and the main loop's handlers of the login and connection messages.

#include "protocol/enter_game.h"
#include "protocol/login_messages.h"

#include <array>
#include <functional>
#include <string>

struct ServerMessage;
class Tarn_Edit;
struct TCharacterState;

void SendLogin(const std::string& account, const std::string& password);
void SendCreateAccount(const Protocol::Client::CreateAccount& request);
void SendCreateCharacter(const Protocol::Client::CreateCharacter& request);
void SendDeleteCharacter(const std::string& name, int slot);
void SendSelectCharacter(int slot);
void SendChangePassword(const Protocol::Client::ChangePassword& request);
/// The "#ping" chat command: remembers the time and sends client message 14.
void SendPing();

/// Server message 12: builds the character state and enters the game.
void EnterGame(const Protocol::Server::EnterGame& message);
/// Hides the game screen (the way back to the title screen).
void LeaveGame();
/// Called while entering the game, after the state is built and the map switched, for the world
/// and feature parts that set themselves up from it (the player character, inventory, spells…).
extern std::function<void(const TCharacterState&)> EnterGameHook;
extern std::function<void()> LeaveGameHook;

void CloseCreationWindow();
void ClosePasswordWindow();
bool PasswordWindowOpen();
/// The open change-password window's four edits (account, current, new, again); nulls when closed.
std::array<Tarn_Edit*, 4> PasswordWindowEdits();

/// Installs the handlers of the login and connection messages in the type dispatch.
void InstallLoginHandlers();
/// Adds the screens' start-up steps, message handlers and character-screen keys.
void RegisterScreens();
