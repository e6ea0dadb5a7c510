#pragma once
// The title screen: the title picture, the corner logo, the side picture, the main menu with the
// version line, and the credits. Its pictures are the backdrop of every screen before the game.

#include "client/screens/LoginFlow.h"

class Tarn_BlankLabel;
class Tarn_Label;
class Tarn_TextLabel;

struct TTitleScreen {
    Tarn_Label* TitlePicture = nullptr;
    Tarn_Label* CornerLogo = nullptr;
    /// Beside the login windows and the character screen: one of eight pictures by the hour.
    Tarn_Label* SidePicture = nullptr;
    Tarn_BlankLabel* MainMenu = nullptr;
    Tarn_TextLabel* VersionLabel = nullptr;
    Tarn_BlankLabel* Credits = nullptr;
};
extern TTitleScreen TitleScreen;

/// The pictures and the main menu (the main-menu start-up step), shown.
void BuildTitleScreen();
/// The credits (the screens start-up step), hidden.
void BuildCredits();
void DestroyTitleScreen();

/// The title's pictures behind a screen; the side picture is the one of the current hour.
void ShowTitleBackdrop(TBackdrop backdrop);
void ShowCredits();
void HideCredits();

// ---- The main menu's buttons ----
void CreateAccountPressed();
void PlayPressed();
void CreditsPressed();
void ExitPressed();
