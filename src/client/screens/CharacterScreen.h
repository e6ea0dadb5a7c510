#pragma once
// The character screen: three slots (picture, name, level, figure, log-in and delete buttons),
// the buttons to create a character, change the password and go back, and the numeric pad's
// 1, 2 and 3. Deleting (client 6) and selecting (client 7) wait for their answers; selecting
// enters the game.

#include <array>
#include <cstdint>

#include "client/graphics/CharacterPicture.h"
#include "client/ui/Tarn_Label.h"
#include "protocol/login_messages.h"

class Tarn_Button;
class Tarn_PlayerLabel;
class Tarn_TextLabel;

/// The screen's container; the numeric pad's 1, 2 and 3 log in the slot's character while it is
/// shown.
class Tarn_CharacterScreen : public Tarn_BlankLabel {
public:
    static constexpr uint16_t kNumPad1 = 97;

    Tarn_CharacterScreen() { Visible = 0; }
    void HandleKey(const Input::TKeyEvent& event) override;
};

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

struct TCharacterScreen {
    Tarn_CharacterScreen* Root = nullptr;
    std::array<TCharacterSlot, 3> Slots;
};
extern TCharacterScreen CharacterScreen;
/// Characters on the last list (0..3).
extern int CharacterCount;

/// The screen, hidden.
void BuildCharacterScreen();
void DestroyCharacterScreen();
bool CharacterScreenShown();
void ShowCharacterScreen();
void HideCharacterScreen();

/// Fills the three slots from a character list (hides what the list does not fill).
void FillCharacterSlots(const Protocol::CharacterList& list);
/// The slots follow every character list the flow hands on.
void RegisterCharacterScreen();

void CharacterCreatePressed();
void CharacterBackPressed();
void PasswordButtonPressed();
/// Slot 0..2; only a slot below the character count sends the selection.
void SlotLoginPressed(int slot);
/// The first press arms the slot's button and asks for a second.
void SlotDeletePressed(int slot);
