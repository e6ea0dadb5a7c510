/*
 * Builds the barber's window from three menu rows and a character preview, and keeps what they
 * show in step with the choice. The choice starts as the character's look. Each row press, and
 * each press on the preview, advances one field modulo its count and then calls Refresh. Refresh
 * rewrites the rows' "current:" lines and the preview's appearance. Buy prices the choice with the
 * rules' barber price and checks the gold held. It sends the purchase only after a yes in the
 * prompt.
 */
#include "client/features/barber/Tarn_BarberWindow.h"

#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Inventory.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_PlayerLabel.h"
#include "client/ui/Tarn_Window.h"
#include "protocol/shop_messages.h"
#include "rules/Barber.h"

namespace barber {

namespace {

// Indexed by hair colour number, with its length tied to kHairColours, so HairColourName's range
// check keeps every lookup inside it.
constexpr const char* kColourNames[Protocol::Look::kHairColours] = {"brown", "green",  "pink", "red",   "blond",
                                                                    "blue",  "purple", "luna", "white", "black"};
// The inventory item number Buy checks the price against.
constexpr int kGold = 0;

// Turns a member function into a menu row's callback. It runs only on a press and casts the owner
// back to a barber window, so it fits only rows of this window.
TMenuPointCallback OnPress(void (Tarn_BarberWindow::*action)()) {
    return [action](bool pressed, int, int, Tarn_NPC_InteractionWindow* owner, int32_t) {
        if (pressed) (static_cast<Tarn_BarberWindow*>(owner)->*action)();
    };
}

// Wraps to 0 after the last value: with 10 hair colours, 9 becomes 0.
int8_t Next(int8_t value, int count) { return static_cast<int8_t>((value + 1) % count); }

}  // namespace

std::string HairColourName(int colour) {
    // Any number out of range, negative numbers included, gives an empty name.
    return colour >= 0 && colour < Protocol::Look::kHairColours ? kColourNames[colour] : std::string();
}

Tarn_BarberWindow::Tarn_BarberWindow(uint32_t npcReference)
    : Tarn_NPC_InteractionWindow("Barber", npcReference, nullptr, nullptr), Choice(CharacterState.Look) {
    auto* rows = new LinkedList<Tarn_Interaction_MenuPoint>(true);
    rows->Append(new Tarn_SymbolMenuPoint(nullptr, "Change model", "", kStyleRow,
                                          OnPress(&Tarn_BarberWindow::AdvanceHairStyle)));
    rows->Append(new Tarn_SymbolMenuPoint(nullptr, "Change color", "", kColourRow,
                                          OnPress(&Tarn_BarberWindow::AdvanceHairColour)));
    rows->Append(new Tarn_SymbolMenuPoint(nullptr, "Buy hair style", "", kBuyRow, OnPress(&Tarn_BarberWindow::Buy)));
    SetMenu(rows, false);
    // The preview draws PreviewLook through its address, so Refresh only rewrites that field and
    // asks for a redraw.
    Preview = Part(new Tarn_PlayerLabel(FrameX() + kPreviewPointX, FrameY() + kPreviewPointY, &PreviewLook));
    Refresh();
}

Tarn_BarberWindow::~Tarn_BarberWindow() = default;

bool Tarn_BarberWindow::HandleMouse(const Input::TMouseEvent& event) {
    const double dx = event.X - FrameX(), dy = event.Y - FrameY();
    // Both edges count, matching the inclusive right and bottom bounds declared with the window.
    const bool overPreview = dx >= kPreviewLeft && dx <= kPreviewRight && dy >= kPreviewTop && dy <= kPreviewBottom;
    // The preview lies over the rows' left column: a press there is the preview's, not a row's.
    if (overPreview && Frame->Visible) {
        if (event.Kind == Input::kMouseDown) AdvanceSkin();
        // Any mouse event over the preview stops here without reaching the rows, and it is not
        // consumed even when the skin advances.
        return false;
    }
    return Tarn_NPC_InteractionWindow::HandleMouse(event);
}

void Tarn_BarberWindow::AdvanceHairStyle() {
    Choice.HairStyle = Next(Choice.HairStyle, Protocol::Look::kHairStyles);
    Refresh();
}

void Tarn_BarberWindow::AdvanceHairColour() {
    Choice.HairColour = Next(Choice.HairColour, Protocol::Look::kHairColours);
    Refresh();
}

void Tarn_BarberWindow::AdvanceSkin() {
    Choice.Skin = Next(Choice.Skin, Protocol::Look::kSkins);
    Refresh();
}

uint32_t Tarn_BarberWindow::Price() const {
    return Rules::BarberPrice(CharacterState.Level, CharacterState.Look, Choice);
}

void Tarn_BarberWindow::Buy() {
    const uint32_t price = Price();
    // A price of 0 means the choice changes nothing, so there is nothing to buy and no prompt.
    if (price == 0) return;
    if (!Inventory.Holds(kGold, price)) {
        ShowNotice("You don't have enough gold to buy\nthe requested hair style.", "Not enough gold");
        return;
    }
    // The purchase is captured by value now, so the prompt sends the choice as it stood when Buy
    // was pressed, even if the rows change before the answer.
    const Protocol::Client::BarberPurchase purchase{static_cast<uint8_t>(Choice.HairStyle),
                                                    static_cast<uint8_t>(Choice.HairColour),
                                                    static_cast<uint8_t>(Choice.Skin)};
    new Tarn_PromptWindow("Buy requested hair style for " + std::to_string(price) + " gold?", "Change hair style",
                          [purchase](Tarn_PromptWindow*, bool yes) {
                              if (yes) SendToServer(purchase);
                          });
}

void Tarn_BarberWindow::Refresh() {
    const std::string values[] = {std::to_string(Choice.HairStyle + 1), HairColourName(Choice.HairColour),
                                  std::to_string(Price()) + " gold"};
    int row = 0;
    // Rows are matched to values by list order: style, colour, buy. The style is shown 1-based, so
    // style 0 reads "current: 1".
    for (auto* n = Points->FirstNode(); n && row < 3; n = n->Next, ++row)
        static_cast<Tarn_SymbolMenuPoint*>(n->Item)->Line2->Text = "current: " + values[row];
    // Dressed as the character, bare-headed and empty-handed: the hair and the skin are on show.
    PreviewLook = CharacterState.Appearance;
    PreviewLook.Hat = PreviewLook.Weapon = PreviewLook.Shield = TCharacterAppearance::kNothing;
    // The gender comes from the choice rather than the appearance, so the preview matches what
    // would be bought.
    PreviewLook.Gender = Choice.Female ? 1 : 0;
    PreviewLook.Skin = Choice.Skin;
    PreviewLook.HairStyle = Choice.HairStyle;
    PreviewLook.HairColour = Choice.HairColour;
    RequestRedraw();
}

}  // namespace barber
