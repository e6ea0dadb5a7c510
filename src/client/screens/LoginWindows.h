#pragma once
// The two login windows: the keyboard pad's (an account name, then the password typed on a pad of
// cells) and the standard one (both in edits); the login request and its refusals (server 3).

#include <string>

class Tarn_Button;
class Tarn_Edit;
class Tarn_Password_Window;
class Tarn_Window;

struct TLoginWindows {
    Tarn_Window* PadLoginWindow = nullptr;
    Tarn_Edit* LoginAccountEdit = nullptr;
    Tarn_Password_Window* PasswordWindow = nullptr;
    Tarn_Button* PadLoginButton = nullptr;
    std::string PadAccount;  ///< the name typed before the pad opened

    Tarn_Window* StdLoginWindow = nullptr;
    Tarn_Edit* StdLoginAccountEdit = nullptr;
    Tarn_Edit* StdLoginPasswordEdit = nullptr;

    /// A login was sent and neither refused nor accepted yet: a second click or Enter sends
    /// nothing (the server would see the same request twice).
    bool LoginPending = false;
};
extern TLoginWindows LoginWindows;

/// Both windows and the pad, hidden.
void BuildLoginWindows();
void DestroyLoginWindows();

/// The standard window, emptied, the account name focused.
void OpenStdLoginWindow();
/// The pad's first window, emptied, the account name focused.
void OpenPadLoginWindow();
/// The pad for the account typed before, emptied and focused.
void OpenPasswordPad();
/// The three windows hidden; a login sent from them is no longer waited for.
void HideLoginWindows();

void PadNextPressed();
void PadBackPressed();
void PadLoginPressed();
void StdLoginPressed();
void CancelLoginPressed();

/// Client message 3, unless one is pending; no waiting handler: the answer is server 3 or 4.
void SendLogin(const std::string& account, const std::string& password);
/// Owns server message 3: the refusal's notice (and sound).
void RegisterLoginWindows();
