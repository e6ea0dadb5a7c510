/*
 * Builds the screens shown before the game, switches between them, checks what the player types
 * and hands finished requests to the Send functions. Every control is created once by
 * BuildTitleScreen and BuildLoginScreens and stored in the shared LoginScreens record, reached
 * here through the alias S. The Show functions, the button actions and the key handlers all read
 * that record, and most of them dereference its edits without a null check, so both build steps
 * must run first. Each Show function starts from ShowTitleScreen, which hides everything and
 * clears PendingAction, and then reveals its own screen. DestroyLoginScreens deletes the controls
 * and resets the record and the icon cuts.
 */
#include "client/screens/LoginScreens.h"

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/net/TServerConnection.h"
#include "client/runtime/LoopState.h"
#include "client/runtime/Settings.h"
#include "client/screens/LoginHandlers.h"
#include "client/player/CharacterState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Dialog.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_PlayerLabel.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "platform/platform.h"
#include "protocol/constants.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

TLoginScreens LoginScreens;
// Set by CreateAccountPressed and PlayPressed only when Connect succeeds, and reset to
// kPendingNone by ShowTitleScreen, so returning to the title drops any action still waiting.
uint8_t PendingAction = kPendingNone;
// Written only by FillCharacterSlots and clamped to the three slots; SlotLoginPressed and
// CharacterCreatePressed are gated by it.
int CharacterCount = 0;

// The %03d conversions zero-pad minor and patch to at least three digits, so (0, 36, 1) gives
// "0.036.001". snprintf keeps the write inside the 32-byte buffer.
std::string VersionText(int major, int minor, int patch) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d.%03d", major, minor, patch);
    return text;
}

namespace {

// A reference rather than a copy, so assigning S in DestroyLoginScreens resets the global record
// itself.
TLoginScreens& S = LoginScreens;

constexpr int kBackgroundLayer = 0;
constexpr int kPictureLayer = 1;
// Upper- and lower-case letters, with no digits, space or symbols.
constexpr uint8_t kLetters = kFilterLower | kFilterUpper;

// The picture may be null, as PictureWidth allows, and the label is still created; it is attached
// to a parent only when one is given.
Tarn_Label* Picture(int group, int index, double x, double y, Tarn_Control* parent = nullptr) {
    auto* label = new Tarn_Label(ui::RegistryPicture(group, index), x, y);
    if (parent) label->SetParent(parent);
    return label;
}

// Falls back to 0 when the picture is missing, so position arithmetic still gives a number; for
// example, the corner logo then lands at x = 640 - 0 - 10 = 630.
int PictureWidth(int group, int index) {
    TSpriteBitmap* b = ui::RegistryPicture(group, index);
    return b ? b->Width : 0;
}
int PictureHeight(int group, int index) {
    TSpriteBitmap* b = ui::RegistryPicture(group, index);
    return b ? b->Height : 0;
}

/// A strip of rows [top, bottom) of (group, index): the normal look on its left half, the hover
/// look on its right half.
Tarn_Button* StripButton(int group, int index, int top, int bottom, double x, double y, Tarn_Control* parent,
                         TButtonEvent onClick) {
    // Splits the picture at half its width; for a 240-pixel picture, normal is {0, top, 120,
    // bottom} and hover is {120, top, 240, bottom}. With an odd width, the last column falls
    // outside both halves.
    const int half = PictureWidth(group, index) / 2;
    Tarn_Button* button = MakeCutButton(group, index, {0, top, half, bottom}, {half, top, 2 * half, bottom}, x, y,
                                        std::move(onClick));
    if (parent) button->SetParent(parent);
    return button;
}

// Every edit made here is 20 pixels high; only the filter is set, and the caller sets any length
// limit.
Tarn_Edit* Edit(double x, double y, int width, uint8_t filter, Tarn_Control* parent) {
    auto* edit = new Tarn_Edit(x, y, width, 20);
    edit->Filter = filter;
    if (parent) edit->SetParent(parent);
    return edit;
}

// Starts hidden; its children are parented to it, so showing or hiding the container switches the
// whole group.
Tarn_BlankLabel* Container() {
    auto* c = new Tarn_BlankLabel();
    c->Visible = 0;
    return c;
}

// Accepts null so the Show and Hide lists can name controls that have not been built.
void SetVisible(Tarn_Control* control, bool visible) {
    if (!control) return;
    if (visible)
        control->Show();
    else
        control->Hide();
}

// The picture follows the local hour, cycling through eight pictures; at 13:xx, 13 % 8 = 5 gives
// picture 42. Y is recomputed so the picture's bottom sits 10 pixels above 480, and x keeps the 40
// set at build time.
void ShowHourlySidePicture() {
    if (!S.SidePicture) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int index = 37 + local.tm_hour % 8;
    S.SidePicture->Sprite->SetBitmap(ui::RegistryPicture(1, index), false);
    S.SidePicture->Sprite->Y = 480 - PictureHeight(1, index) - 10;
    S.SidePicture->Show();
}

// Hides only the three login windows and leaves the menu and title pictures as they are.
void HideLoginWindows() {
    SetVisible(S.PadLoginWindow, false);
    SetVisible(S.StdLoginWindow, false);
    SetVisible(S.PasswordWindow, false);
}

// ---- Character creation icons ----
/// Cut icons of (1, 21), kept with the creation window.
struct TIconCuts {
    // Gender 1 maps to index 0; CreationOkPressed sends Gender 1 as Female.
    std::array<TSpriteBitmap*, 2> Gender{};  ///< [female ? 0 : 1]
    std::array<TSpriteBitmap*, 20> HairStyle{};
    std::array<TSpriteBitmap*, 10> HairColour{};
    std::array<TSpriteBitmap*, 6> Skin{};
} Icons;

// The creation window adopts each cut, so the cuts must be made after the window exists, as
// BuildLoginScreens does. Without a window, the cut is returned unowned.
TSpriteBitmap* IconCut(int left, int top, int right, int bottom) {
    TSpriteBitmap* cut = ui::CutPicture(1, 21, left, top, right, bottom);
    if (cut && S.CreationWindow) S.CreationWindow->AdoptBitmap(cut);
    return cut;
}

// Indexes the icon arrays by the appearance values without a range check, so HairStyle, HairColour
// and Skin must stay below 20, 10 and 6; CreationArrowPressed keeps them in range by wrapping.
void ShowCreationChoices() {
    const TCharacterAppearance& v = S.VPlayerInformation;
    TSpriteBitmap* icons[4] = {Icons.Gender[v.Gender == 1 ? 0 : 1], Icons.HairStyle[static_cast<size_t>(v.HairStyle)],
                               Icons.HairColour[static_cast<size_t>(v.HairColour)], Icons.Skin[static_cast<size_t>(v.Skin)]};
    for (size_t r = 0; r < 4; ++r)
        if (S.ChoiceIcons[r]) S.ChoiceIcons[r]->Sprite->SetBitmap(icons[r], false);
    RequestRedraw();
}

}  // namespace

// ---- Character screen ---------------------------------------------------------------------------

/// The character screen's container; the numeric pad's 1, 2 and 3 log in the slot's character
/// while it is shown.
class Tarn_CharacterScreen : public Tarn_BlankLabel {
public:
    Tarn_CharacterScreen() { Visible = 0; }

    // Only key presses count, and only while the screen is visible; keys 97, 98 and 99 become
    // slots 0, 1 and 2. SlotLoginPressed then ignores any slot beyond the current list.
    void HandleKey(const Input::TKeyEvent& event) override {
        if (Visible && event.Kind == Input::kKeyPressed && event.Key >= kNumPad1 && event.Key <= kNumPad1 + 2)
            SlotLoginPressed(event.Key - kNumPad1);
    }

    static constexpr uint16_t kNumPad1 = 97;
};

// ---- Change-password window ----------------------------------------------------------------------

class Tarn_ChangePasswordWindow : public Tarn_Dialog {
public:
    // Every part's position is an offset from this corner.
    static constexpr int kX = 140, kY = 120;

    // Row i of the edits sits at kY + 60 + 30i. The first edit takes letters and shows its text;
    // the other three take digits and lower case and hide their text. All four are limited to 15
    // characters, and the account edit gets the focus.
    Tarn_ChangePasswordWindow() {
        auto* frame = new Tarn_Window(ui::RegistryPicture(1, 20), kX, kY);
        Open(frame);
        Frame->SetLayer(9);
        OkButton = Part(MakeOkButton(kX + 157, kY + 195, [](Tarn_Button*) { PasswordChangeConfirmPressed(); }));
        CancelButton = Part(MakeCancelButton(kX + 250, kY + 195, [](Tarn_Button*) { PasswordChangeCancelPressed(); }));
        for (size_t i = 0; i < Edits.size(); ++i) {
            auto* edit = Part(new Tarn_Edit(kX + 201, kY + 60 + 30 * static_cast<int>(i), 120, 20));
            edit->NoBox = true;
            edit->TextColour = kColourWhite;
            edit->MaxLength = 15;
            edit->Filter = i == 0 ? kLetters : uint8_t(kFilterDigits | kFilterLower);
            edit->PasswordMode = i != 0;
            Edits[i] = edit;
        }
        Edits[0]->SetFocus();
    }

    Tarn_Button* OkButton;
    Tarn_Button* CancelButton;
    // In order: account, current password, new password, new password again.
    std::array<Tarn_Edit*, 4> Edits{};
};

namespace {
// Holds at most one window; every place that deletes it sets this back to null, which
// PasswordWindowOpen and PasswordChangeConfirmPressed rely on.
Tarn_ChangePasswordWindow* OpenPasswordWindow = nullptr;
}

// ---- Building ---------------------------------------------------------------------------------------

void BuildTitleScreen() {
    // The title picture is opaque and drawn on the lowest layer, under the logo and the side
    // picture.
    S.TitlePicture = Picture(1, 26, 0, 0);
    S.TitlePicture->Sprite->Opaque = 1;
    S.TitlePicture->SetLayer(kBackgroundLayer);
    // The logo is placed 10 pixels in from the bottom-right corner of the 640 by 480 screen.
    S.CornerLogo = Picture(1, 33, 640 - PictureWidth(1, 33) - 10, 480 - PictureHeight(1, 33) - 10);
    S.CornerLogo->SetLayer(kPictureLayer);
    // The first side picture is picked at random from pictures 37 to 44 and stays hidden;
    // ShowHourlySidePicture replaces it by the hour whenever it is shown.
    const int side = 37 + std::rand() % 8;
    S.SidePicture = Picture(1, side, 40, 480 - PictureHeight(1, side) - 10);
    S.SidePicture->SetLayer(kPictureLayer);
    S.SidePicture->Visible = 0;

    S.MainMenu = Container();
    // Button i uses pictures 8 + i and 4 + i and is stacked 41 pixels below the previous one from
    // y 280, giving create account, play, credits and exit from top to bottom.
    const TButtonEvent actions[4] = {[](Tarn_Button*) { CreateAccountPressed(); }, [](Tarn_Button*) { PlayPressed(); },
                                     [](Tarn_Button*) { CreditsPressed(); }, [](Tarn_Button*) { ExitPressed(); }};
    for (int i = 0; i < 4; ++i) {
        auto* button = new Tarn_Button(ui::RegistryPicture(1, 8 + i), ui::RegistryPicture(1, 4 + i), 20, 280 + 41 * i,
                                       actions[i]);
        button->SetParent(S.MainMenu);
    }
    // Shows the protocol version followed by the server host, for example "0.036.001 - " plus the
    // host name.
    S.VersionLabel = new Tarn_TextLabel(25, 450, 0,
                                        VersionText(Protocol::kVersionMajor, Protocol::kVersionMinor,
                                                    Protocol::kVersionPatch) + " - " + ServerHost,
                                        kColourWhite, 160);
    S.VersionLabel->SetParent(S.MainMenu);
    // The menu starts visible, unlike every other container.
    S.MainMenu->Visible = 1;
}

void BuildLoginScreens() {
    // Credits.
    S.Credits = Container();
    // Each credits line is a white label parented to Credits. Font 5 is used for the title, 4 for
    // headings and 0 for body text.
    auto text = [](double x, double y, int font, const std::string& t) {
        (new Tarn_TextLabel(x, y, font, t, kColourWhite, 0))->SetParent(S.Credits);
    };
    text(350, 50, 5, "Tarnel");
    const char* sections[][2] = {{"Programmers", "The Tarnel client team"},
                                 {"Artwork", "Generated by the Tarnel asset tools"},
                                 {"Music", "The Tarnel sound tools"},
                                 {"Original Staff", "Everyone who keeps the world running"}};
    // Sections are 50 pixels apart; each body line sits 20 pixels under its heading and 10 pixels
    // to the right.
    for (int i = 0; i < 4; ++i) {
        text(350, 110 + 50 * i, 4, sections[i][0]);
        text(360, 130 + 50 * i, 0, sections[i][1]);
    }

    // Keyboard-pad login.
    S.PadLoginWindow = new Tarn_Window(ui::RegistryPicture(1, 45), 250, 280);
    // Both Enter in the account edit and the OK button go to PadNextPressed.
    S.PadLoginWindow->Visible = 0;
    S.LoginAccountEdit = Edit(380, 348, 160, kLetters, S.PadLoginWindow);
    S.LoginAccountEdit->OnEnter = [](Tarn_Edit*) { PadNextPressed(); };
    MakeOkButton(355, 390, [](Tarn_Button*) { PadNextPressed(); })->SetParent(S.PadLoginWindow);
    MakeCancelButton(450, 390, [](Tarn_Button*) { CancelLoginPressed(); })->SetParent(S.PadLoginWindow);

    // Rows 58 to 87 of picture (1, 16) give the login strip, and rows 145 to 174 give the back
    // strip. The same picture provides the standard login strip (rows 0 to 29) and the delete
    // strip (rows 87 to 116).
    S.PasswordWindow = new Tarn_Password_Window(ui::RegistryPicture(1, 46), 250, 180);
    S.PasswordWindow->Visible = 0;
    StripButton(1, 16, 58, 87, 355, 390, S.PasswordWindow, [](Tarn_Button*) { PadLoginPressed(); });
    StripButton(1, 16, 145, 174, 450, 390, S.PasswordWindow, [](Tarn_Button*) { PadBackPressed(); });

    // Standard login.
    S.StdLoginWindow = new Tarn_Window(ui::RegistryPicture(1, 3), 250, 280);
    S.StdLoginWindow->Visible = 0;
    S.StdLoginAccountEdit = Edit(390, 315, 140, kLetters, S.StdLoginWindow);
    S.StdLoginPasswordEdit = Edit(390, 350, 140, kLetters | kFilterDigits, S.StdLoginWindow);
    // Enter in the password edit logs in; the account edit has no Enter action.
    S.StdLoginPasswordEdit->PasswordMode = true;
    S.StdLoginPasswordEdit->OnEnter = [](Tarn_Edit*) { StdLoginPressed(); };
    StripButton(1, 16, 0, 29, 355, 390, S.StdLoginWindow, [](Tarn_Button*) { StdLoginPressed(); });
    MakeCancelButton(450, 390, [](Tarn_Button*) { CancelLoginPressed(); })->SetParent(S.StdLoginWindow);

    // Account form.
    S.AccountForm = Container();
    // One filter per field, in the order account, password, password again, full name, location,
    // e-mail. AccountFormProblem takes its arguments in the same order.
    const uint8_t filters[6] = {kLetters,
                                kFilterDigits | kFilterLower,
                                kFilterDigits | kFilterLower,
                                kLetters | kFilterSpace,
                                kLetters | kFilterSpace,
                                kLetters | kFilterDigits | kFilterSymbols};
    const int lengths[6] = {15, 15, 15, 30, 15, 30};
    for (int k = 0; k < 6; ++k) {
        // An extra 50-pixel gap separates the first three fields from the last three: k = 0 to 5
        // gives y = 50, 100, 150, 250, 300 and 350.
        const int y = 50 + 50 * k + 50 * (k / 3);
        auto* caption = new Tarn_Label(nullptr, 360, y);
        // Caption k is the 15-pixel band of picture (1, 13) starting at row 15k. If the cut fails,
        // the caption stays empty.
        if (TSpriteBitmap* cut = ui::CutPicture(1, 13, 0, 15 * k, 120, 15 * k + 15)) {
            caption->Sprite->SetBitmap(cut, false);
            caption->AdoptBitmap(cut);
        }
        caption->SetParent(S.AccountForm);
        Tarn_Edit* edit = Edit(360, y + 18, 240, filters[k], S.AccountForm);
        edit->MaxLength = lengths[k];
        // Only the two password fields hide their text.
        edit->PasswordMode = k == 1 || k == 2;
        S.AccountEdits[static_cast<size_t>(k)] = edit;
    }
    // The create and cancel strips come from rows 0 to 40 and 40 to 80 of picture (1, 15), normal
    // on the left half and hover on the right half.
    MakeCutButton(1, 15, {0, 0, 120, 40}, {120, 0, 240, 40}, 360, 415, [](Tarn_Button*) { AccountCreatePressed(); })
        ->SetParent(S.AccountForm);
    MakeCutButton(1, 15, {0, 40, 120, 80}, {120, 40, 240, 80}, 480, 415, [](Tarn_Button*) { AccountCancelPressed(); })
        ->SetParent(S.AccountForm);

    // Character screen.
    S.CharacterScreen = new Tarn_CharacterScreen();
    // Reuses the create strip at x 330; the password button below uses rows 120 to 160 of the same
    // picture.
    MakeCutButton(1, 15, {0, 0, 120, 40}, {120, 0, 240, 40}, 330, 415, [](Tarn_Button*) { CharacterCreatePressed(); })
        ->SetParent(S.CharacterScreen);
    MakeCutButton(1, 15, {0, 120, 120, 160}, {120, 120, 240, 160}, 450, 415,
                  [](Tarn_Button*) { PasswordButtonPressed(); })
        ->SetParent(S.CharacterScreen);
    MakeCutButton(1, 23, {2, 11, 34, 32}, {2, 64, 34, 85}, 591, 11, [](Tarn_Button*) { CharacterBackPressed(); })
        ->SetParent(S.CharacterScreen);
    // The three slots are 124 pixels apart, at y 40, 164 and 288. Tag carries the slot index into
    // the shared login and delete lambdas.
    for (int i = 0; i < 3; ++i) {
        TCharacterSlot& slot = S.Slots[static_cast<size_t>(i)];
        const double x = 330, y = 40 + 124 * i;
        slot.Picture = Picture(1, 12, x, y, S.CharacterScreen);
        slot.Picture->Sprite->Opaque = 1;
        slot.Picture->SetLayer(kPictureLayer);
        slot.NameLabel = new Tarn_TextLabel(x + 206, y + 30, 0, "", kColourWhite, 60);
        slot.NameLabel->SetParent(S.CharacterScreen);
        slot.LevelLabel = new Tarn_TextLabel(x + 30, y + 100, 0, "", kColourWhite, 60);
        slot.LevelLabel->SetParent(S.CharacterScreen);
        slot.LoginButton = StripButton(1, 16, 58, 87, x + 160, y + 55, S.CharacterScreen,
                                       [](Tarn_Button* b) { SlotLoginPressed(static_cast<int>(b->Tag)); });
        slot.LoginButton->Tag = i;
        slot.DeleteButton = StripButton(1, 16, 87, 116, x + 160, y + 84, S.CharacterScreen,
                                        [](Tarn_Button* b) { SlotDeletePressed(static_cast<int>(b->Tag)); });
        slot.DeleteButton->Tag = i;
        slot.Figure = new Tarn_PlayerLabel(x + 45, y + 71, nullptr);
        slot.Figure->SetParent(S.CharacterScreen);
        // Name, level and figure stay hidden until FillCharacterSlots fills the slot.
        slot.NameLabel->Visible = slot.LevelLabel->Visible = slot.Figure->Visible = 0;
    }

    // Character creation window.
    const int cw = PictureWidth(1, 19), ch = PictureHeight(1, 19);
    // Centres the window using integer division; a 300-pixel-wide picture gives wx = (640 - 300) /
    // 2 = 170.
    const double wx = (640 - cw) / 2, wy = (480 - ch) / 2;
    S.CreationWindow = new Tarn_Window(ui::RegistryPicture(1, 19), wx, wy);
    S.CreationWindow->Visible = 0;
    // Drawn just below the dialog layer, so notices shown over it stay on top.
    S.CreationWindow->SetLayer(kDialogLayer - 1);
    S.CreationNameEdit = Edit(wx + 82, wy + 56, 135, kFilterLower | kFilterCapitalise, S.CreationWindow);
    S.CreationNameEdit->NoBox = true;
    S.CreationNameEdit->TextColour = kColourWhite;
    S.CreationNameEdit->MaxLength = 13;
    // The icons are 23 by 19 cells in picture (1, 21). Hair colours fill row 0, hair styles row
    // 19, and the two gender icons start row 38, with the skins following them from x 46.
    Icons.Gender = {IconCut(0, 38, 23, 57), IconCut(23, 38, 46, 57)};
    for (int v = 0; v < 20; ++v) Icons.HairStyle[static_cast<size_t>(v)] = IconCut(23 * v, 19, 23 * v + 23, 38);
    for (int v = 0; v < 10; ++v) Icons.HairColour[static_cast<size_t>(v)] = IconCut(23 * v, 0, 23 * v + 23, 19);
    for (int v = 0; v < 6; ++v) Icons.Skin[static_cast<size_t>(v)] = IconCut(46 + 23 * v, 38, 69 + 23 * v, 57);
    // The four choice rows are 27 pixels apart; each arrow's Tag carries its row to
    // CreationArrowPressed.
    for (int r = 0; r < 4; ++r) {
        const double ry = wy + 84 + 27 * r;
        auto* icon = new Tarn_Label(nullptr, wx + 170, ry);
        icon->SetParent(S.CreationWindow);
        S.ChoiceIcons[static_cast<size_t>(r)] = icon;
        Tarn_Button* arrow = MakeCutButton(1, 21, {205, 38, 226, 57}, {184, 38, 205, 57}, wx + 195, ry,
                                           [](Tarn_Button* b) { CreationArrowPressed(static_cast<int>(b->Tag)); });
        arrow->Tag = r;
        arrow->SetParent(S.CreationWindow);
    }
    MakeOkButton(wx + 157, wy + 195, [](Tarn_Button*) { CreationOkPressed(); })->SetParent(S.CreationWindow);
    MakeCancelButton(wx + 250, wy + 195, [](Tarn_Button*) { CreationCancelPressed(); })->SetParent(S.CreationWindow);
    // The preview points at VPlayerInformation, so changes to the appearance show without
    // rebuilding it.
    S.Preview = new Tarn_PlayerLabel(wx + 253, wy + 127, &S.VPlayerInformation);
    S.Preview->SetParent(S.CreationWindow);
    // Fills the choice icons from the default appearance the record starts with.
    ShowCreationChoices();
}

void DestroyLoginScreens() {
    // The change-password window is deleted on its own and is not among the roots below.
    delete OpenPasswordWindow;
    OpenPasswordWindow = nullptr;
    const Tarn_Control* roots[] = {S.TitlePicture,   S.CornerLogo,     S.SidePicture,    S.MainMenu,
                                   S.Credits,        S.PadLoginWindow, S.PasswordWindow, S.StdLoginWindow,
                                   S.AccountForm,    S.CharacterScreen, S.CreationWindow};
    // In creation order: a control that deletes its own parts (the password pad its cells) goes
    // before them, and a part it took along is skipped.
    std::vector<Tarn_Control*> doomed;
    // Version label, slots, edits and buttons need no entries of their own; they are collected as
    // descendants of the roots.
    for (int i = 0; i < ControlList.Count(); ++i) {
        Tarn_Control* c = ControlList.Items(i);
        for (const Tarn_Control* root : roots)
            if (root && (c == root || c->IsDescendantOf(root))) {
                doomed.push_back(c);
                break;
            }
    }
    for (Tarn_Control* c : doomed)
        if (ControlList.IndexOf(c) >= 0) delete c;
    // Resetting the record and the icon cuts leaves no pointers to deleted controls, and a later
    // build starts fresh.
    S = TLoginScreens{};
    Icons = TIconCuts{};
}

// ---- Showing ------------------------------------------------------------------------------------------

bool CharacterScreenShown() { return S.CharacterScreen && S.CharacterScreen->Visible; }

// Leaves the game first if it is active. It hides every screen and login window, and releases the
// modal grab only when the creation window holds it. It then shows the logo, menu and title
// picture, and hides the side picture and information bar.
void ShowTitleScreen() {
    if (GameScreenActive()) LeaveGame();
    PendingAction = kPendingNone;
    for (Tarn_Control* c : std::initializer_list<Tarn_Control*>{S.Credits, S.PadLoginWindow, S.StdLoginWindow,
                                                                 S.PasswordWindow, S.CreationWindow, S.AccountForm,
                                                                 S.CharacterScreen})
        SetVisible(c, false);
    if (ModalControl == S.CreationWindow) ModalControl = nullptr;
    SetVisible(S.CornerLogo, true);
    SetVisible(S.MainMenu, true);
    SetVisible(S.TitlePicture, true);
    SetVisible(S.SidePicture, false);
    SetVisible(InformationBar, false);
    RequestRedraw();
}

void ShowLoginWindow() {
    ShowTitleScreen();
    // A nonzero SoftPad selects the pad flow (account name, then the password pad); otherwise the
    // two-edit window is used. Either way, the fields are cleared and the account edit gets the
    // focus.
    if (SoftPad != 0) {
        SetVisible(S.PadLoginWindow, true);
        S.LoginAccountEdit->Text.clear();
        S.LoginAccountEdit->SetFocus();
    } else {
        SetVisible(S.StdLoginWindow, true);
        S.StdLoginAccountEdit->Text.clear();
        S.StdLoginPasswordEdit->Text.clear();
        S.StdLoginAccountEdit->SetFocus();
    }
}

void ShowAccountForm() {
    ShowTitleScreen();
    // Clears all six fields, so a reopened form starts empty.
    for (Tarn_Edit* edit : S.AccountEdits) edit->Text.clear();
    SetVisible(S.AccountForm, true);
    SetVisible(S.CornerLogo, false);
    S.AccountEdits[0]->SetFocus();
    SetVisible(S.MainMenu, false);
    ShowHourlySidePicture();
}

void ShowCharacterScreen() {
    ShowTitleScreen();
    SetVisible(S.CornerLogo, false);
    SetVisible(S.MainMenu, false);
    ShowHourlySidePicture();
    SetVisible(S.CharacterScreen, true);
}

// Unlike ShowTitleScreen, also hides the title picture, logo, menu and side picture, and clears
// the screen surface.
void HideForGame() {
    for (Tarn_Control* c : std::initializer_list<Tarn_Control*>{
             S.Credits, S.PadLoginWindow, S.StdLoginWindow, S.PasswordWindow, S.CreationWindow, S.AccountForm,
             S.CharacterScreen, S.CornerLogo, S.MainMenu, S.SidePicture, S.TitlePicture})
        SetVisible(c, false);
    if (ModalControl == S.CreationWindow) ModalControl = nullptr;
    if (Screen) Screen->Clear();
    RequestRedraw();
}

void CloseConnectionQuietly() {
    // Does nothing when there is no connection object.
    if (ServerConnection) ServerConnection->Disconnect(false);
}

// ---- Main menu ------------------------------------------------------------------------------------

namespace {
// True only when a connection object exists and is not connected; with no object, the menu's
// connect buttons do nothing.
bool Idle() { return ServerConnection && !ServerConnection->HasConnection(); }
}  // namespace

// While idle, starts a connection and records the create-account action only if Connect succeeds.
// While connected with the pad login window shown, switches straight to the account form. In any
// other state, nothing happens.
void CreateAccountPressed() {
    if (Idle()) {
        if (ServerConnection->Connect(ServerHost)) PendingAction = kPendingCreateAccount;
    } else if (S.PadLoginWindow && S.PadLoginWindow->Visible) {
        HideLoginWindows();
        ShowAccountForm();
    }
}

void PlayPressed() {
    if (Idle() && ServerConnection->Connect(ServerHost)) PendingAction = kPendingLogin;
}

// Drops any connection, then keeps the title and menu but hides the logo so the credits text has
// room.
void CreditsPressed() {
    CloseConnectionQuietly();
    HideLoginWindows();
    ShowTitleScreen();
    SetVisible(S.CornerLogo, false);
    SetVisible(S.Credits, true);
}

void ExitPressed() {
    // Set before the connection is closed and the host is told to terminate.
    QuitRequested = true;
    CloseConnectionQuietly();
    Platform::Host().Terminate();
}

// ---- Login windows ---------------------------------------------------------------------------------

void PadNextPressed() {
    const std::string account = S.LoginAccountEdit->Text;
    // An empty name only shows a notice. Otherwise ShowTitleScreen hides the pad window, and the
    // name is remembered and shown as the caption of a cleared password pad.
    if (account.empty()) {
        ShowNotice("Enter your account name.", "Account");
        return;
    }
    ShowTitleScreen();
    S.PadAccount = account;
    SetVisible(S.PasswordWindow, true);
    S.PasswordWindow->SetFocus();
    S.PasswordWindow->Password.clear();
    S.PasswordWindow->Caption = account;
}

void PadBackPressed() {
    // ShowLoginWindow clears the account edit, so the remembered name is written back after it.
    const std::string account = S.PadAccount;
    ShowLoginWindow();
    S.LoginAccountEdit->Text = account;
}

void PadLoginPressed() {
    const std::string& password = S.PasswordWindow->Password;
    // Fewer than 4 characters gets a notice. An empty or over-long account, or a password over 15
    // characters, returns without any message.
    if (password.size() < 4) {
        ShowNotice("Use the arrow keys and Enter to enter\nyour password.", "Password");
        return;
    }
    if (S.PadAccount.empty() || S.PadAccount.size() > 15 || password.size() > 15) return;
    SendLogin(S.PadAccount, password);
}

void StdLoginPressed() {
    const std::string& account = S.StdLoginAccountEdit->Text;
    const std::string& password = S.StdLoginPasswordEdit->Text;
    // Requires at least 4 password characters and a non-empty account; there is no upper length
    // check here.
    if (password.size() < 4 || account.empty()) {
        ShowNotice("Please enter your account name\nand password.", "Account info");
        return;
    }
    SendLogin(account, password);
}

void CancelLoginPressed() {
    CloseConnectionQuietly();
    HideLoginWindows();
}

// ---- Account form -------------------------------------------------------------------------------------

std::string AccountFormProblem(const std::string& account, const std::string& password, const std::string& again,
                               const std::string& fullName, const std::string& location, const std::string& email) {
    // Each check overwrites the previous result, so the last failing one wins. An empty e-mail
    // fails both the shape check and the empty-field check, and "Please fill out all fields." is
    // reported.
    std::string problem;
    if (account.size() < 3 || account.size() > 15) problem = "Your account name must be\nbetween 3 and 15 characters long.";
    if (password.size() < 4 || password.size() > 15) problem = "Your password must be\nbetween 4 and 15 characters long.";
    if (password != again) problem = "The passwords do not match.";
    if (fullName.size() > 30) problem = "Your real name can't be longer than 30 characters.";
    if (location.size() > 15) problem = "Your location can't be longer than 15 characters.";
    if (email.size() > 30) problem = "Your e-mail address can't be longer than 30 characters.";
    if (email.find('@') == std::string::npos || email.find('.') == std::string::npos || email.size() <= 5)
        problem = "Your e-mail address doesn't seem\nto be valid.";
    for (const std::string* field : {&account, &password, &again, &fullName, &location, &email})
        if (field->empty()) problem = "Please fill out all fields.";
    return problem;
}

void AccountCreatePressed() {
    const auto& e = S.AccountEdits;
    const std::string problem = AccountFormProblem(e[0]->Text, e[1]->Text, e[2]->Text, e[3]->Text, e[4]->Text, e[5]->Text);
    if (!problem.empty()) {
        ShowNotice(problem, "Invalid data");
        return;
    }
    // The repeated password (field 2) is only compared and is not sent.
    SendCreateAccount({e[0]->Text, e[1]->Text, e[3]->Text, e[4]->Text, e[5]->Text});
}

void AccountCancelPressed() {
    CloseConnectionQuietly();
    ShowTitleScreen();
}

// ---- Character screen -----------------------------------------------------------------------------

void FillCharacterSlots(const Protocol::CharacterList& list) {
    // A list of 5 gives 3. Every slot is cleared and disarmed first, so a shorter list hides stale
    // entries and cancels a pending delete.
    CharacterCount = static_cast<int>(std::min<size_t>(list.Characters.size(), S.Slots.size()));
    for (size_t i = 0; i < S.Slots.size(); ++i) {
        TCharacterSlot& slot = S.Slots[i];
        slot.Filled = false;
        slot.DeleteArmed = false;
        slot.Figure->Appearance = nullptr;
        slot.NameLabel->Visible = slot.LevelLabel->Visible = slot.Figure->Visible = 0;
        if (i >= list.Characters.size()) continue;
        const Protocol::CharacterEntry& entry = list.Characters[i];
        slot.Filled = true;
        slot.NameLabel->Text = entry.Name;
        // Centres the name on x 536; a name 40 pixels wide starts at 516.
        slot.NameLabel->Sprite->X = 330 + 206 - Fonts.TextWidth(0, entry.Name) / 2;
        slot.LevelLabel->Text = std::to_string(entry.Level);
        slot.Appearance = AppearanceOf(entry.Look, entry.Worn);
        // The figure points at the slot's own Appearance, which lives in LoginScreens and stays
        // valid until the record is reset.
        slot.Figure->Appearance = &slot.Appearance;
        slot.NameLabel->Visible = slot.LevelLabel->Visible = slot.Figure->Visible = 1;
    }
    RequestRedraw();
}

void CharacterCreatePressed() {
    // More than 2 means all three slots are already taken.
    if (CharacterCount > 2) {
        ShowNotice("You can't have more than 3 characters.", "Character limit reached");
        return;
    }
    // Each opening starts from the default appearance with Gender 1 (sent as female) and face 0,
    // and an empty name. The window holds the modal grab until it is cancelled.
    S.VPlayerInformation = TCharacterAppearance{};
    S.VPlayerInformation.Gender = 1;
    S.VPlayerInformation.Face = 0;
    S.CreationNameEdit->Text.clear();
    ShowCreationChoices();
    SetVisible(S.CreationWindow, true);
    ModalControl = S.CreationWindow;
    S.CreationNameEdit->SetFocus();
}

void CharacterBackPressed() {
    CloseConnectionQuietly();
    ShowTitleScreen();
}

void PasswordButtonPressed() {
    // Replaces any window already open, so at most one exists at a time.
    delete OpenPasswordWindow;
    OpenPasswordWindow = new Tarn_ChangePasswordWindow();
}

void SlotLoginPressed(int slot) {
    // Bounds the slot by CharacterCount, so empty slots and number-pad keys beyond the list do
    // nothing.
    if (slot < 0 || slot >= CharacterCount) return;
    SendSelectCharacter(slot);
}

void SlotDeletePressed(int slot) {
    if (slot < 0 || slot >= static_cast<int>(S.Slots.size())) return;
    TCharacterSlot& s = S.Slots[static_cast<size_t>(slot)];
    if (!s.Filled) return;
    // Deletion takes two presses. The first arms the slot and shows a notice; the second disarms
    // it and sends the name shown on its label. Refilling the slots disarms them all.
    if (!s.DeleteArmed) {
        s.DeleteArmed = true;
        ShowNotice("Character '" + s.NameLabel->Text + "' will be deleted.\nDelete again to confirm.",
                   "Confirm deletion");
        return;
    }
    s.DeleteArmed = false;
    SendDeleteCharacter(s.NameLabel->Text, slot);
}

// ---- Character creation ---------------------------------------------------------------------------

void CreationArrowPressed(int row) {
    TCharacterAppearance& v = S.VPlayerInformation;
    // Each row steps forward and wraps to 0 after its last value; for example, hair colour at
    // kHairColours - 1 becomes 0. An unknown row returns without redrawing.
    switch (row) {
        case 0: v.Gender = v.Gender == 1 ? 0 : 1; break;
        case 1: v.HairStyle = (v.HairStyle + 1) % Protocol::Look::kHairStyles; break;
        case 2: v.HairColour = (v.HairColour + 1) % Protocol::Look::kHairColours; break;
        case 3: v.Skin = (v.Skin + 1) % Protocol::Look::kSkins; break;
        default: return;
    }
    ShowCreationChoices();
}

void CreationOkPressed() {
    const std::string& name = S.CreationNameEdit->Text;
    // Names of 3 characters or fewer are refused; the edit itself caps names at 13. The window
    // stays open after sending.
    if (name.size() <= 3) {
        ShowNotice("The name must be at least 4 characters\nlong.", "Name too short");
        return;
    }
    const TCharacterAppearance& v = S.VPlayerInformation;
    Protocol::Client::CreateCharacter request;
    request.Name = name;
    request.Female = v.Gender == 1;
    request.Skin = static_cast<uint8_t>(v.Skin);
    request.HairStyle = static_cast<uint8_t>(v.HairStyle);
    request.HairColour = static_cast<uint8_t>(v.HairColour);
    SendCreateCharacter(request);
}

void CreationCancelPressed() {
    SetVisible(S.CreationWindow, false);
    if (ModalControl == S.CreationWindow) ModalControl = nullptr;
}

void CloseCreationWindow() { CreationCancelPressed(); }

// ---- Change password ----------------------------------------------------------------------------------

void PasswordChangeConfirmPressed() {
    if (!OpenPasswordWindow) return;
    auto& e = OpenPasswordWindow->Edits;
    // Accepts lengths from lo to 15. Only the first failing check is reported: account 3 to 15,
    // current password 4 to 15, new password 4 to 15.
    const auto outside = [](const std::string& t, size_t lo) { return t.size() < lo || t.size() > 15; };
    if (outside(e[0]->Text, 3)) {
        ShowNotice("You need to enter your account name.", "Account name");
    } else if (outside(e[1]->Text, 4)) {
        ShowNotice("You need to enter your current password.", "Password");
    } else if (outside(e[2]->Text, 4)) {
        ShowNotice("Your new password must be between\n4 and 15 characters long.", "Password too short");
    } else if (e[2]->Text != e[3]->Text) {
        // On a mismatch, both new-password fields are cleared and the first one is refocused, so
        // the player retypes both.
        e[2]->Text.clear();
        e[3]->Text.clear();
        e[2]->SetFocus();
        ShowNotice("The passwords do not match.", "Different passwords");
    } else {
        SendChangePassword({e[0]->Text, e[1]->Text, e[2]->Text});
    }
}

void PasswordChangeCancelPressed() { ClosePasswordWindow(); }

void ClosePasswordWindow() {
    delete OpenPasswordWindow;
    OpenPasswordWindow = nullptr;
}

bool PasswordWindowOpen() { return OpenPasswordWindow != nullptr; }

std::array<Tarn_Edit*, 4> PasswordWindowEdits() {
    // Returns a copy of the window's edit pointers, or four nulls when no window is open.
    return OpenPasswordWindow ? OpenPasswordWindow->Edits : std::array<Tarn_Edit*, 4>{};
}
