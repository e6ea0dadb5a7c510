/*
 * Registers the startup hooks that build and rebuild the login screens, and the loop handlers for
 * the server messages that arrive outside any request. It sends the client requests, each with a
 * waiting handler for its answers, and turns each result code into a notice. At the MainMenu step
 * the login screens are destroyed and the title built; at the Screens step the login screens are
 * built and the title shown. EnterGame hides the screens for the game and shows a game root,
 * making a blank one of its own only when none exists. ResetScreens deletes only that root of its
 * own. ScreensModule packages the register and reset pair.
 */
#include "client/screens/LoginHandlers.h"

#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/LoopState.h"
#include "client/screens/LoginScreens.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/world/World.h"

namespace {

using namespace Protocol;

constexpr int kSoundLoggedIn = 5, kSoundDeleted = 6, kSoundBanned = 7;

// ---- Answers -------------------------------------------------------------------------------------------

void AccountCreatedAnswer(uint32_t result) {
    // Whatever the result, the title shows and the connection is dropped. Result 0 means the
    // account can be used, 1 means it waits for activation, and any other result shows no notice.
    ShowTitleScreen();
    DisconnectAfterPass(false);
    if (result == 0) ShowNotice("You may now login to your new account.", "Account accepted");
    if (result == 1) ShowNotice("Please wait for a staff member to activate\nyour account.", "Account created");
}

void AccountRefusedAnswer(uint32_t reason) {
    static const char* const kTexts[] = {
        "The server rejected your account\ncreation request.",
        "The account name is already in use.",
        "Sign-ups have been temporarily closed.",
        "Sign-ups have been temporarily closed.\nThere may be exceptions, try to talk with\nan existing member.",
        "You may not create any more accounts\nfor now.",
    };
    // Reasons 2 and 3 both say sign-ups are closed, and 3 adds a hint; a reason of 5 or more shows
    // nothing.
    if (reason < std::size(kTexts)) ShowNotice(kTexts[reason], "Account rejected");
}

void CharacterLoginRefusedAnswer(uint32_t reason) {
    static const char* const kTexts[] = {"The server refused your login request.",
                                         "The server is busy, try again later.", "This character has been blocked."};
    if (reason < std::size(kTexts)) ShowNotice(kTexts[reason], "Login refused");
}

void PasswordChangeAnswer(uint32_t result) {
    // Only success closes the window; codes 1 to 3 leave it open so the player can correct the
    // input.
    switch (result) {
        case 0:
            ClosePasswordWindow();
            ShowNotice("Your password was successfully changed.\nUse the new password the next time you\nlogin.",
                       "Password changed");
            break;
        case 1: ShowNotice("The account name is incorrect.", "Invalid account name"); break;
        case 2: ShowNotice("The current password you specified\nis incorrect.", "Invalid password"); break;
        case 3: ShowNotice("Couldn't change password.", "Not changed"); break;
        default: break;
    }
}

// ---- Loop handlers ---------------------------------------------------------------------------------------

void OnLostConnection(const Server::LostConnection&) {
    ShowNotice("The connection with the game server\nhas been lost.", "Lost connection",
               [](Tarn_Button*) { ShowTitleScreen(); });
}

void OnHandshake(const Server::Handshake&) {
    // Generator F was created from the seed when the connection framed this message.
    const uint8_t action = PendingAction;
    // The action is cleared before it is acted on, so each handshake uses it at most once; with
    // nothing pending the connection is dropped.
    PendingAction = kPendingNone;
    if (action == kPendingLogin)
        ShowLoginWindow();
    else if (action == kPendingCreateAccount)
        ShowAccountForm();
    else
        DisconnectAfterPass(true);
}

void OnLoginRefused(const Server::LoginRefused& message) {
    // Codes above 4 show nothing; a ban (code 2) also plays the ban sound.
    switch (message.Code) {
        case 0: ShowNotice("Account is already logged in.", "Account in use"); break;
        case 1: ShowNotice("Wrong password or username.", "Wrong password"); break;
        case 2:
            ShowNotice("You are banned from this server.", "Banned");
            PlayInterfaceSound(kSoundBanned);
            break;
        case 3: ShowNotice("Too many login attempts.", "Request refused"); break;
        case 4: ShowNotice("This account has not been activated yet.", "Request refused"); break;
        default: break;
    }
}

void OnLoginAccepted(const Server::LoginAccepted& message) {
    // The slots are filled before the screen shows, so it never appears with stale entries.
    FillCharacterSlots(message.List);
    ShowCharacterScreen();
    PlayInterfaceSound(kSoundLoggedIn);
}

void OnClientOutdated(const Server::ClientOutdated& version) {
    PendingAction = kPendingNone;
    ShowNotice("The client you are using is outdated.\nThe server software version is " +
                   VersionText(version.Major, version.Minor, version.Patch) + ".",
               "Client outdated");
    DisconnectAfterPass(false);
}

}  // namespace

// ---- Requests ------------------------------------------------------------------------------------------

void SendLogin(const std::string& account, const std::string& password) {
    // Nothing waits here; the answers reach OnLoginRefused and OnLoginAccepted through the loop
    // handlers.
    SendToServer(Client::Login{account, password});
}

void SendCreateAccount(const Client::CreateAccount& request) {
    SendToServer(request);
    // Either answer ends the wait: success or refusal each turns its code into a notice.
    Wait({Answer<Server::AccountCreated>([](const Server::AccountCreated& m) { AccountCreatedAnswer(m.Code); }),
          Answer<Server::AccountRefused>([](const Server::AccountRefused& m) { AccountRefusedAnswer(m.Code); })});
}

void SendCreateCharacter(const Client::CreateCharacter& request) {
    SendToServer(request);
    Wait({Answer<Server::CharacterCreated>([](const Server::CharacterCreated& m) {
              // Refilling from the returned list adds the new character to its slot and raises
              // CharacterCount before the window closes.
              FillCharacterSlots(m.List);
              CloseCreationWindow();
              ShowNotice("You can now login with your character.", "Character accepted");
          }),
          Answer<Server::CharacterRefused>([](const Server::CharacterRefused& m) {
              ShowNotice(m.Code == 1 ? "The character name is already in use."
                                     : "The server rejected your character\ncreation request.",
                         "Character rejected");
          })});
}

void SendDeleteCharacter(const std::string& name, int slot) {
    // The slot is narrowed to one byte; SlotDeletePressed passes only 0..2.
    SendToServer(Client::DeleteCharacter{name, static_cast<uint8_t>(slot)});
    Wait({Answer<Server::CharacterDeleted>([](const Server::CharacterDeleted& m) {
        FillCharacterSlots(m.List);
        PlayInterfaceSound(kSoundDeleted);
    })});
}

void SendSelectCharacter(int slot) {
    SendToServer(Client::SelectCharacter{static_cast<uint8_t>(slot)});
    Wait({Answer<Server::CharacterLoginRefused>(
              [](const Server::CharacterLoginRefused& m) { CharacterLoginRefusedAnswer(m.Code); }),
          Answer<Server::EnterGame>(EnterGame)});
}

void SendChangePassword(const Client::ChangePassword& request) {
    SendToServer(request);
    // Besides the answer handler, Wait gets a callable that closes the password window.
    Wait({Answer<Server::PasswordChangeResult>(
             [](const Server::PasswordChangeResult& m) { PasswordChangeAnswer(m.Code); })},
         [] { ClosePasswordWindow(); });
}

// ---- Entering and leaving the game ------------------------------------------------------------------

namespace {
/// Stands in for the game screen until the game screen's interface exists.
Tarn_BlankLabel* OwnGameRoot = nullptr;
}  // namespace

void EnterGame(const Server::EnterGame& message) {
    HideForGame();
    // A blank root is created only when nothing has set GameScreenRoot. OwnGameRoot remembers that
    // this file allocated it, so ResetScreens can tell it apart from a root set elsewhere.
    if (!GameScreenRoot) GameScreenRoot = OwnGameRoot = new Tarn_BlankLabel();
    GameScreenRoot->Show();

    ReadCharacterState(message, CharacterState);
    // The state is read first, because the world is entered on the map that the state carries.
    EnterWorld(static_cast<uint16_t>(CharacterState.MapNumber), message.CurrentNPCIDBits);
    GameEntered.Emit(CharacterState);
    SendToServer(Client::EnteredGame{});
    if (ChatLog) {
        // Written straight to the chat log file when it is open, ending with CR LF; with no log
        // the line is skipped.
        const std::string line = "Login with " + CharacterState.Name + "\r\n";
        ChatLog->WriteBytes(line.data(), static_cast<int64_t>(line.size()));
    }
    RequestRedraw();
}

void LeaveGame() {
    // Subscribers hear that the game was left before the game root hides.
    GameLeft.Emit();
    if (GameScreenRoot) GameScreenRoot->Hide();
}

// ---- Registration -----------------------------------------------------------------------------------

void RegisterScreens() {
    // Destroying first means a second run of this step does not build the login screens on top of
    // old ones.
    RegisterStartupHook(TStartupStep::MainMenu, [] {
        DestroyLoginScreens();
        BuildTitleScreen();
    });
    RegisterStartupHook(TStartupStep::Screens, [] {
        BuildLoginScreens();
        ShowTitleScreen();
    });
    OnServer<Server::LostConnection>(OnLostConnection);
    OnServer<Server::Handshake>(OnHandshake);
    OnServer<Server::LoginRefused>(OnLoginRefused);
    OnServer<Server::LoginAccepted>(OnLoginAccepted);
    OnServer<Server::ClientOutdated>(OnClientOutdated);
}

void ResetScreens() {
    DestroyLoginScreens();
    // GameScreenRoot is cleared only when it is this file's own root, so a root set elsewhere
    // survives. Deleting a null OwnGameRoot does nothing.
    if (GameScreenRoot == OwnGameRoot) GameScreenRoot = nullptr;
    delete OwnGameRoot;
    OwnGameRoot = nullptr;
    PendingAction = kPendingNone;
    // The character count goes back to 0 with the screens, so a new session cannot log in to a
    // slot from an old list.
    CharacterCount = 0;
}

const TClientModule ScreensModule{"screens", RegisterScreens, ResetScreens};
