#pragma once
// The road into the game: which screen shows, the messages that move the player between screens
// (server 1 lost connection, 2 handshake, 4 login accepted, 10 client outdated) and entering and
// leaving the game (server 12, through the character screen's waiting handler).
//
// A screen hands over by naming the next one (ShowScreen); the flow hides every screen through
// the screens' own records, puts up the title's pictures the next one stands on and lets it show
// itself. No screen shows or hides another's controls, and the flow knows none of them.

#include <cstdint>
#include <span>
#include <string>

#include "client/runtime/Event.h"
#include "protocol/enter_game.h"
#include "protocol/login_messages.h"

enum : uint8_t { kPendingNone = 0, kPendingLogin = 1, kPendingCreateAccount = 2 };

/// The action to take once the handshake arrives (the title screen's buttons connect first).
extern uint8_t PendingAction;

/// major + "." + minor in at least three digits + "." + patch the same: 0.036.001.
std::string VersionText(int major, int minor, int patch);

enum class TScreen : uint8_t {
    Title,
    Credits,
    Login,        ///< the standard login window
    PadLogin,     ///< the keyboard pad's first window: the account name
    PadPassword,  ///< the pad of cells for the password
    AccountForm,
    Characters,
    CharacterCreation,  ///< a window over the character screen
    PasswordChange,     ///< a window over the character screen
    Game,               ///< entered through EnterGame only
};

/// Which of the title screen's pictures stand behind a screen.
enum class TBackdrop : uint8_t { None, Menu, MenuWithoutLogo, SidePicture };

/// A screen as the flow sees it. Show puts up its own controls once every screen is hidden (a
/// window opens over the screen shown instead); Hide hides what its screen owns, and may be left
/// out where another record of the same file hides it all.
struct TScreenRecord {
    TScreen Screen;
    TBackdrop Backdrop;
    void (*Show)();
    void (*Hide)();
    bool Window = false;
};

/// The screens module's records and the title's pictures; until then (and after ResetLoginFlow)
/// ShowScreen does nothing.
void SetScreens(std::span<const TScreenRecord> screens, void (*showBackdrop)(TBackdrop));

/// Leaves the game if it is shown, forgets a pending action, hides every screen and shows next;
/// a window opens over the screen shown.
void ShowScreen(TScreen next);
/// The last screen shown (windows aside).
TScreen ScreenShown();
/// The login window the settings ask for (the pad with SoftPad on).
TScreen LoginScreen();
void CloseConnectionQuietly();

/// The account's characters as an answer listed them (server 4 and 7): the character screen
/// fills its slots.
extern TEvent<const Protocol::CharacterList&> CharactersListed;

/// Server message 12: every screen hidden, the character state built, the world switched to its
/// map and the game entered (GameEntered).
void EnterGame(const Protocol::Server::EnterGame& message);

/// Owns server messages 1, 2, 4 and 10.
void RegisterLoginFlow();
/// Back to no pending action, no screens and no subscribers.
void ResetLoginFlow();
