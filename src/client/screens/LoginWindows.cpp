/*
 * Builds the keyboard-pad login, its password pad and the standard login as hidden controls kept
 * in the global LoginWindows record, and empties and focuses them when a screen change opens them.
 * On the pad path, PadNextPressed stores the account in PadAccount and moves to the password pad,
 * whose caption shows it; PadLoginPressed then sends. The standard path sends both edits from
 * StdLoginPressed. Both paths end in SendLogin, which LoginPending blocks until a refusal or
 * HideLoginWindows clears it. BuildLoginWindows must run before any Open function, and
 * RegisterLoginWindows must run for refusals to reach OnLoginRefused.
 */
#include "client/screens/LoginWindows.h"

#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/runtime/Log.h"
#include "client/screens/LoginFlow.h"
#include "client/ui/ScreenParts.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "protocol/login_messages.h"
#include "rules/Names.h"

using namespace screens;

// The single record every function here reads and writes.
TLoginWindows LoginWindows;

namespace {

// A second name for the same record; resetting S in DestroyLoginWindows resets LoginWindows.
TLoginWindows& S = LoginWindows;
constexpr int kSoundBanned = 7;

/// The length checks before these make them hold; a failure is a fault of this program, logged
/// with the condition it broke, and nothing is sent.
bool LoginLengthsHold(const std::string& account, const std::string& password, const char* accountRule,
                      const char* passwordRule) {
    // Both checks always run, so when both are broken both conditions are logged before false is
    // returned.
    bool ok = true;
    // Bounds are inclusive: a password of exactly kMinPassword or kMaxPassword characters passes.
    if (password.size() < Rules::kMinPassword || password.size() > Rules::kMaxPassword) {
        Log("login not sent: %s does not hold", passwordRule);
        ok = false;
    }
    if (account.empty() || account.size() > Rules::kMaxAccountName) {
        Log("login not sent: %s does not hold", accountRule);
        ok = false;
    }
    return ok;
}

// LoginPending is cleared for every code, including unknown ones that show no notice, so the
// player can send again.
void OnLoginRefused(const Protocol::Server::LoginRefused& message) {
    S.LoginPending = false;
    switch (message.Code) {
        case 0: ShowNotice("Account is already logged in.", "Account in use"); break;
        case 1: ShowNotice("Wrong password or username.", "Wrong password"); break;
        case 2:
            ShowNotice("You are banned from this server.", "Banned");
            // The banned refusal is the only one that also plays a sound.
            PlayInterfaceSound(kSoundBanned);
            break;
        case 3: ShowNotice("Too many login attempts.", "Request refused"); break;
        case 4: ShowNotice("This account has not been activated yet.", "Request refused"); break;
        default: break;
    }
}

}  // namespace

// Each window starts hidden and its controls are parented to it; the screen change later shows the
// one it needs.
void BuildLoginWindows() {
    // Keyboard-pad login.
    S.PadLoginWindow = new Tarn_Window(ui::RegistryPicture(assets::kPadLoginWindow), 250, 280);
    S.PadLoginWindow->Visible = 0;
    S.LoginAccountEdit = Edit(380, 348, 160, kLetters, S.PadLoginWindow);
    // Enter in the account edit does what the OK button does.
    S.LoginAccountEdit->OnEnter = [](Tarn_Edit*) { PadNextPressed(); };
    MakeOkButton(355, 390, [](Tarn_Button*) { PadNextPressed(); })->SetParent(S.PadLoginWindow);
    MakeCancelButton(450, 390, [](Tarn_Button*) { CancelLoginPressed(); })->SetParent(S.PadLoginWindow);

    // Only the pad's login button is kept in the record; its back button is reached through its
    // callback alone.
    S.PasswordWindow = new Tarn_Password_Window(ui::RegistryPicture(assets::kPasswordPad), 250, 180);
    S.PasswordWindow->Visible = 0;
    S.PadLoginButton =
        StripButton(assets::kButtons, 58, 87, 355, 390, S.PasswordWindow, [](Tarn_Button*) { PadLoginPressed(); });
    StripButton(assets::kButtons, 145, 174, 450, 390, S.PasswordWindow, [](Tarn_Button*) { PadBackPressed(); });

    // Standard login.
    S.StdLoginWindow = new Tarn_Window(ui::RegistryPicture(assets::kLoginWindow), 250, 280);
    S.StdLoginWindow->Visible = 0;
    S.StdLoginAccountEdit = Edit(390, 315, 140, kLetters, S.StdLoginWindow);
    S.StdLoginPasswordEdit = Edit(390, 350, 140, kLetters | kFilterDigits, S.StdLoginWindow);
    // The password edit is masked, and Enter in it submits like the login button.
    S.StdLoginPasswordEdit->PasswordMode = true;
    S.StdLoginPasswordEdit->OnEnter = [](Tarn_Edit*) { StdLoginPressed(); };
    StripButton(assets::kButtons, 0, 29, 355, 390, S.StdLoginWindow, [](Tarn_Button*) { StdLoginPressed(); });
    MakeCancelButton(450, 390, [](Tarn_Button*) { CancelLoginPressed(); })->SetParent(S.StdLoginWindow);
}

void DestroyLoginWindows() {
    // The controls are destroyed before the record is reset, because the reset drops the pointers
    // to them; the reset also empties PadAccount and clears LoginPending for a later build.
    DestroyControls({S.PadLoginWindow, S.PasswordWindow, S.StdLoginWindow});
    S = TLoginWindows{};
}

// Both edits are emptied on every opening, so text from an earlier attempt never shows.
void OpenStdLoginWindow() {
    SetVisible(S.StdLoginWindow, true);
    S.StdLoginAccountEdit->Text.clear();
    S.StdLoginPasswordEdit->Text.clear();
    S.StdLoginAccountEdit->SetFocus();
}

void OpenPadLoginWindow() {
    SetVisible(S.PadLoginWindow, true);
    S.LoginAccountEdit->Text.clear();
    S.LoginAccountEdit->SetFocus();
}

void OpenPasswordPad() {
    SetVisible(S.PasswordWindow, true);
    S.PasswordWindow->SetFocus();
    S.PasswordWindow->Password.clear();
    // PadAccount must already be set: PadNextPressed stores it before the screen change that calls
    // this.
    S.PasswordWindow->Caption = S.PadAccount;
}

// Clearing LoginPending here means a login sent before the windows closed no longer blocks the
// next one.
void HideLoginWindows() {
    SetVisible(S.PadLoginWindow, false);
    SetVisible(S.StdLoginWindow, false);
    SetVisible(S.PasswordWindow, false);
    S.LoginPending = false;
}

void PadNextPressed() {
    const std::string account = S.LoginAccountEdit->Text;
    if (account.empty()) {
        ShowNotice("Enter your account name.", "Account");
        return;
    }
    // Stored before ShowScreen, because the PadPassword screen opens through OpenPasswordPad,
    // which copies PadAccount into the caption.
    S.PadAccount = account;
    ShowScreen(TScreen::PadPassword);
}

void PadBackPressed() {
    // Opening the pad login window empties LoginAccountEdit, so the name is copied first and
    // written back after the screen change.
    const std::string account = S.PadAccount;
    ShowScreen(LoginScreen());
    S.LoginAccountEdit->Text = account;
}

void PadLoginPressed() {
    const std::string& password = S.PasswordWindow->Password;
    // Too short a password gets a hint to the player; the upper bound is left to LoginLengthsHold,
    // which only logs.
    if (password.size() < Rules::kMinPassword) {
        ShowNotice("Use the arrow keys and Enter to enter\nyour password.", "Password");
        return;
    }
    // The two strings are log text naming the broken condition, not rules that are checked.
    if (!LoginLengthsHold(S.PadAccount, password,
                          "LoginAccountEdit->Text.Length()>=1 && LoginAccountEdit->Text.Length()<=15",
                          "PasswordWindow->Password.Length()>=4 && PasswordWindow->Password.Length()<=15"))
        return;
    SendLogin(S.PadAccount, password);
}

void StdLoginPressed() {
    const std::string& account = S.StdLoginAccountEdit->Text;
    const std::string& password = S.StdLoginPasswordEdit->Text;
    // Only missing input reaches the player: a 20-character password passes this test, then fails
    // in LoginLengthsHold and is logged with nothing sent and no notice shown.
    if (password.size() < Rules::kMinPassword || account.empty()) {
        ShowNotice("Please enter your account name\nand password.", "Account info");
        return;
    }
    if (!LoginLengthsHold(account, password,
                          "StdLoginAccountEdit->Text.Length()>=1 && StdLoginAccountEdit->Text.Length()<=15",
                          "StdLoginPasswordEdit->Text.Length()>=4 && StdLoginPasswordEdit->Text.Length()<=15"))
        return;
    SendLogin(account, password);
}

void CancelLoginPressed() {
    // The connection is closed before the title shows, so no answer to a sent login is handled
    // afterwards.
    CloseConnectionQuietly();
    ShowScreen(TScreen::Title);
}

void SendLogin(const std::string& account, const std::string& password) {
    // Set before sending, so a second click or Enter before the answer is dropped; only
    // OnLoginRefused or HideLoginWindows clears it.
    if (S.LoginPending) return;
    S.LoginPending = true;
    SendToServer(Protocol::Client::Login{account, password});
}

// Routes every LoginRefused message from the server to OnLoginRefused.
void RegisterLoginWindows() { OnServer<Protocol::Server::LoginRefused>(OnLoginRefused); }
