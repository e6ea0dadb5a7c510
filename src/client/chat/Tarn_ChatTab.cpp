/*
 * A chat tab is a container holding a button with the tab picture, a close mark for private tabs,
 * and a name label. The button forwards its click x to onClick, which decides between closing and
 * selecting. The look (idle, selected, unread) exists only as the label's colour and transparency.
 */
#include "client/chat/Tarn_ChatTab.h"

#include "assets/AssetAddresses.h"
#include "client/chat/Tarn_ChatList.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"

namespace {

constexpr TCutRect kTabPicture[3] = {{0, 16, 132, 31}, {264, 16, 307, 31}, {0, 32, 86, 47}};
constexpr TCutRect kCloseNormal{172, 32, 183, 43}, kCloseHover{183, 32, 194, 43};
constexpr int kLabelDx = 17, kLabelDy = 1, kCloseDx = 3, kCloseDy = 3;
constexpr int kNarrowLabelWidth = 67;

}  // namespace

Tarn_ChatTab::Tarn_ChatTab(uint8_t kind, double x, double y, Tarn_ChatList* list, const std::string& text,
                           std::function<void(Tarn_ChatTab*, int)> onClick)
    : TabKind(kind), List(list) {
    Sprite->X = x;
    Sprite->Y = y;
    // Any kind above kNarrow falls back to the channel tab's picture.
    const TCutRect& r = kTabPicture[kind <= kNarrow ? kind : int{kChannel}];
    // The same picture for both looks: the tab button has no hover look of its own.
    TSpriteBitmap* picture = ui::CutPicture(assets::kChatTabs, r.Left, r.Top, r.Right, r.Bottom);
    AdoptBitmap(picture);
    // The callback captures this, so the button must not outlive the tab; the destructor deletes
    // it.
    TabButton = new Tarn_Button(picture, picture, x, y, [this, onClick = std::move(onClick)](Tarn_Button* button) {
        if (onClick) onClick(this, button->ClickX);
    });
    TabButton->SetParent(this);
    // Created after the tab button, the close mark never gets the press (the tab button takes it
    // and decides by where it landed); it only shows its hover look.
    if (IsPrivate()) {
        CloseMark = MakeCutButton(assets::kChatTabs, kCloseNormal, kCloseHover, x + kCloseDx, y + kCloseDy, nullptr);
        CloseMark->SetParent(this);
    }
    NameLabel = new Tarn_TextLabel(x + kLabelDx, y + kLabelDy, 0, text, kColourBlack, 0);
    // Narrow tabs cap the label's width so a long name stays within the smaller picture.
    if (kind == kNarrow) NameLabel->MaxWidth = kNarrowLabelWidth;
    NameLabel->SetParent(this);
}

Tarn_ChatTab::~Tarn_ChatTab() {
    delete NameLabel;
    // Channel tabs have no close mark, so this deletes a null pointer there.
    delete CloseMark;
    delete TabButton;
}

const std::string& Tarn_ChatTab::Text() const { return NameLabel->Text; }

void Tarn_ChatTab::SetText(const std::string& text) {
    NameLabel->Text = text;
    RequestRedraw();
}

void Tarn_ChatTab::SetLook(TTabLook look) {
    // Selected and unread share white text; unread differs only in its transparency.
    NameLabel->Colour = look == TTabLook::Idle ? kColourBlack : kColourWhite;
    NameLabel->Transparency = look == TTabLook::Unread ? kUnreadTransparency : 0;
    RequestRedraw();
}

void Tarn_ChatTab::CopyLabelFrom(const Tarn_ChatTab& other) {
    // The look travels with the text, so moving a conversation between wide and narrow tabs keeps
    // it selected or unread.
    NameLabel->Text = other.NameLabel->Text;
    NameLabel->Colour = other.NameLabel->Colour;
    NameLabel->Transparency = other.NameLabel->Transparency;
    RequestRedraw();
}

void BindTab(Tarn_ChatTab* tab, Tarn_ChatList* list) {
    // The list's previous tab keeps its List pointer. This is why callers rebind whole sets of
    // tabs after a change.
    tab->List = list;
    list->Tab = tab;
}
