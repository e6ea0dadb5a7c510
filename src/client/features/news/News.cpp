/*
 * Keeps the news panel on the game screen. The screen builder records the panel and attaches a
 * scroll bar to it. Entering the game replaces the lines with the character's news. Each line is a
 * child control that stays hidden until RefreshNews shows the rows that fit at the scroll
 * position, and leaving the game deletes the lines.
 */
#include "client/features/news/News.h"

#include <algorithm>

#include "client/chat/Tarn_ChatList.h"
#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/hud/GameScreenParts.h"
#include "client/player/Player.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "library/TSprite.h"

namespace news {

// Panel stays null until the builder runs, and SetNewsLines and RefreshNews do nothing while it is
// null.
TNewsPanel NewsPanel;

namespace {
// Row r sits at panel + (10, 22 + 13r). For example, row 2 is 48 pixels down.
constexpr int kRowDx = 10, kRowDy = 22, kRowPitch = 13;
// A Max of 10 holds only until SetNewsLines sets it from the line count.
constexpr int kScrollDx = 467, kScrollDy = 18, kScrollLength = 84, kScrollMax = 10;
}  // namespace

// Hidden until RefreshNews gives it a row.
Tarn_NewsLine::Tarn_NewsLine(const std::string& text, bool marker) : Text(text), Marker(marker) { Visible = 0; }

void Tarn_NewsLine::Draw() {
    if (!Visible || !IsShown()) return;
    const int x = static_cast<int>(Sprite->X), y = static_cast<int>(Sprite->Y);
    Fonts.DrawText(ScreenView, x + kTextDx, y, 0, Text, kColourBlack);
    if (!Marker) return;
    // Only highlighted lines get the marker, and only when the icon exists. A temporary sprite
    // draws it each time.
    if (TSpriteBitmap* icon = ChatIcon(kMarkerIcon)) {
        TSprite sprite(ScreenView);
        sprite.SetBitmap(icon, false);
        sprite.Draw(x + kMarkerDx, y + kMarkerDy);
    }
}

void BuildNewsPanel(Tarn_Control* panel) {
    NewsPanel.Panel = panel;
    NewsPanel.ScrollBar =
        new Tarn_ScrollBar(static_cast<int>(panel->X()) + kScrollDx, static_cast<int>(panel->Y()) + kScrollDy,
                           kScrollLength, true, 0, kScrollMax, false, [](Tarn_ScrollBar*) { RefreshNews(); });
    NewsPanel.ScrollBar->SetParent(panel);
}

// The scroll bar is left as it is. SetNewsLines resets it.
void ClearNews() {
    for (Tarn_NewsLine* line : NewsPanel.Lines) delete line;
    NewsPanel.Lines.clear();
    RequestRedraw();
}

void SetNewsLines(const std::vector<Protocol::Server::EnterGame::NewsLine>& lines) {
    // Ignored until the panel is built.
    if (!NewsPanel.Panel) return;
    ClearNews();
    for (const auto& news : lines) {
        auto* line = new Tarn_NewsLine(OneLine(news.Text), news.Highlighted);
        line->SetParent(NewsPanel.Panel);
        NewsPanel.Lines.push_back(line);
    }
    Tarn_ScrollBar* bar = NewsPanel.ScrollBar;
    // For example, with 9 lines and 6 shown rows, Max is 3. Fewer lines than rows give 0.
    bar->Max = std::max(static_cast<int>(NewsPanel.Lines.size()) - TNewsPanel::kShownLines, 0);
    bar->SetPosition(0);
    RefreshNews();
}

void RefreshNews() {
    if (!NewsPanel.Panel) return;
    // A negative position counts as 0.
    const int position = std::max(NewsPanel.ScrollBar->Position, 0);
    const double px = NewsPanel.Panel->X(), py = NewsPanel.Panel->Y();
    for (size_t i = 0; i < NewsPanel.Lines.size(); ++i) {
        Tarn_NewsLine* line = NewsPanel.Lines[i];
        const int row = static_cast<int>(i) - position;
        if (row < 0 || row >= TNewsPanel::kShownLines) {
            line->Hide();
            continue;
        }
        line->MoveTo(px + kRowDx, py + kRowDy + kRowPitch * row);
        line->Show();
    }
    RequestRedraw();
}

void RegisterNews() {
    RegisterGameScreenBuilder(TGameScreenStep::NewsPanel, BuildNewsPanel);
    GameEntered.Subscribe([](const TCharacterState& state) { SetNewsLines(state.News); });
    GameLeft.Subscribe(ClearNews);
}

// Drops the panel, bar and line pointers without deleting them, so the news functions do nothing
// until the builder runs again.
void ResetNews() { NewsPanel = {}; }

const TClientModule NewsFeature{"news", RegisterNews, ResetNews};

}  // namespace news
