#pragma once
// The character creation window over the character screen: a name, four choices stepped with
// arrows (gender, hair style, hair colour, skin) and a preview figure; client message 5 with the
// answers (server 7 and 8).

#include <array>

#include "client/graphics/CharacterPicture.h"

class Tarn_Edit;
class Tarn_Label;
class Tarn_PlayerLabel;
class Tarn_Window;

struct TCreationWindow {
    Tarn_Window* Window = nullptr;
    Tarn_Edit* NameEdit = nullptr;
    std::array<Tarn_Label*, 4> ChoiceIcons{};
    TCharacterAppearance VPlayerInformation;  ///< the preview's appearance
    Tarn_PlayerLabel* Preview = nullptr;
};
extern TCreationWindow CreationWindow;

/// The window, hidden.
void BuildCreationWindow();
void DestroyCreationWindow();

/// A new female figure with the first choices, the name emptied; the window modal, the name focused.
void OpenCreationWindow();
void CloseCreationWindow();

/// Row 0 gender, 1 hair style, 2 hair colour, 3 skin: the next value, wrapping.
void CreationArrowPressed(int row);
void CreationOkPressed();
void CreationCancelPressed();
