#pragma once
// The screens before the game: title picture, corner logo, side picture, main menu, credits, both
// login windows, the account form, the character screen with its three slots, the character
// creation window and the change-password window. Built once at start-up, shown and hidden as
// the player moves between them, never destroyed.

#include "client/graphics/CharacterPicture.h"
#include "protocol/login_messages.h"

#include <array>
#include <cstdint>
#include <string>

class Tarn_BlankLabel;
class Tarn_Button;
class Tarn_Control;
class Tarn_Edit;
class Tarn_Label;
class Tarn_Password_Window;
class Tarn_PlayerLabel;
class Tarn_TextLabel;
class Tarn_Window;

enum : uint8_t { kPendingNone = 0, kPendingLogin = 1, kPendingCreateAccount = 2 };

/// The action to take once the handshake arrives.
extern uint8_t PendingAction;
/// Characters on the last list (0..3).
extern int CharacterCount;

/// major + "." + minor in at least three digits + "." + patch the same: 0.036.001.
std::string VersionText(int major, int minor, int patch);

struct TCharacterSlot {
    Tarn_Label* Picture = nullptr;
    Tarn_TextLabel* NameLabel = nullptr;
    Tarn_TextLabel* LevelLabel = nullptr;
    Tarn_Button* LoginButton = nullptr;
    Tarn_Button* DeleteButton = nullptr;
    Tarn_PlayerLabel* Figure = nullptr;
    TCharacterAppearance Appearance;
    bool Filled = false;
    bool DeleteArmed = false;
};

struct TLoginScreens {
    Tarn_Label* TitlePicture = nullptr;
    Tarn_Label* CornerLogo = nullptr;
    Tarn_Label* SidePicture = nullptr;

    Tarn_BlankLabel* MainMenu = nullptr;
    Tarn_TextLabel* VersionLabel = nullptr;
    Tarn_BlankLabel* Credits = nullptr;

    Tarn_Window* PadLoginWindow = nullptr;
    Tarn_Edit* LoginAccountEdit = nullptr;
    Tarn_Password_Window* PasswordWindow = nullptr;
    std::string PadAccount;  ///< the name typed before the pad opened

    Tarn_Window* StdLoginWindow = nullptr;
    Tarn_Edit* StdLoginAccountEdit = nullptr;
    Tarn_Edit* StdLoginPasswordEdit = nullptr;

    Tarn_BlankLabel* AccountForm = nullptr;
    std::array<Tarn_Edit*, 6> AccountEdits{};

    Tarn_BlankLabel* CharacterScreen = nullptr;
    std::array<TCharacterSlot, 3> Slots;

    Tarn_Window* CreationWindow = nullptr;
    Tarn_Edit* CreationNameEdit = nullptr;
    std::array<Tarn_Label*, 4> ChoiceIcons{};
    TCharacterAppearance VPlayerInformation;  ///< the preview's appearance
    Tarn_PlayerLabel* Preview = nullptr;

    Tarn_Window* PasswordChangeWindow = nullptr;
    std::array<Tarn_Edit*, 4> PasswordChangeEdits{};
};
extern TLoginScreens LoginScreens;

/// Builds every screen, hidden (start-up; the main menu step builds the title pictures and the
/// menu, the screens step the rest).
void BuildTitleScreen();
void BuildLoginScreens();
/// Deletes every screen control (tests).
void DestroyLoginScreens();

void ShowTitleScreen();
void ShowLoginWindow();
void ShowAccountForm();
void ShowCharacterScreen();
void HideForGame();
bool CharacterScreenShown();

// ---- Actions of the buttons (also reached by keys) ----
void CreateAccountPressed();
void PlayPressed();
void CreditsPressed();
void ExitPressed();
void PadNextPressed();
void PadBackPressed();
void PadLoginPressed();
void StdLoginPressed();
void CancelLoginPressed();
void AccountCreatePressed();
void AccountCancelPressed();
void CharacterCreatePressed();
void CharacterBackPressed();
void PasswordButtonPressed();
void SlotLoginPressed(int slot);
void SlotDeletePressed(int slot);
void CreationArrowPressed(int row);
void CreationOkPressed();
void CreationCancelPressed();
void PasswordChangeConfirmPressed();
void PasswordChangeCancelPressed();

/// The account form's checks in order; the last failing one's text, or empty when all pass.
std::string AccountFormProblem(const std::string& account, const std::string& password,
                               const std::string& again, const std::string& fullName,
                               const std::string& location, const std::string& email);

/// Fills the three slots from a character list (hides what the list does not fill).
void FillCharacterSlots(const Protocol::CharacterList& list);
/// Sends a request and waits for its answer with a modal handler (defined with the handlers).
void CloseConnectionQuietly();
