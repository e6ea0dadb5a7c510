/*
 * Builds and runs the character creation window: a name edit, four rows that each show the current
 * choice's icon with an arrow that steps it, a preview figure bound to VPlayerInformation, and OK
 * and Cancel buttons. The icons are cut once during the build from the creation icon picture and
 * handed to the window. ShowCreationChoices maps the current appearance onto them after every
 * change. OK checks the name length and sends client message 5. If the character is created, the
 * new list goes out through CharactersListed and the window closes; if it is refused, a notice
 * shows. BuildCreationWindow must run before OpenCreationWindow, which uses the name edit.
 */
#include "client/screens/CreationWindow.h"

#include "client/net/Net.h"
#include "client/runtime/LoopState.h"
#include "client/screens/LoginFlow.h"
#include "client/ui/ScreenParts.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_PlayerLabel.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "protocol/login_messages.h"
#include "rules/Names.h"

using namespace screens;
using namespace Protocol;

TCreationWindow CreationWindow;

namespace {

TCreationWindow& S = CreationWindow;

/// Icons cut from the creation icons, kept with the window.
struct TIconCuts {
    // Gender 1 (female, as CreationOkPressed sends it) uses index 0; every other value uses index
    // 1.
    std::array<TSpriteBitmap*, 2> Gender{};  ///< [female ? 0 : 1]
    // The hair style icons are 23 pixels wide along the strip from y 19 to 38, so style 3 is cut
    // from x 69 to 92.
    std::array<TSpriteBitmap*, 20> HairStyle{};
    std::array<TSpriteBitmap*, 10> HairColour{};
    // The skin icons start at x 46 on the bottom strip, so skin 0 spans 46 to 69 and skin 5 spans
    // 161 to 184.
    std::array<TSpriteBitmap*, 6> Skin{};
} Icons;

// The cut goes to the window only when both exist. During the build the window is created before
// any cut, so the window takes them all.
TSpriteBitmap* IconCut(int left, int top, int right, int bottom) {
    TSpriteBitmap* cut = ui::CutPicture(assets::kCreationIcons, left, top, right, bottom);
    if (cut && S.Window) S.Window->AdoptBitmap(cut);
    return cut;
}

void ShowCreationChoices() {
    const TCharacterAppearance& v = S.VPlayerInformation;
    // The appearance values index the arrays directly, so hair style, hair colour and skin must
    // stay below 20, 10 and 6.
    TSpriteBitmap* icons[4] = {Icons.Gender[v.Gender == 1 ? 0 : 1], Icons.HairStyle[static_cast<size_t>(v.HairStyle)],
                               Icons.HairColour[static_cast<size_t>(v.HairColour)],
                               Icons.Skin[static_cast<size_t>(v.Skin)]};
    for (size_t r = 0; r < 4; ++r)
        if (S.ChoiceIcons[r]) S.ChoiceIcons[r]->Sprite->SetBitmap(icons[r], false);
    RequestRedraw();
}

/// Client message 5 with its waiting handler.
void SendCreateCharacter(const Client::CreateCharacter& request) {
    SendToServer(request);
    Wait({Answer<Server::CharacterCreated>([](const Server::CharacterCreated& m) {
              // The new list goes through the event, so the character screen refills its slots
              // through its own subscription.
              CharactersListed.Emit(m.List);
              CloseCreationWindow();
              ShowNotice("You can now login with your character.", "Character accepted");
          }),
          Answer<Server::CharacterRefused>([](const Server::CharacterRefused& m) {
              // Code 1 means the name is taken; any other code gets the general rejection.
              ShowNotice(m.Code == 1 ? "The character name is already in use."
                                     : "The server rejected your character\ncreation request.",
                         "Character rejected");
          })});
}

}  // namespace

void BuildCreationWindow() {
    const int cw = PictureWidth(assets::kCreationWindow), ch = PictureHeight(assets::kCreationWindow);
    // Centres the window on a 640 by 480 screen, using integer division: a window 300 wide gets wx
    // = 170.
    const double wx = (640 - cw) / 2, wy = (480 - ch) / 2;
    S.Window = new Tarn_Window(ui::RegistryPicture(assets::kCreationWindow), wx, wy);
    S.Window->Visible = 0;
    S.Window->SetLayer(kDialogLayer - 1);
    S.NameEdit = Edit(wx + 82, wy + 56, 135, kFilterLower | kFilterCapitalise, S.Window);
    S.NameEdit->NoBox = true;
    S.NameEdit->TextColour = kColourWhite;
    // The edit's limit comes from the rules, the same source as the minimum that CreationOkPressed
    // checks.
    S.NameEdit->MaxLength = static_cast<int>(Rules::kMaxCharacterName);
    Icons.Gender = {IconCut(0, 38, 23, 57), IconCut(23, 38, 46, 57)};
    for (int v = 0; v < 20; ++v) Icons.HairStyle[static_cast<size_t>(v)] = IconCut(23 * v, 19, 23 * v + 23, 38);
    for (int v = 0; v < 10; ++v) Icons.HairColour[static_cast<size_t>(v)] = IconCut(23 * v, 0, 23 * v + 23, 19);
    for (int v = 0; v < 6; ++v) Icons.Skin[static_cast<size_t>(v)] = IconCut(46 + 23 * v, 38, 69 + 23 * v, 57);
    // The four rows sit 27 pixels apart from wy + 84, so row 2 is at wy + 138.
    for (int r = 0; r < 4; ++r) {
        const double ry = wy + 84 + 27 * r;
        auto* icon = new Tarn_Label(nullptr, wx + 170, ry);
        icon->SetParent(S.Window);
        S.ChoiceIcons[static_cast<size_t>(r)] = icon;
        Tarn_Button* arrow = MakeCutButton(assets::kCreationIcons, {205, 38, 226, 57}, {184, 38, 205, 57}, wx + 195, ry,
                                           [](Tarn_Button* b) { CreationArrowPressed(static_cast<int>(b->Tag)); });
        // The arrow's Tag carries its row number, which CreationArrowPressed uses to pick what to
        // step.
        arrow->Tag = r;
        arrow->SetParent(S.Window);
    }
    MakeOkButton(wx + 157, wy + 195, [](Tarn_Button*) { CreationOkPressed(); })->SetParent(S.Window);
    MakeCancelButton(wx + 250, wy + 195, [](Tarn_Button*) { CreationCancelPressed(); })->SetParent(S.Window);
    // The preview holds a pointer to the window's appearance, so every arrow press shows up in it
    // without rebinding.
    S.Preview = new Tarn_PlayerLabel(wx + 253, wy + 127, &S.VPlayerInformation);
    S.Preview->SetParent(S.Window);
    // Puts the first icons in place so the window is complete before it is first opened.
    ShowCreationChoices();
}

void DestroyCreationWindow() {
    DestroyControls({S.Window});
    S = TCreationWindow{};
    // The cuts were handed to the window, so their pointers are cleared along with it.
    Icons = TIconCuts{};
}

void OpenCreationWindow() {
    // Each opening starts from a fresh appearance; Gender 1 makes the new figure female.
    S.VPlayerInformation = TCharacterAppearance{};
    S.VPlayerInformation.Gender = 1;
    S.VPlayerInformation.Face = 0;
    S.NameEdit->Text.clear();
    ShowCreationChoices();
    SetVisible(S.Window, true);
    // Setting ModalControl makes the window modal while it is open.
    ModalControl = S.Window;
    S.NameEdit->SetFocus();
}

// Closing and cancelling are the same: the window is hidden and it gives up modality.
void CloseCreationWindow() { CreationCancelPressed(); }

void CreationArrowPressed(int row) {
    TCharacterAppearance& v = S.VPlayerInformation;
    switch (row) {
        // The value toggles between 0 and 1; any other value becomes 1.
        case 0: v.Gender = v.Gender == 1 ? 0 : 1; break;
        // The count steps by one and wraps, so the last style goes back to 0.
        case 1: v.HairStyle = (v.HairStyle + 1) % Protocol::Look::kHairStyles; break;
        case 2: v.HairColour = (v.HairColour + 1) % Protocol::Look::kHairColours; break;
        case 3: v.Skin = (v.Skin + 1) % Protocol::Look::kSkins; break;
        default: return;
    }
    ShowCreationChoices();
}

void CreationOkPressed() {
    const std::string& name = S.NameEdit->Text;
    // Too short a name stops here and nothing is sent; the window stays open.
    if (name.size() < Rules::kMinCharacterName) {
        ShowNotice("The name must be at least 4 characters\nlong.", "Name too short");
        return;
    }
    const TCharacterAppearance& v = S.VPlayerInformation;
    Client::CreateCharacter request;
    request.Name = name;
    // Only Gender 1 is sent as female.
    request.Female = v.Gender == 1;
    request.Skin = static_cast<uint8_t>(v.Skin);
    request.HairStyle = static_cast<uint8_t>(v.HairStyle);
    request.HairColour = static_cast<uint8_t>(v.HairColour);
    SendCreateCharacter(request);
}

void CreationCancelPressed() {
    SetVisible(S.Window, false);
    // ModalControl is cleared only if this window holds it, so another modal control is left
    // alone.
    if (ModalControl == S.Window) ModalControl = nullptr;
}
