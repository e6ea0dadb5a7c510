/*
 * Builds the quest progress board: a frame that lists quests in rows, with in-progress quests in
 * one view and all other states in a history view, switched by two buttons that share one place.
 * The constructor cuts the frame and icon pictures, splits the quest list into the two views by
 * state, and creates a fixed set of row controls. ShowView sets the empty notice, the buttons and
 * the scroll range for the chosen view. FillRows then points the rows at the visible slice. Each
 * Tarn_QuestControl draws its own row's name, text, progress and three icons from the shared icon
 * array.
 */
#include "client/features/quests/Tarn_QuestProgressWindow.h"

#include <algorithm>
#include <cassert>

#include "assets/AssetAddresses.h"
#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"

namespace quests {

Tarn_QuestProgressWindow* GQuestWindow = nullptr;

namespace {

constexpr TCutRect kProgressNormal{0, 261, 91, 290}, kProgressHover{91, 261, 182, 290};
constexpr TCutRect kHistoryNormal{0, 232, 91, 261}, kHistoryHover{91, 232, 182, 261};
constexpr int kButtonDx = 285, kOkDx = 380, kButtonDy = 251;
constexpr int kScrollDx = 449, kScrollDy = 42, kScrollLength = 186;
constexpr int kIconSize = 15;
constexpr uint8_t kRowTransparency = 50, kEmptyTransparency = 30;

/// Icon 0 and 1 on the sheet's second row, 2..7 along its first.
TCutRect IconRect(int i) {
    if (i == 0) return {30, 15, 45, 30};
    if (i == 1) return {0, 15, 15, 30};
    // Icons 2 and up are laid 15 pixels apart along the top row, so icon 4 is cut from {30, 0, 45,
    // 15}.
    return {kIconSize * (i - 2), 0, kIconSize * (i - 1), kIconSize};
}

}  // namespace

int StateIcon(uint8_t state) {
    switch (state) {
        // State 0 shows icon 2, state 1 icon 6 and state 2 icon 7. Any other state shows icon 0.
        case 0: return 2;
        case 1: return 6;
        case 2: return 7;
        default: return 0;
    }
}

Tarn_QuestControl::Tarn_QuestControl(Tarn_QuestProgressWindow* owner, double x, double y, const TQuestIcons* icons)
    : OwnerWindow(owner), Icons(icons) {
    Sprite->X = x;
    Sprite->Y = y;
}

void Tarn_QuestControl::DrawIcon(int icon, double x, double y) {
    // Icon numbers 8..15 fit the field but have no picture.
    if (icon < 0 || icon >= static_cast<int>(Icons->size())) return;
    // Drawing moves the sprite, which carries the row's place: put it back.
    const double rowX = Sprite->X, rowY = Sprite->Y;
    Sprite->SetBitmap((*Icons)[static_cast<size_t>(icon)], false);
    Sprite->Draw(x, y);
    // The icon is detached again, so the row's sprite holds no picture between draws.
    Sprite->SetBitmap(nullptr, false);
    Sprite->X = rowX;
    Sprite->Y = rowY;
}

void Tarn_QuestControl::Draw() {
    // Rows that FillRows left without a quest draw nothing.
    if (!Visible || !IsShown() || !Info) return;
    const double x = Sprite->X, y = Sprite->Y;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    // Each text is shortened to the width of its column, so long names and descriptions cannot run
    // into the next column.
    Fonts.DrawText(ScreenView, ix + kNameDx, iy, 0, ShortenText(0, Info->Name, kNameWidth), kColourWhite,
                   kRowTransparency);
    Fonts.DrawText(ScreenView, ix + kTextDx, iy, 0, ShortenText(0, Info->Text, kTextWidth), kColourWhite,
                   kRowTransparency);
    Fonts.DrawText(ScreenView, ix + kProgressDx, iy, 0, ShortenText(0, Info->Progress, kProgressWidth), kColourWhite,
                   kRowTransparency);
    DrawIcon(StateIcon(Info->State), x + kStateIconDx, y);
    DrawIcon(Info->Icon, x + kQuestIconDx, y);
    // Icon 1 is drawn on every row at the progress column, whatever the quest's state.
    DrawIcon(1, x + kProgressIconDx, y);
}

Tarn_QuestProgressWindow::Tarn_QuestProgressWindow(const std::string& playerName, std::vector<Tarn_QuestInfo> quests)
    : Quests(std::move(quests)) {
    TSpriteBitmap* picture = ui::CutPicture(assets::kBoardSheet, 0, 0, 484, 290);
    auto* frame = new Tarn_Window(picture, kFrameX, kFrameY);
    // The cut frame picture is made here, so it is given to the frame with AdoptBitmap.
    frame->AdoptBitmap(picture);
    frame->Confined = true;
    frame->Center();
    Open(frame);
    Frame->SetLayer(kLayer);
    assert(GQuestWindow == nullptr && "GQuestWindow==NULL");
    GQuestWindow = this;
    // Each icon is cut by its index and adopted by the window, so the rows only borrow the
    // pictures through the Icons pointer.
    for (size_t i = 0; i < Icons.size(); ++i) {
        const TCutRect r = IconRect(static_cast<int>(i));
        Icons[i] = ui::CutPicture(assets::kQuestIcons, r.Left, r.Top, r.Right, r.Bottom);
        AdoptBitmap(Icons[i]);
    }
    const double x = FrameX(), y = FrameY();
    ProgressButton = Part(MakeCutButton(assets::kButtons, kProgressNormal, kProgressHover, x + kButtonDx, y + kButtonDy,
                                        [this](Tarn_Button*) { ShowView(false); }));
    // The progress view comes first, so only the History button is visible at the start. Both
    // buttons sit at the same place.
    ProgressButton->Hide();
    OkButton = Part(MakeOkButton(x + kOkDx, y + kButtonDy, [this](Tarn_Button*) { delete this; }));
    HistoryButton = Part(MakeCutButton(assets::kButtons, kHistoryNormal, kHistoryHover, x + kButtonDx, y + kButtonDy,
                                       [this](Tarn_Button*) { ShowView(true); }));
    TitleLabel = AddText(20, 16, 0, playerName + "'s Quest Progress", kColourWhite, 0);
    // Quests in state 0 go to the in-progress view and every other state goes to history. The
    // pointers point into Quests, so Quests must not grow or shrink while the window lives.
    for (const Tarn_QuestInfo& q : Quests) (q.State == 0 ? InProgress : History).push_back(&q);
    EmptyLabel = AddText(20, 46, 0, "", kColourWhite, kEmptyTransparency);
    EmptyLabel->Hide();
    ScrollBar = Part(new Tarn_ScrollBar(static_cast<int>(x) + kScrollDx, static_cast<int>(y) + kScrollDy, kScrollLength,
                                        true, 0, std::max(static_cast<int>(InProgress.size()) - kRows, 0), false,
                                        [this](Tarn_ScrollBar*) { FillRows(); }));
    for (int i = 0; i < kRows; ++i) {
        Rows[static_cast<size_t>(i)] =
            Part(new Tarn_QuestControl(this, x + kRowDx, y + kRowDy + kRowPitch * i, &Icons));
        Rows[static_cast<size_t>(i)]->Hide();
    }
    // Opens on the in-progress view, which also fills the rows.
    ShowView(false);
}

Tarn_QuestProgressWindow::~Tarn_QuestProgressWindow() {
    if (GQuestWindow == this) GQuestWindow = nullptr;
}

void Tarn_QuestProgressWindow::ShowView(bool history) {
    // This flag is set before the Shown() calls below.
    ShowingProgress = !history;
    const bool empty = Shown().empty();
    EmptyLabel->Text = history ? kNoneFinished : kNoneStarted;
    if (empty)
        EmptyLabel->Show();
    else
        EmptyLabel->Hide();
    if (history) {
        ProgressButton->Show();
        HistoryButton->Hide();
    } else {
        ProgressButton->Hide();
        HistoryButton->Show();
    }
    // The scroll range is recomputed for the new view, and the position returns to the top.
    ScrollBar->Max = std::max(static_cast<int>(Shown().size()) - kRows, 0);
    ScrollBar->SetPosition(0);
    FillRows();
}

void Tarn_QuestProgressWindow::FillRows() {
    const std::vector<const Tarn_QuestInfo*>& shown = Shown();
    // For an empty view, last comes out as -1, so no row is shown and only the empty notice
    // remains.
    const int first = std::max(ScrollBar->Position, 0);
    const int last = std::min(first + kRows - 1, static_cast<int>(shown.size()) - 1);
    // All rows are hidden and detached first, so rows past the end of a short list stay blank.
    for (Tarn_QuestControl* row : Rows) {
        row->Hide();
        row->Info = nullptr;
    }
    for (int i = first; i <= last; ++i) {
        // Row 0 always takes the first visible quest, whatever the scroll position.
        Tarn_QuestControl* row = Rows[static_cast<size_t>(i - first)];
        row->Info = shown[static_cast<size_t>(i)];
        row->Show();
    }
    RequestRedraw();
}

}  // namespace quests
