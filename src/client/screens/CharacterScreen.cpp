/*
 * Builds and drives the character screen: three slots, each with a picture, name, level, figure
 * and log-in and delete buttons, plus buttons to create a character, change the password and go
 * back. FillCharacterSlots, subscribed to CharactersListed by RegisterCharacterScreen, clears
 * every slot, fills those the list covers and sets CharacterCount, which decides whether log-in
 * and creation go ahead. A delete needs two presses on the same filled slot before client message
 * 6 goes out. A log-in sends client message 7 unless a request is already waiting. All state sits
 * in the file-level CharacterScreen, reached through S, and BuildCharacterScreen must run before
 * any list is filled, because filling uses the slot controls directly.
 */
#include "client/screens/CharacterScreen.h"

#include <algorithm>
#include <string>

#include "client/graphics/Graphics.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/runtime/LoopState.h"
#include "client/screens/LoginFlow.h"
#include "client/ui/ScreenParts.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_PlayerLabel.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"

using namespace screens;
using namespace Protocol;

TCharacterScreen CharacterScreen;
// Set from each list and clamped to the three slots; DestroyCharacterScreen puts it back to 0.
int CharacterCount = 0;

namespace {

// A short alias; every function here reads and writes the one global screen through it.
TCharacterScreen& S = CharacterScreen;
constexpr int kSoundDeleted = 6;
// Every slot shares this left edge, and FillCharacterSlots also uses it to centre the names.
constexpr double kSlotsX = 330;

// The reason indexes the table, so 1 shows the busy text; 3 or any higher code shows no notice at
// all.
void CharacterLoginRefusedAnswer(uint32_t reason) {
    static const char* const kTexts[] = {"The server refused your login request.",
                                         "The server is busy, try again later.", "This character has been blocked."};
    if (reason < std::size(kTexts)) ShowNotice(kTexts[reason], "Login refused");
}

/// Client message 6 with its waiting handler.
void SendDeleteCharacter(const std::string& name, int slot) {
    // The slot is narrowed to one byte; callers pass only 0..2 once SlotDeletePressed has
    // range-checked it.
    SendToServer(Client::DeleteCharacter{name, static_cast<uint8_t>(slot)});
    Wait({Answer<Server::CharacterDeleted>([](const Server::CharacterDeleted& m) {
        // The answer carries the account's remaining characters, so refilling removes the deleted
        // one and lowers CharacterCount.
        FillCharacterSlots(m.List);
        PlayInterfaceSound(kSoundDeleted);
    })});
}

/// Client message 7 with its waiting handler: a refusal's notice, or the game.
void SendSelectCharacter(int slot) {
    SendToServer(Client::SelectCharacter{static_cast<uint8_t>(slot)});
    // Exactly one of the two answers is expected: a refusal shows its notice and leaves the screen
    // as it is, while EnterGame takes the player into the world.
    Wait({Answer<Server::CharacterLoginRefused>(
              [](const Server::CharacterLoginRefused& m) { CharacterLoginRefusedAnswer(m.Code); }),
          Answer<Server::EnterGame>(EnterGame)});
}

}  // namespace

void Tarn_CharacterScreen::HandleKey(const Input::TKeyEvent& event) {
    // kNumPad1 is 97, so keys 97, 98 and 99 map to slots 0, 1 and 2 (key 98 gives slot 1). Only
    // presses count, and only while the screen is visible.
    if (Visible && event.Kind == Input::kKeyPressed && event.Key >= kNumPad1 && event.Key <= kNumPad1 + 2)
        SlotLoginPressed(event.Key - kNumPad1);
}

void BuildCharacterScreen() {
    S.Root = new Tarn_CharacterScreen();
    MakeCutButton(assets::kLargeButtons, {0, 0, 120, 40}, {120, 0, 240, 40}, 330, 415, [](Tarn_Button*) {
        CharacterCreatePressed();
    })->SetParent(S.Root);
    MakeCutButton(assets::kLargeButtons, {0, 120, 120, 160}, {120, 120, 240, 160}, 450, 415, [](Tarn_Button*) {
        PasswordButtonPressed();
    })->SetParent(S.Root);
    MakeCutButton(assets::kExitButtons, {2, 11, 34, 32}, {2, 64, 34, 85}, 591, 11, [](Tarn_Button*) {
        CharacterBackPressed();
    })->SetParent(S.Root);
    // The slots stack 124 pixels apart from y 40, so they sit at 40, 164 and 288.
    for (int i = 0; i < 3; ++i) {
        TCharacterSlot& slot = S.Slots[static_cast<size_t>(i)];
        const double x = kSlotsX, y = 40 + 124 * i;
        slot.Picture = Picture(assets::kCharacterSlot, x, y, S.Root);
        slot.Picture->Sprite->Opaque = 1;
        slot.Picture->SetLayer(kPictureLayer);
        slot.NameLabel = new Tarn_TextLabel(x + 206, y + 30, 0, "", kColourWhite, 60);
        slot.NameLabel->SetParent(S.Root);
        slot.LevelLabel = new Tarn_TextLabel(x + 30, y + 100, 0, "", kColourWhite, 60);
        slot.LevelLabel->SetParent(S.Root);
        // The lambda captures nothing and reads the slot back from the button's Tag, so the same
        // code serves all three slots.
        slot.LoginButton = StripButton(assets::kButtons, 58, 87, x + 160, y + 55, S.Root,
                                       [](Tarn_Button* b) { SlotLoginPressed(static_cast<int>(b->Tag)); });
        slot.LoginButton->Tag = i;
        slot.DeleteButton = StripButton(assets::kButtons, 87, 116, x + 160, y + 84, S.Root,
                                        [](Tarn_Button* b) { SlotDeletePressed(static_cast<int>(b->Tag)); });
        slot.DeleteButton->Tag = i;
        slot.Figure = new Tarn_PlayerLabel(x + 45, y + 71, nullptr);
        slot.Figure->SetParent(S.Root);
        // The labels and figure stay hidden until a character list fills the slot.
        slot.NameLabel->Visible = slot.LevelLabel->Visible = slot.Figure->Visible = 0;
    }
}

void DestroyCharacterScreen() {
    DestroyControls({S.Root});
    // Resetting S nulls Root and every slot pointer, so CharacterScreenShown reports false after
    // destruction.
    S = TCharacterScreen{};
    CharacterCount = 0;
}

// A screen that was never built (null Root) counts as not shown.
bool CharacterScreenShown() { return S.Root && S.Root->Visible; }
void ShowCharacterScreen() { SetVisible(S.Root, true); }
void HideCharacterScreen() { SetVisible(S.Root, false); }

void RegisterCharacterScreen() { CharactersListed.Subscribe(FillCharacterSlots); }

void FillCharacterSlots(const Protocol::CharacterList& list) {
    // Longer lists are cut to the slot count: a list of five gives 3.
    CharacterCount = static_cast<int>(std::min<size_t>(list.Characters.size(), S.Slots.size()));
    for (size_t i = 0; i < S.Slots.size(); ++i) {
        TCharacterSlot& slot = S.Slots[i];
        // Every slot is cleared before filling, and that includes an armed delete. A fresh list
        // therefore always needs two new presses to delete.
        slot.Filled = false;
        slot.DeleteArmed = false;
        // The figure's pointer is dropped before the slot's Appearance is rewritten or left
        // unused.
        slot.Figure->Appearance = nullptr;
        slot.NameLabel->Visible = slot.LevelLabel->Visible = slot.Figure->Visible = 0;
        // Slots past the list's end stay empty and hidden.
        if (i >= list.Characters.size()) continue;
        const Protocol::CharacterEntry& entry = list.Characters[i];
        slot.Filled = true;
        slot.NameLabel->Text = entry.Name;
        // Centres the name on x 536 (330 + 206): a name 60 pixels wide starts at 506.
        slot.NameLabel->Sprite->X = kSlotsX + 206 - Fonts.TextWidth(0, entry.Name) / 2;
        slot.LevelLabel->Text = std::to_string(entry.Level);
        slot.Appearance = AppearanceOf(entry.Look, entry.Worn);
        // The figure points into the slot's own Appearance, so it stays valid for as long as S
        // holds the slot.
        slot.Figure->Appearance = &slot.Appearance;
        slot.NameLabel->Visible = slot.LevelLabel->Visible = slot.Figure->Visible = 1;
    }
    RequestRedraw();
}

void CharacterCreatePressed() {
    // A count of 3 means every slot is taken; the count is never above 3.
    if (CharacterCount > 2) {
        ShowNotice("You can't have more than 3 characters.", "Character limit reached");
        return;
    }
    ShowScreen(TScreen::CharacterCreation);
}

void CharacterBackPressed() {
    // The connection is dropped before the title shows, so the title starts without a connection.
    CloseConnectionQuietly();
    ShowScreen(TScreen::Title);
}

void PasswordButtonPressed() { ShowScreen(TScreen::PasswordChange); }

void SlotLoginPressed(int slot) {
    // The numeric pad's keys reach the screen while a request waits (keys ignore modality).
    if (slot < 0 || slot >= CharacterCount || RequestPending()) return;
    SendSelectCharacter(slot);
}

void SlotDeletePressed(int slot) {
    // Both a range check and the Filled check are needed, because an empty slot has no name to
    // send.
    if (slot < 0 || slot >= static_cast<int>(S.Slots.size())) return;
    TCharacterSlot& s = S.Slots[static_cast<size_t>(slot)];
    if (!s.Filled) return;
    // The first press only arms the slot and asks for confirmation; nothing is sent yet.
    if (!s.DeleteArmed) {
        s.DeleteArmed = true;
        ShowNotice("Character '" + s.NameLabel->Text + "' will be deleted.\nDelete again to confirm.",
                   "Confirm deletion");
        return;
    }
    // The slot is disarmed before sending, so a later delete on this slot again needs two presses.
    // The name sent is the one the slot's label shows.
    s.DeleteArmed = false;
    SendDeleteCharacter(s.NameLabel->Text, slot);
}
