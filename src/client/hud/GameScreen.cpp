/*
 * Builds the in-game interface once, as a hidden tree under a blank root label, then shows, hides
 * and tears it down as the player enters and leaves the game. BuildGameScreen creates the controls
 * in a fixed order: frame, panels, clock, chat entry, menu buttons, point bars and top buttons,
 * then each panel's contents. At set steps it runs the registered builder hooks, so feature
 * controls fall into that order. A button either sends a request built without arguments or emits
 * an event that a feature subscribes to. The control pointers live in the shared GameScreen parts,
 * and ShowGameScreen, LeaveGame and the subscriptions null-check them, so they do nothing before
 * the screen is built.
 */
#include "client/hud/GameScreen.h"

#include <cstdlib>
#include <functional>

#include "assets/AssetAddresses.h"
#include "client/chat/ChatArea.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/hud/ItemDrag.h"
#include "client/net/Messages.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Events.h"
#include "client/runtime/LoopState.h"
#include "client/ui/ScreenParts.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_PointBar.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/UiPictures.h"
#include "client/world/GameWorld.h"
#include "library/TSprite.h"
#include "platform/platform.h"
#include "protocol/chat_messages.h"
#include "protocol/game_menu_messages.h"

using namespace screens;

namespace {

constexpr const char* kForumAddress = "https://forum.tarnel.example/";
constexpr const char* kForumEnvironment = "TARNEL_FORUM_URL";

// Colour of the character panel's value labels.
constexpr uint32_t kLightGrey = 14474460;
constexpr int kSpellKeyLayer = 9;
// Bar 2 gets this as both current and maximum, so it always shows full; the PointsChanged
// subscription never updates it.
constexpr int kThirdPoints = 40;

// A click handler that ignores the button and sends a default-constructed M, so one template
// serves every request that needs no arguments.
template <typename M>
TButtonEvent Sends() {
    return [](Tarn_Button*) { SendToServer(M{}); };
}

// The button shows two regions of one picture, normal and hover, at x, y under parent. It is
// returned so callers can keep it or tag it. onClick may be null, as for the drop and junk
// buttons.
Tarn_Button* CutButton(assets::PictureAddress at, TCutRect normal, TCutRect hover, double x, double y,
                       Tarn_Control* parent, TButtonEvent onClick) {
    Tarn_Button* button = MakeCutButton(at, normal, hover, x, y, std::move(onClick));
    button->SetParent(parent);
    return button;
}

// Every panel is a picture at the same spot (kPanelX, kPanelY), a child of the root. They overlap,
// so ShowPanel hides the others before showing one.
Tarn_Label* PanelPicture(assets::PictureAddress at, Tarn_Control* root, bool visible) {
    Tarn_Label* panel = Picture(at, kPanelX, kPanelY, root);
    if (!visible) panel->Hide();
    return panel;
}

Tarn_TextLabel* Text(double x, double y, int font, const std::string& text, uint32_t colour, Tarn_Control* parent) {
    auto* label = new Tarn_TextLabel(x, y, font, text, colour, 0);
    label->SetParent(parent);
    return label;
}

/// The party panel's scroll bar; the party's rows (not built yet) will follow it.
Tarn_ScrollBar* PanelScrollBar(Tarn_Control* panel) {
    auto* bar = new Tarn_ScrollBar(kPanelX + 467, kPanelY + 18, 84, true, 0, 10, false, [](Tarn_ScrollBar*) {});
    bar->SetParent(panel);
    return bar;
}

// ---- The construction steps --------------------------------------------------------------------------

void BuildFrame(Tarn_Control* root) {
    // The side pieces start below the 10-pixel top piece. The right one is aligned to the
    // picture's right edge, and the bottom one goes under the side pieces. If the right piece were
    // 300 high, the bottom would sit at y = 310.
    Picture(assets::kFrameTop, 0, 0, root);
    Picture(assets::kFrameLeft, 0, 10, root);
    Picture(assets::kFrameRight, 640 - PictureWidth(assets::kFrameRight), 10, root);
    Picture(assets::kFrameBottom, 0, 10 + PictureHeight(assets::kFrameRight), root);
}

void BuildPanels(Tarn_Control* root) {
    // Only the inventory starts visible; ShowGameScreen later switches to the news panel.
    GameScreen.InventoryPanel = PanelPicture(assets::kInventoryPanel, root, true);
    GameScreen.ChatPanel = PanelPicture(assets::kChatPanel, root, false);
    GameScreen.CharacterPanel = PanelPicture(assets::kCharacterPanel, root, false);
    GameScreen.SpellPanel = PanelPicture(assets::kSpellPanel, root, false);
    GameScreen.PartyPanel = PanelPicture(assets::kPartyPanel, root, false);
    GameScreen.OnlinePanel = PanelPicture(assets::kOnlinePanel, root, false);
    GameScreen.NewsPanel = PanelPicture(assets::kNewsPanel, root, false);
}

/// Menu button j: what it does.
TButtonEvent MenuAction(int j) {
    // The member pointer is read when clicked, not when the handler is made, so the click always
    // uses GameScreen's current panel. PanelOpened fires only after ShowPanel, so subscribers see
    // the panel already shown.
    auto panel = [](Tarn_Label* TGameScreenParts::*which) {
        return [which](Tarn_Button*) {
            ShowPanel(GameScreen.*which);
            PanelOpened.Emit(GameScreen.*which);
        };
    };
    switch (j) {
        case 0: return panel(&TGameScreenParts::InventoryPanel);
        case 1: return Sends<Protocol::Client::GameMenuRequest74>();
        case 2: return panel(&TGameScreenParts::SpellPanel);
        case 4: return panel(&TGameScreenParts::ChatPanel);
        case 5: return panel(&TGameScreenParts::CharacterPanel);
        case 6: return panel(&TGameScreenParts::OnlinePanel);
        case 7: return panel(&TGameScreenParts::PartyPanel);
        case 8: return Sends<Protocol::Client::GameMenuRequest76>();
        case 10:
            return [](Tarn_Button*) {
                Platform::Host().OpenURL(ForumAddress());
                LeaveFullScreenRequested.Emit();
            };
        default: return [](Tarn_Button*) {};  // 3 and 9 do nothing, but take the click
    }
}

void BuildMenuButtons(Tarn_Control* root) {
    // Buttons 0–5 form a column at x = 62 from y = 330, and 6–10 a column at x = 590 from y = 350,
    // all in 20-pixel steps. Button j's normal image is the sheet's 19-pixel row j, and its hover
    // image is the same row 36 pixels to the right. For j = 7: rows 133–152, placed at (590, 370).
    for (int j = 0; j < 11; ++j) {
        const int top = 19 * j;
        const double x = j < 6 ? 62 : 590, y = j < 6 ? 330 + 20 * j : 230 + 20 * j;
        CutButton(assets::kMenuButtons, {0, top, 36, top + 19}, {36, top, 72, top + 19}, x, y, root, MenuAction(j));
    }
}

void BuildPointBars(Tarn_Control* root) {
    // Four bars side by side on the top row. Each is cut from its own horizontal span of the
    // sheet: filled from rows 14–28, empty from rows 0–14. All four share one popup region. The
    // tables have four entries to match PointBars.
    static constexpr int kX[4] = {101, 210, 321, 430};
    static constexpr int kLeft[4] = {0, 109, 220, 329}, kRight[4] = {110, 219, 330, 439};
    for (size_t i = 0; i < GameScreen.PointBars.size(); ++i) {
        TSpriteBitmap* filled = ui::CutPicture(assets::kPointBars, kLeft[i], 14, kRight[i], 28);
        TSpriteBitmap* empty = ui::CutPicture(assets::kPointBars, kLeft[i], 0, kRight[i], 14);
        TSpriteBitmap* popup = ui::CutPicture(assets::kPointBars, 220, 29, 330, 50);
        auto* bar = new Tarn_PointBar(filled, empty, popup, kX[i], 0);
        // All three cut pictures are handed to the bar with AdoptBitmap.
        for (TSpriteBitmap* picture : {filled, empty, popup}) bar->AdoptBitmap(picture);
        bar->SetParent(root);
        GameScreen.PointBars[i] = bar;
    }
}

void BuildTopButtons(Tarn_Control* root) {
    // Normal and hover regions are identical, so these two buttons do not change on hover.
    CutButton(assets::kPointBars, {331, 29, 353, 43}, {331, 29, 353, 43}, 77, 0, root,
              Sends<Protocol::Client::ExperienceDetailsRequest>());
    CutButton(assets::kPointBars, {353, 29, 375, 43}, {353, 29, 375, 43}, 55, 0, root,
              Sends<Protocol::Client::PetListRequest>());
    // The lists' feature asks with the checksum of its cached copy.
    auto list = [](uint8_t kind) { return [kind](Tarn_Button*) { ListRequested.Emit(kind); }; };
    // Both list buttons only emit ListRequested with their kind; no request is sent from here.
    CutButton(assets::kSharedSheet, {4, 260, 18, 274}, {4, 276, 18, 290}, 596, 312, root,
              list(Protocol::Client::ShowFriendOrIgnoreList::kFriends));
    CutButton(assets::kSharedSheet, {20, 260, 34, 274}, {20, 276, 34, 290}, 612, 312, root,
              list(Protocol::Client::ShowFriendOrIgnoreList::kIgnored));
    CutButton(assets::kMailboxButton, {0, 0, 17, 16}, {0, 16, 17, 32}, 575, 310, root,
              Sends<Protocol::Client::OpenMailbox>());
}

void BuildInventoryPanel(Tarn_Control* panel) {
    // The paperdoll opens with the inventory feature; drop and junk only mark where a dragged item
    // is released.
    CutButton(assets::kSharedSheet, {38, 385, 126, 403}, {126, 385, 214, 403}, 487, 339, panel,
              [](Tarn_Button*) { OwnPaperdollRequested.Emit(); });
    GameScreen.DropButton = CutButton(assets::kSharedSheet, {0, 15, 38, 52}, {0, 52, 38, 89}, 491, 398, panel, nullptr);
    GameScreen.JunkButton =
        CutButton(assets::kSharedSheet, {0, 89, 38, 126}, {0, 126, 38, 163}, 533, 398, panel, nullptr);
    GameScreen.WeightLabel = Text(530, 369, 0, "", kColourWhite, panel);
    // The tracker is given the panel's parent (the root), not the panel. It is made after the drop
    // and junk buttons it checks releases against.
    BuildItemDragTracker(panel->Parent);
    // Feature builders run after the panel's own controls, so their controls come later in
    // creation order.
    RunGameScreenBuilders(TGameScreenStep::InventoryPanel, panel);
}

void BuildCharacterPanel(Tarn_Control* panel) {
    // Eighteen positions for the eighteen CharacterLabels, in columns at x 156, 277, 359 and 505
    // with 18-pixel rows.
    static constexpr int kLabelXY[18][2] = {{156, 337}, {156, 355}, {156, 373}, {156, 391}, {156, 409}, {156, 427},
                                            {277, 337}, {277, 355}, {277, 373}, {277, 391}, {359, 373}, {359, 391},
                                            {359, 409}, {359, 427}, {505, 337}, {505, 355}, {505, 373}, {505, 391}};
    for (size_t i = 0; i < GameScreen.CharacterLabels.size(); ++i)
        GameScreen.CharacterLabels[i] = Text(kLabelXY[i][0], kLabelXY[i][1], 0, "0", kLightGrey, panel);
    for (size_t i = 0; i < GameScreen.RaiseButtons.size(); ++i) {
        // Six raise buttons at x = 208, one per 18-pixel row from y = 337, matching the first
        // label column. Their click handler here is empty.
        Tarn_Button* raise = CutButton(assets::kSharedSheet, {215, 386, 234, 401}, {234, 386, 253, 401}, 208,
                                       337 + 18 * static_cast<int>(i), panel, [](Tarn_Button*) {});
        // Tag holds the button's index 0–5, so one handler can tell the buttons apart.
        raise->Tag = static_cast<intptr_t>(i);
        raise->Tag4 = 1;
        GameScreen.RaiseButtons[i] = raise;
    }
    RunGameScreenBuilders(TGameScreenStep::CharacterPanel, panel);
}

void BuildSpellPanel(Tarn_Control* panel) {
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 8; ++i) {
            // Two rows of eight key-name pictures, each 15 pixels wide, cut every 18 pixels. Row 0
            // starts at 148 on the sheet and row 1 at 292. They are placed every 45 pixels from x
            // = 202, at y 338 or 390. For row 1, i = 3: cut 346–361, placed at (337, 390).
            const int left = (row == 0 ? 148 : 292) + 18 * i;
            TSpriteBitmap* name = ui::CutPicture(assets::kPointBars, left, 51, left + 15, 61);
            auto* label = new Tarn_Label(name, 202 + 45 * i, row == 0 ? 338 : 390);
            label->AdoptBitmap(name);
            label->SetParent(panel);
            label->SetLayer(kSpellKeyLayer);
        }
    RunGameScreenBuilders(TGameScreenStep::SpellPanel, panel);
}

void BuildPartyPanel(Tarn_Control* panel) {
    // The party rows are built first, so they precede the count label and scroll bar in creation
    // order.
    RunGameScreenBuilders(TGameScreenStep::PartyPanel, panel);
    GameScreen.PartyCountLabel = Text(kPanelX + 468, kPanelY + 2, 0, "0", kColourWhite, panel);
    GameScreen.PartyScrollBar = PanelScrollBar(panel);
}

/// Closes the game windows that ask for it when the connection is lost: every received message is
/// offered to every control before its owner (the login flow) sees it.
class Tarn_LostConnectionWatch : public Tarn_BlankLabel {
public:
    // Any other message passes without effect.
    void HandleMessage(ServerMessage& message) override {
        if (message.Type == static_cast<uint8_t>(Protocol::ServerType::LostConnection))
            CloseGameWindowsOnLostConnection();
    }
};

}  // namespace

std::string ForumAddress() {
    const char* address = std::getenv(kForumEnvironment);
    // An unset or empty environment value falls back to the built-in address.
    return address && *address ? address : kForumAddress;
}

void BuildGameScreen() {
    auto* root = new Tarn_BlankLabel();
    // Stays hidden until ShowGameScreen.
    root->Hide();
    GameScreenRoot = root;
    BuildFrame(root);
    BuildPanels(root);
    // Empty until the first ClockTicked.
    GameScreen.Clock = Text(568, 456, 13, "", kColourBlack, root);
    BuildChatEntry(root);
    BuildMenuButtons(root);
    // Exit button hooks run after the menu buttons and before the point bars.
    RunGameScreenBuilders(TGameScreenStep::ExitButton, root);
    BuildPointBars(root);
    BuildTopButtons(root);
    BuildInventoryPanel(GameScreen.InventoryPanel);
    BuildChatPanel(GameScreen.ChatPanel);
    BuildCharacterPanel(GameScreen.CharacterPanel);
    BuildSpellPanel(GameScreen.SpellPanel);
    BuildPartyPanel(GameScreen.PartyPanel);
    RunGameScreenBuilders(TGameScreenStep::OnlinePanel, GameScreen.OnlinePanel);
    RunGameScreenBuilders(TGameScreenStep::NewsPanel, GameScreen.NewsPanel);
    // Hotkey slots come last among the builders; only the lost-connection watch is attached after
    // them.
    RunGameScreenBuilders(TGameScreenStep::Hotkeys, root);
    (new Tarn_LostConnectionWatch())->SetParent(root);
}

void DestroyGameScreen() {
    // The chat area is destroyed before the controls are deleted.
    DestroyChatArea();
    DestroyControls({GameScreenRoot});
    GameScreenRoot = nullptr;
    // Every stored pointer becomes null again, so the bar, clock and panel helpers do nothing
    // until a rebuild.
    GameScreen = {};
}

void ShowGameScreen(const TCharacterState& state) {
    // Does nothing if BuildGameScreen has not run.
    if (!GameScreenRoot) return;
    GameScreenRoot->Show();
    SetPointBar(0, state.HitPoints, state.MaxHitPoints);
    SetPointBar(1, state.SecondPoints, state.MaxSecondPoints);
    SetPointBar(2, kThirdPoints, kThirdPoints);
    // Reads the global CharacterState, not the state argument.
    ShowExperienceBar();
    // Hides whichever panel was open and shows the news.
    ShowPanel(GameScreen.NewsPanel);
    if (ChatArea.Entry) ChatArea.Entry->SetFocus();
    RequestRedraw();
}

void LeaveGame() {
    // Windows and waiting handlers point at the world and the inventory: they go first.
    CloseGameWindows();
    // With the windows gone, the modal pointer is dropped and focus released, so no control keeps
    // the input after leaving.
    ModalControl = nullptr;
    if (FocusedControl) FocusedControl->KillFocus();
    ClearChatArea();
    GameLeft.Emit();
    // Bar popups are turned off so none shows when the bars appear again in the next game.
    for (Tarn_PointBar* bar : GameScreen.PointBars)
        if (bar) bar->PopupShown = false;
    if (GameScreenRoot) GameScreenRoot->Hide();
    RequestRedraw();
}

void RegisterGameScreen() {
    // Both subscriptions check or go through null-checked helpers, so they are harmless before the
    // screen exists.
    ClockTicked.Subscribe([](const std::string& time) {
        if (GameScreen.Clock) GameScreen.Clock->Text = time;
    });
    // The bars follow every change of the player's points.
    PointsChanged.Subscribe([] {
        SetPointBar(0, CharacterState.HitPoints, CharacterState.MaxHitPoints);
        SetPointBar(1, CharacterState.SecondPoints, CharacterState.MaxSecondPoints);
        ShowExperienceBar();
    });
}
