/*
 * Maps each line kind to an icon and colour, and keeps one shared set of chat icons that lines
 * borrow until FreeChatIcons. A list draws a seven-line window of its lines, starting at the
 * shared scroll bar's position. Text is cut at the bar's left edge. Show and Hide keep the bound
 * tab's look in step with the list's visibility.
 */
#include "client/chat/Tarn_ChatList.h"

#include <algorithm>
#include <array>
#include <memory>

#include "assets/AssetAddresses.h"
#include "client/chat/Tarn_ChatTab.h"
#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

namespace {

constexpr uint32_t kBrown = ui::Rgb(80, 60, 0);
constexpr uint32_t kDarkRed = ui::Rgb(128, 0, 0);
constexpr int kChatFont = 0;

// MakeChatIcons fills only empty slots, so building the chat area again does not cut the icons
// twice.
std::array<std::unique_ptr<TSpriteBitmap>, kChatIconCount> Icons;

/// The longest start of text whose glyphs of font end at or before width pixels.
std::string CutToWidth(const std::string& text, int width) {
    // Example: with 6-pixel glyphs and width 20, used reaches 24 at the fourth character, so the
    // first three are kept. A missing glyph counts as 0 pixels.
    int used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const TSpriteBitmap* glyph = Fonts.Glyph(kChatFont, static_cast<unsigned char>(text[i]));
        used += glyph ? glyph->Width : 0;
        if (used > width) return text.substr(0, i);
    }
    return text;
}

}  // namespace

TChatLineLook ChatLineLook(int kind) {
    switch (kind) {
        case kLineOthersLocal: return {0, kColourBlack};
        case kLineGlobal: return {4, kColourBlack};
        case kLineGuild: return {19, kBrown};
        case kLineServer: return {7, kColourBlack};
        case kLineAnnouncement: return {0, kColourWhite};
        case kLineSystem9: return {5, kColourBlack};
        case kLineSystem10: return {16, kColourBlack};
        case kLineSystem11: return {17, kColourBlack};
        case kLineWhisperSent: return {1, kColourBlack};
        case kLineWhisperReceived: return {1, kBrown};
        case kLineWhisperProblem: return {2, kDarkRed};
        case kLineGroup: return {11, kBrown};
        case kLineStaffAnnouncement: return {6, kColourWhite};
        case kLineSystem18: return {3, kColourBlack};
        // Icon -1 makes ChatIcon return null, so the line is drawn without an icon.
        default: return {-1, kColourBlack};  // kinds 1, 5 and every other
    }
}

TSpriteBitmap* ChatIcon(int i) {
    if (i < 0 || i >= kChatIconCount) return nullptr;
    return Icons[static_cast<size_t>(i)].get();
}

void MakeChatIcons() {
    for (int i = 0; i < kChatIconCount; ++i) {
        auto& icon = Icons[static_cast<size_t>(i)];
        if (!icon)
            icon.reset(
                ui::CutPicture(assets::kChatIcons, 0, kChatIconSize * i, kChatIconSize, kChatIconSize * (i + 1)));
    }
}

void FreeChatIcons() {
    for (auto& icon : Icons) icon.reset();
}

// ---- List ------------------------------------------------------------------------------------------

Tarn_ChatList::Tarn_ChatList(double panelX, double panelY, Tarn_ScrollBar* scrollBar, const std::string& name)
    : Name(name), ScrollBar(scrollBar) {
    Sprite->X = panelX;
    Sprite->Y = panelY;
}

// Hiding on destruction resets the tab's look; DestroyChatArea deletes the lists before the tabs
// for this reason.
Tarn_ChatList::~Tarn_ChatList() { Hide(); }

void Tarn_ChatList::Show() {
    if (Tab) Tab->SetLook(TTabLook::Selected);
    Tarn_Control::Show();
}

void Tarn_ChatList::Hide() {
    // Hiding a list that is already hidden leaves an unread mark on its tab alone.
    if (Visible && Tab) Tab->SetLook(TTabLook::Idle);
    Tarn_Control::Hide();
}

int Tarn_ChatList::FirstShownLine() const {
    const int count = Lines.Count();
    if (count <= kShownLines) return 0;
    return std::clamp(ScrollBar ? ScrollBar->Position : 0, 0, count - kShownLines);
}

int Tarn_ChatList::TextRight() const { return ScrollBar ? ScrollBar->X : static_cast<int>(Sprite->X) + 467; }

void Tarn_ChatList::Draw() {
    if (!Visible || !IsShown()) return;
    const int x = static_cast<int>(Sprite->X) + kTextX;
    const int top = static_cast<int>(Sprite->Y) + kTextY;
    const int first = FirstShownLine();
    const int shown = std::min(Lines.Count() - first, kShownLines);
    TSprite icon(ScreenView);
    for (int i = 0; i < shown; ++i) {
        const Tarn_ChatLine* line = Lines.Items(first + i);
        const int y = top + kLineHeight * i;
        if (line->Icon) {
            icon.SetBitmap(line->Icon, false);
            icon.Draw(x - kIconGap, y);
        }
        // Each line is cut where the scroll bar begins, so long text never runs under it.
        Fonts.DrawText(ScreenView, x, y, kChatFont, CutToWidth(line->Text, TextRight() - x), line->Colour);
    }
}
