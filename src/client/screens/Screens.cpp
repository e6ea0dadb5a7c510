#include "client/screens/Screens.h"

#include "assets/AssetAddresses.h"
#include "client/hud/GameScreen.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/net/Net.h"
#include "client/runtime/Hooks.h"
#include "client/screens/AccountForm.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/CreationWindow.h"
#include "client/screens/LoginFlow.h"
#include "client/screens/LoginWindows.h"
#include "client/screens/PasswordWindow.h"
#include "client/screens/TitleScreen.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "platform/platform.h"

namespace {

// Each screen with the title's part behind it, how it shows and how it hides. The login windows'
// Hide covers all three. A window keeps the screen under it and goes with the next change.
constexpr TScreenRecord kScreens[] = {
    {TScreen::Title, TBackdrop::Menu, nullptr, nullptr},
    {TScreen::Credits, TBackdrop::MenuWithoutLogo, ShowCredits, HideCredits},
    {TScreen::Login, TBackdrop::Menu, OpenStdLoginWindow, HideLoginWindows},
    {TScreen::PadLogin, TBackdrop::Menu, OpenPadLoginWindow, nullptr},
    {TScreen::PadPassword, TBackdrop::Menu, OpenPasswordPad, nullptr},
    {TScreen::AccountForm, TBackdrop::SidePicture, OpenAccountForm, HideAccountForm},
    {TScreen::Characters, TBackdrop::SidePicture, ShowCharacterScreen, HideCharacterScreen},
    {TScreen::CharacterCreation, TBackdrop::None, OpenCreationWindow, CloseCreationWindow, true},
    {TScreen::PasswordChange, TBackdrop::None, OpenPasswordWindow, ClosePasswordWindow, true},
};

/// The game screen's exit button asks first: one stray click on it would otherwise end the
/// session. Yes leaves as the button did alone; no and Esc close the question. A lost connection
/// closes it with the game's other windows and returns to the title without asking.
class Tarn_LeavePrompt : public Tarn_PromptWindow {
public:
    Tarn_LeavePrompt()
        : Tarn_PromptWindow("Leave the game?", "Exit", [](Tarn_PromptWindow*, bool yes) {
              if (!yes) return;
              CloseConnectionQuietly();
              ShowScreen(TScreen::Title);
          }) {
        TGameWindowKind kind;
        kind.HoldsInput = true;
        kind.BlocksTab = true;
        kind.ClosesOnLostConnection = true;
        JoinGameWindows(this, kind);
    }

    void HandleKey(const Input::TKeyEvent& event) override {
        if (event.Kind == Input::kKeyPressed && event.Key == Platform::VK_ESCAPE) Answer(false);
    }
};

void BuildExitButton(Tarn_Control* root) {
    Tarn_Button* button = MakeCutButton(assets::kExitButtons, {2, 11, 34, 32}, {2, 64, 34, 85}, 591, 11,
                                        [](Tarn_Button*) { new Tarn_LeavePrompt(); });
    button->SetParent(root);
}

void DestroyScreens() {
    DestroyGameScreen();
    ClosePasswordWindow();
    DestroyTitleScreen();
    DestroyLoginWindows();
    DestroyAccountForm();
    DestroyCharacterScreen();
    DestroyCreationWindow();
}

}  // namespace

void RegisterScreens() {
    RegisterStartupHook(TStartupStep::MainMenu, [] {
        DestroyScreens();
        BuildTitleScreen();
    });
    RegisterStartupHook(TStartupStep::Screens, [] {
        BuildCredits();
        BuildLoginWindows();
        BuildAccountForm();
        BuildCharacterScreen();
        BuildCreationWindow();
        BuildGameScreen();
        ShowScreen(TScreen::Title);
    });
    SetScreens(kScreens, ShowTitleBackdrop);
    RegisterGameScreenBuilder(TGameScreenStep::ExitButton, BuildExitButton);
    RegisterLoginFlow();
    RegisterCharacterScreen();
    RegisterLoginWindows();
}

void ResetScreens() {
    DestroyScreens();
    ResetLoginFlow();
}

const TClientModule ScreensModule{"screens", RegisterScreens, ResetScreens};
