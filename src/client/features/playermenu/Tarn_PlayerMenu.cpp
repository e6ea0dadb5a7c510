/*
 * Builds the menu that opens beside another player's character: a column of picture buttons with a
 * row of three reputation buttons below, plus the yes/no prompt that sends a reputation rating.
 * The constructor deletes any menu already held in PlayerMenu, registers itself there, and places
 * every button from PlaceBeside. The destructor deletes the buttons, releases the kill check and
 * clears the global. Each button click ends in Act or Rate, which copy the name, delete the menu
 * and only then send a request or open the prompt. Update keeps the menu beside the character and
 * deletes it when the character leaves the world or has been away from the opening tile for
 * kFollowMs.
 */
#include "client/features/playermenu/Tarn_PlayerMenu.h"

#include <algorithm>

#include "assets/AssetAddresses.h"
#include "client/chat/ChatArea.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/net/Net.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "client/world/Tarn_Actor.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "platform/platform.h"
#include "protocol/friend_list_messages.h"
#include "protocol/inventory_messages.h"
#include "protocol/party_messages.h"
#include "protocol/trade_messages.h"

namespace playermenu {

// Holds at most one menu: the constructor replaces it and the destructor clears it only while it
// still points at that menu.
Tarn_PlayerMenu* PlayerMenu = nullptr;

namespace {

using assets::kPlayerMenuButtonHeight;
using assets::kPlayerMenuButtonWidth;
using assets::kReputationButtonSize;

/// A button that cannot be used yet: its picture greyed and darkened, and it takes no clicks, so
/// it never pretends to act.
TSpriteBitmap* DimmedCut(assets::PictureAddress at, TCutRect r) {
    // The source picture is read inside the drawing lambda, which captures the pointer and the cut
    // rectangle by value.
    TSpriteBitmap* source = ui::RegistryPicture(at);
    return ui::MakePicture(r.Right - r.Left, r.Bottom - r.Top, [source, r](ui::TPictureCanvas& canvas) {
        // Pure green is filled first so that anything the copy leaves untouched stays transparent.
        canvas.Fill(kColourPureGreen);
        canvas.Copy(source, r.Left, r.Top, r.Right, r.Bottom, 0, 0);
        // With no source picture, pure green is the only colour treated as transparent.
        const uint32_t key = source ? source->KeyColour : kColourPureGreen;
        for (int y = 0; y < canvas.Height(); ++y) {
            for (int x = 0; x < canvas.Width(); ++x) {
                const uint32_t c = canvas.Get(x, y);
                // Pixels in the picture's key colour are written back as pure green, so the dimmed
                // picture has a single transparent colour.
                if (c == key || c == kColourPureGreen) {
                    canvas.Set(x, y, kColourPureGreen);
                    continue;
                }
                // Averages the three channels, halves the average and adds 24, which keeps every
                // grey between 24 and 151. For example, channels 144, 96 and 48 sum to 288: 288 /
                // 3 = 96, then 96 / 2 = 48, then 48 + 24 = 72.
                const uint32_t grey = ((c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF)) / 3 / 2 + 24;
                canvas.Set(x, y, ui::Rgb(grey, grey, grey));
            }
        }
    });
}

// An available button becomes an ordinary cut button with separate normal and hover cuts. An
// unavailable one gets the dimmed normal cut for both states, and its onClick is dropped.
Tarn_Button* MakeButton(assets::PictureAddress at, TCutRect normal, TCutRect hover, bool available, int x, int y,
                        TButtonEvent onClick) {
    if (available) return MakeCutButton(at, normal, hover, x, y, std::move(onClick));
    TSpriteBitmap* dimmed = DimmedCut(at, normal);
    auto* button = new Tarn_Button(dimmed, dimmed, x, y, nullptr);
    // The dimmed picture is made here, so it is handed to the button with AdoptBitmap rather than
    // left with nothing holding it.
    button->AdoptBitmap(dimmed);
    // With Enabled at 0, the button takes no clicks, which is why no callback is passed above.
    button->Enabled = 0;
    return button;
}

}  // namespace

// Only a final lower-case 's' takes a bare apostrophe. "JAMES" becomes "JAMES's", and an empty
// name becomes "'s".
std::string Possessive(const std::string& name) {
    return !name.empty() && name.back() == 's' ? name + "'" : name + "'s";
}

std::string ReputationQuestion(int button, const std::string& name) {
    switch (button) {
        // The default branch answers for kLowerReputation and for any other number, and so does
        // each switch below.
        case kRaiseReputation: return "Are you sure that you want to\nincrease " + Possessive(name) + " reputation?";
        case kNeutralReputation: return "Are you sure that you want to give\n" + name + " a neutral reputation rating?";
        default: return "Are you sure that you want to\ndecrease " + Possessive(name) + " reputation?";
    }
}

std::string ReputationCaption(int button) {
    switch (button) {
        case kRaiseReputation: return "Raise Reputation";
        case kNeutralReputation: return "Neutral Reputation";
        default: return "Lower Reputation";
    }
}

Protocol::Client::ReputationRating RatingOf(int button) {
    switch (button) {
        case kRaiseReputation: return Protocol::Client::ReputationRating::Raise;
        case kNeutralReputation: return Protocol::Client::ReputationRating::Neutral;
        default: return Protocol::Client::ReputationRating::Lower;
    }
}

void AskReputation(int button, const std::string& name) {
    // The callback captures the name and rating by value, because the menu that asked is already
    // deleted when the prompt answers.
    auto* prompt = new Tarn_PromptWindow(ReputationQuestion(button, name), ReputationCaption(button),
                                         [name, rating = RatingOf(button)](Tarn_PromptWindow*, bool yes) {
                                             if (yes)
                                                 SendToServer(Protocol::Client::ReputationAdjustment{name, rating});
                                         });
    TGameWindowKind kind;
    // The prompt holds input, blocks tab and map drops, and closes when the connection is lost.
    kind.HoldsInput = kind.BlocksTab = kind.BlocksMapDrop = kind.ClosesOnLostConnection = true;
    JoinGameWindows(prompt, std::move(kind));
}

// Of the menu's actions 0 to 7, only kUnused is refused; any number outside that range is also
// refused.
bool Tarn_PlayerMenu::Available(int action) {
    return action == kShowPaperdoll || action == kAskToJoinParty || action == kInviteToParty ||
           action == kRequestTrade || action == kWhisper || action == kAddFriend || action == kIgnore;
}

int Tarn_PlayerMenu::MenuWidth() { return kPlayerMenuButtonWidth; }

int Tarn_PlayerMenu::MenuHeight() {
    // The buttons are stacked at full height, followed by the gap and then one reputation button's
    // height for the row.
    return assets::kPlayerMenuButtons * kPlayerMenuButtonHeight + kGap + kReputationButtonSize;
}

// The menu tries the right of the picture first. For a picture at x 100 that is 40 wide, left =
// 100 + 40 + 4 = 144.
std::pair<int, int> Tarn_PlayerMenu::PlaceBeside(int x, int y, int width, int height) {
    int left = x + width + kGap;
    // When the right side would overflow the view, the menu moves to the left of the picture,
    // again kGap away.
    if (left + MenuWidth() > Tarn_Window::kViewWidth) left = x - kGap - MenuWidth();
    // The clamp keeps the menu inside the view even when neither side has room.
    left = std::clamp(left, 0, Tarn_Window::kViewWidth - MenuWidth());
    // The buttons start level with the character's head, and stay above the view's lower edge.
    const int top = std::clamp(y + height / 2 - MenuHeight() / 2, 0, Tarn_Window::kViewHeight - MenuHeight());
    return {left, top};
}

Tarn_PlayerMenu::Tarn_PlayerMenu(Tarn_PC* character)
    : Name(character->Name), Character(character), CharacterCheck(character->Reference()), OpenedAt(character->Pos) {
    // The old menu's destructor leaves the global alone once it no longer points at that menu, so
    // this assignment is what registers the new one.
    if (PlayerMenu) delete PlayerMenu;
    PlayerMenu = this;
    const TFigureRect& r = character->SpriteRect;
    const auto [left, top] = PlaceBeside(r.X, r.Y, r.Width, r.Height);
    Sprite->X = left;
    Sprite->Y = top;
    Sprite->Width = static_cast<int16_t>(MenuWidth());
    Sprite->Height = static_cast<int16_t>(MenuHeight());
    SetLayer(kLayer);
    // Button i is cut from row i of the menu picture: the normal state from the left column and
    // the hover state from the column one button width to the right.
    for (int i = 0; i < assets::kPlayerMenuButtons; ++i) {
        const int y0 = i * kPlayerMenuButtonHeight, y1 = y0 + kPlayerMenuButtonHeight;
        Tarn_Button* button = MakeButton(assets::kPlayerMenu, {0, y0, kPlayerMenuButtonWidth, y1},
                                         {kPlayerMenuButtonWidth, y0, 2 * kPlayerMenuButtonWidth, y1}, Available(i),
                                         left, top + y0, [this, i](Tarn_Button*) { Act(i); });
        button->SetParent(this);
        Buttons[static_cast<size_t>(i)] = button;
    }
    // Raise, neutral, lower: centred under the buttons.
    const int rowWidth = 3 * kReputationButtonSize + 2 * kReputationSpacing;
    // Halving the spare width centres the row under the buttons. A negative value would only occur
    // if the row were wider than the menu.
    const int rowLeft = left + (MenuWidth() - rowWidth) / 2;
    const int rowTop = top + assets::kPlayerMenuButtons * kPlayerMenuButtonHeight + kGap;
    for (int i = 0; i < 3; ++i) {
        const int x0 = i * kReputationButtonSize, x1 = x0 + kReputationButtonSize;
        // The reputation picture holds the normal states in its first row and the hover states in
        // its second. All three buttons are always usable.
        Tarn_Button* button = MakeButton(assets::kReputationButtons, {x0, 0, x1, kReputationButtonSize},
                                         {x0, kReputationButtonSize, x1, 2 * kReputationButtonSize}, true,
                                         rowLeft + i * (kReputationButtonSize + kReputationSpacing), rowTop,
                                         [this, i](Tarn_Button*) { Rate(i); });
        button->SetParent(this);
        ReputationButtons[static_cast<size_t>(i)] = button;
    }
    RequestRedraw();
}

Tarn_PlayerMenu::~Tarn_PlayerMenu() {
    // The menu clears the global only when it is still the registered menu, so deleting an old
    // menu cannot clear its replacement.
    if (PlayerMenu == this) PlayerMenu = nullptr;
    for (Tarn_Button* button : Buttons) delete button;
    for (Tarn_Button* button : ReputationButtons) delete button;
    // Releases the kill check taken in the constructor with Reference().
    ReleaseKillCheck(CharacterCheck);
    RequestRedraw();
}

void Tarn_PlayerMenu::Act(int action) {
    // The name is copied because the menu's Name is destroyed by the delete below. Nothing after
    // the delete touches a member.
    const std::string name = Name;
    // Every action closes the menu; the whisper's focus goes to the entry line afterwards.
    delete this;
    switch (action) {
        case kShowPaperdoll: SendToServer(Protocol::Client::ShowPaperdoll{name}); break;
        case kAskToJoinParty:
            SendToServer(Protocol::Client::PartyRequest{Protocol::PartyRequestKind::Join, name});
            break;
        case kInviteToParty:
            SendToServer(Protocol::Client::PartyRequest{Protocol::PartyRequestKind::Invite, name});
            break;
        case kRequestTrade:
            SendToServer(Protocol::Client::TradeRequest{Protocol::Client::TradeRequestMode::Ask, name});
            break;
        // Friend and ignore go out as a signal carrying the list's id, and other code picks that
        // signal up.
        case kAddFriend: ListAddRequested.Emit(Protocol::kFriendList, name); break;
        case kIgnore: ListAddRequested.Emit(Protocol::kIgnoreList, name); break;
        case kWhisper:
            // The entry line is prefilled with "!" followed by the name and a space, ready for the
            // whispered text.
            ChatEntryPrefill("!" + name + " ");
            if (ChatArea.Entry) ChatArea.Entry->SetFocus();
            break;
        default: break;
    }
}

// Rate works like Act: it copies the name, deletes the menu, and then opens the prompt with the
// copy.
void Tarn_PlayerMenu::Rate(int button) {
    const std::string name = Name;
    // The prompt takes over from the menu, as every other action closes it.
    delete this;
    AskReputation(button, name);
}

void Tarn_PlayerMenu::Follow() {
    const TFigureRect& r = Character->SpriteRect;
    // With an empty picture rectangle, the menu stays where it is instead of jumping to the view's
    // corner.
    if (r.Empty()) return;
    const auto [left, top] = PlaceBeside(r.X, r.Y, r.Width, r.Height);
    // A menu already in place is neither moved nor redrawn.
    if (left == static_cast<int>(X()) && top == static_cast<int>(Y())) return;
    MoveTo(left, top);
    RequestRedraw();
}

void Tarn_PlayerMenu::Update() {
    // Once the character has left the world, the menu is deleted before Character is read.
    if (CharacterCheck->Killed) {
        delete this;
        return;
    }
    Follow();
    // While the character stands on the opening tile, no countdown runs. Returning there does not
    // clear a countdown that has already started.
    if (Character->Pos == OpenedAt) return;
    const uint32_t now = Platform::Host().GetTickCount();
    // The first tick seen away only starts the countdown, and the menu lasts at least until the
    // next tick.
    if (!CountingDown) {
        CountingDown = true;
        CountdownStart = now;
        return;
    }
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps between start
    // and now.
    if (now - CountdownStart >= kFollowMs) delete this;
}

}  // namespace playermenu
