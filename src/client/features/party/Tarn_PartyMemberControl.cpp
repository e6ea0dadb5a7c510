/*
 * Builds and draws one row of the party panel. The constructor cuts the leader, member and remove
 * pictures from one strip, makes the symbol label and remove button children of the row, and keeps
 * the two symbol pictures by index. ShowMember binds a member pointer and picks the symbol and
 * whether remove can be used; Draw then paints the name, level, "HP" and health bar onto the
 * screen at the row's position. The row keeps only a pointer to the member, so that member must
 * stay valid while it is shown.
 */
#include "client/features/party/Tarn_PartyMemberControl.h"

#include "assets/AssetAddresses.h"
#include "client/features/party/Party.h"
#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

#include <algorithm>
#include <string>

namespace party {

namespace {

// The symbols are stacked in the asset, each 56 x 10: symbol n spans y from 10n to 10(n+1), so the
// remove symbol spans 20 to 30.
constexpr int kSymbolWidth = 56, kSymbolHeight = 10;
enum TSymbol : int { kLeaderSymbol = 0, kMemberSymbol = 1, kRemoveSymbol = 2 };

// The cut may fail and return null; only a real picture gets pure green as its key colour.
TSpriteBitmap* SymbolPicture(int symbol) {
    TSpriteBitmap* picture =
        ui::CutPicture(assets::kPartySymbols, 0, kSymbolHeight * symbol, kSymbolWidth, kSymbolHeight * (symbol + 1));
    if (picture) picture->KeyColour = kColourPureGreen;
    return picture;
}

}  // namespace

// The width runs from the row's left edge to the remove button's right edge, 395 + 56 = 451
// pixels, and the height is the bar's 11.
Tarn_PartyMemberControl::Tarn_PartyMemberControl(double x, double y, std::function<void(uint32_t)> onRemove) {
    Sprite->X = x;
    Sprite->Y = y;
    Sprite->Width = static_cast<int16_t>(kRemoveDx + kSymbolWidth);
    Sprite->Height = kBarHeight;
    TSpriteBitmap* leader = SymbolPicture(kLeaderSymbol);
    TSpriteBitmap* member = SymbolPicture(kMemberSymbol);
    // The label starts on the member picture and adopts both pictures, while Symbols keeps
    // pointers to the same two so that ShowMember can switch between them.
    Symbol = new Tarn_Label(member, x + kSymbolDx, y);
    Symbol->AdoptBitmap(leader);
    Symbol->AdoptBitmap(member);
    Symbol->SetParent(this);
    TSpriteBitmap* remove = SymbolPicture(kRemoveSymbol);
    // Member is read when the button is pressed, so the id reported is that of whichever member
    // the row shows at that moment; with no member or no onRemove the press does nothing.
    RemoveButton = new Tarn_Button(remove, remove, x + kRemoveDx, y, [this, onRemove](Tarn_Button*) {
        if (Member && onRemove) onRemove(Member->Id);
    });
    RemoveButton->AdoptBitmap(remove);
    RemoveButton->SetParent(this);
    // The pictures are kept by index: 0 leader, 1 member.
    Symbols = {leader, member};
}

uint32_t Tarn_PartyMemberControl::BarColour(int health) {
    if (health > 10) return kGreen;
    if (health >= 5) return kYellow;
    return kRed;
}

void Tarn_PartyMemberControl::ShowMember(const Tarn_PartyMember* member, bool removable) {
    // Member is set before the null check, so a hidden row also clears it and Draw then skips the
    // row.
    Member = member;
    if (!member) {
        Hide();
        return;
    }
    // Any role other than kLeader, including an unknown value, shows the member symbol.
    TSpriteBitmap* symbol = Symbols[member->Role == Tarn_PartyMember::kLeader ? 0 : 1];
    Symbol->Sprite->SetBitmap(symbol, false);
    // A row that is not removable both disables and hides its button.
    RemoveButton->Enabled = removable ? 1 : 0;
    RemoveButton->Visible = removable ? 1 : 0;
    Show();
}

void Tarn_PartyMemberControl::DrawBar(int x, int y, int health) const {
    // A black frame with its four corner pixels cut, filled from the left inside it.
    for (int i = 1; i < kBarWidth - 1; ++i) {
        ui::PutScreenPixel(x + i, y, kColourBlack);
        ui::PutScreenPixel(x + i, y + kBarHeight - 1, kColourBlack);
    }
    ui::DrawScreenVLine(x, y + 1, y + kBarHeight - 2, kColourBlack);
    ui::DrawScreenVLine(x + kBarWidth - 1, y + 1, y + kBarHeight - 2, kColourBlack);
    // Health beyond the bar's 20 would run past its end.
    const int filled = std::min(std::clamp(health, 0, kMaxHealth) * kPixelsPerHealth, kBarWidth - 1);
    const uint32_t colour = BarColour(health);
    for (int i = 1; i < filled; ++i) ui::DrawScreenVLine(x + i, y + 1, y + kBarHeight - 2, colour);
}

void Tarn_PartyMemberControl::Draw() {
    if (!Visible || !IsShown() || !Member) return;
    const int x = static_cast<int>(Sprite->X), y = static_cast<int>(Sprite->Y);
    // Every text shares the row's top y and is drawn in black.
    auto text = [y](int at, const std::string& value) { Fonts.DrawText(ScreenView, at, y, 0, value, kColourBlack); };
    text(x + kNameDx, Member->Name);
    text(x + kLevelDx, std::to_string(Member->Level));
    text(x + kHpDx, "HP");
    DrawBar(x + kBarDx, y, Member->Health);
}

}  // namespace party
