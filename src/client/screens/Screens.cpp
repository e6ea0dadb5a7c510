#include "client/screens/Screens.h"

#include "client/runtime/Hooks.h"
#include "client/screens/AccountForm.h"
#include "client/screens/CharacterScreen.h"
#include "client/screens/CreationWindow.h"
#include "client/screens/GameScreen.h"
#include "client/screens/LoginFlow.h"
#include "client/screens/LoginWindows.h"
#include "client/screens/PasswordWindow.h"
#include "client/screens/TitleScreen.h"

namespace {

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
        ShowTitleScreen();
    });
    RegisterLoginFlow();
    RegisterGameScreen();
    RegisterLoginWindows();
}

void ResetScreens() {
    DestroyScreens();
    ResetLoginFlow();
}

const TClientModule ScreensModule{"screens", RegisterScreens, ResetScreens};
