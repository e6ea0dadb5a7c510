/*
 * Builds the quest dialogue window and its paging, and turns a press on an answer row into the
 * answer message. SplitPages cuts the giver's lines into pages. ShowPage sets the scroll range and
 * chooses which of the four buttons show for that page. FillRows writes the visible slice of page
 * lines, blank separator and answers into the fixed row labels. TRowPresses hands mouse presses to
 * PressRow, which maps the press to an answer index and sends it once. The window registers itself
 * in GlobalQuestDialogueWindow and clears that global when destroyed.
 */
#include "client/features/quests/Tarn_QuestDialogueWindow.h"

#include <algorithm>
#include <cassert>

#include "assets/AssetAddresses.h"
#include "client/net/Net.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "protocol/player_service_messages.h"

namespace quests {

Tarn_QuestDialogueWindow* GlobalQuestDialogueWindow = nullptr;

namespace {

constexpr TCutRect kNextNormal{0, 203, 91, 232}, kNextHover{91, 203, 182, 232};
constexpr TCutRect kBackNormal{0, 145, 91, 174}, kBackHover{91, 145, 182, 174};
constexpr int kScrollDx = 252, kScrollDy = 42, kScrollLength = 86;
constexpr int kTitleDx = 20, kTitleDy = 16;
constexpr uint8_t kTextTransparency = 50;

/// The mouse reaches a frame's children: this one hands presses to the window.
class TRowPresses : public Tarn_Control {
public:
    explicit TRowPresses(Tarn_QuestDialogueWindow* window) : Window(window) {}
    // This control forwards every mouse event to PressRow and returns PressRow's result as its
    // own.
    bool HandleMouse(const Input::TMouseEvent& event) override { return Window->PressRow(event); }

private:
    Tarn_QuestDialogueWindow* Window;
};

}  // namespace

std::vector<std::vector<std::string>> SplitPages(std::vector<std::string> lines) {
    // The "\n" guarantees that the last page is closed, and that empty input still yields one
    // empty page.
    if (lines.empty() || lines.back() != "\n") lines.emplace_back("\n");
    std::vector<std::vector<std::string>> pages;
    std::vector<std::string> page;
    for (std::string& line : lines) {
        if (line == "\n") {
            pages.push_back(std::move(page));
            // The moved-from vector is cleared so the next page starts from a known empty state.
            page.clear();
        } else {
            page.push_back(std::move(line));
        }
    }
    return pages;
}

Tarn_QuestDialogueWindow::Tarn_QuestDialogueWindow(const std::string& title, const std::vector<std::string>& lines,
                                                   std::vector<std::string> answers)
    : Pages(SplitPages(lines)), Answers(std::move(answers)), Title(title) {
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kQuestDialogueFrame), kFrameX, kFrameY);
    frame->Draggable = true;
    frame->Confined = true;
    frame->Center();
    Open(frame, false);
    Frame->SetLayer(kLayer);
    const double x = FrameX(), y = FrameY();
    ScrollBar =
        Part(new Tarn_ScrollBar(static_cast<int>(x) + kScrollDx, static_cast<int>(y) + kScrollDy, kScrollLength, true,
                                0, 10, false, [this](Tarn_ScrollBar* bar) { FillRows(CurrentPage, bar->Position); }));
    // OK and Cancel share one place, and ShowPage decides which is visible. Both only close the
    // window without sending anything.
    CancelButton = Part(MakeCancelButton(x + kButtonDx, y + kButtonDy, [this](Tarn_Button*) { delete this; }));
    OkButton = Part(MakeOkButton(x + kButtonDx, y + kButtonDy, [this](Tarn_Button*) { delete this; }));
    NextButton = Part(MakeCutButton(assets::kButtons, kNextNormal, kNextHover, x + kTurnDx, y + kButtonDy,
                                    [this](Tarn_Button*) { ShowPage(CurrentPage + 1); }));
    BackButton = Part(MakeCutButton(assets::kButtons, kBackNormal, kBackHover, x + kTurnDx, y + kButtonDy,
                                    [this](Tarn_Button*) { ShowPage(0); }));
    for (int i = 0; i < kRows; ++i)
        RowLabels[static_cast<size_t>(i)] =
            AddText(kRowDx, kRowDy + kRowPitch * i, 0, "", kColourWhite, kTextTransparency);
    TitleLabel = AddText(kTitleDx, kTitleDy, 0, Title, kColourWhite, kTextTransparency);
    Part(new TRowPresses(this));
    ShowPage(0);
    FillRows(CurrentPage, 0);
    // HandleQuestDialogue deletes any open dialogue before constructing a new one, so the
    // assertion holds.
    assert(GlobalQuestDialogueWindow == nullptr && "GlobalQuestDialogueWindow==NULL");
    GlobalQuestDialogueWindow = this;
}

Tarn_QuestDialogueWindow::~Tarn_QuestDialogueWindow() {
    if (GlobalQuestDialogueWindow == this) GlobalQuestDialogueWindow = nullptr;
}

int Tarn_QuestDialogueWindow::ExtraRows(int page) const {
    const bool last = page == static_cast<int>(Pages.size()) - 1;
    // On the last page, the extra rows are the blank separator plus one row per answer, so two
    // answers give 3. A page with no answers gets none.
    return last && !Answers.empty() ? static_cast<int>(Answers.size()) + 1 : 0;
}

void Tarn_QuestDialogueWindow::ShowPage(int page) {
    // The clamp stops Next at the last page. Pages always has at least one entry, so the upper
    // bound is never negative.
    CurrentPage = std::clamp(page, 0, static_cast<int>(Pages.size()) - 1);
    const int lines = static_cast<int>(Pages[static_cast<size_t>(CurrentPage)].size());
    // With 4 lines and 3 answers on the last page, Max = 4 + 4 - 6 = 2, which scrolls the three
    // answers into view.
    ScrollBar->Max = std::max(lines + ExtraRows(CurrentPage) - kRows, 0);
    ScrollBar->SetPosition(0);
    FillRows(CurrentPage, 0);
    const double x = FrameX(), y = FrameY();
    // Both buttons are placed again from the frame's current corner before any single-page shift
    // below.
    OkButton->MoveTo(x + kButtonDx, y + kButtonDy);
    CancelButton->MoveTo(x + kButtonDx, y + kButtonDy);
    const bool last = CurrentPage == static_cast<int>(Pages.size()) - 1;
    if (!last) {
        BackButton->Hide();
        OkButton->Hide();
        NextButton->Show();
        CancelButton->Show();
    } else {
        // A single page has no Back button and no Next button, so OK or Cancel is shifted to
        // kSinglePageDx.
        if (Pages.size() == 1) {
            OkButton->MoveTo(x + kSinglePageDx, y + kButtonDy);
            CancelButton->MoveTo(x + kSinglePageDx, y + kButtonDy);
            BackButton->Hide();
        } else {
            BackButton->Show();
        }
        NextButton->Hide();
        // Without answers there is nothing to pick, so OK closes the window. With answers, Cancel
        // is the only way out besides choosing one.
        if (Answers.empty()) {
            OkButton->Show();
            CancelButton->Hide();
        } else {
            OkButton->Hide();
            CancelButton->Show();
        }
    }
    RequestRedraw();
}

void Tarn_QuestDialogueWindow::FillRows(int page, int first) {
    const std::vector<std::string>& lines = Pages[static_cast<size_t>(page)];
    const int count = static_cast<int>(lines.size()), extra = ExtraRows(page);
    // The end index is limited by the scroll range and by the number of real rows. Rows past it
    // are left blank.
    const int end = std::min({first + kRows, ScrollBar->Max + kRows, count + extra});
    for (int row = 0; row < kRows; ++row) {
        Tarn_TextLabel* label = RowLabels[static_cast<size_t>(row)];
        const int j = first + row;
        label->Underline = false;
        // Every label is cleared first, so text and underlines from a previous page or scroll
        // position do not remain.
        label->Text.clear();
        if (j >= end) continue;
        // Row j shows line j while j is below the line count. Row j equal to count is the blank
        // separator. With 4 lines, rows 5 to 7 show answers 0 to 2.
        if (j < count) {
            label->Text = lines[static_cast<size_t>(j)];
        } else if (j > count) {
            label->Text = Answers[static_cast<size_t>(j - count - 1)];
            label->Underline = true;
        }
    }
    RequestRedraw();
}

bool Tarn_QuestDialogueWindow::PressRow(const Input::TMouseEvent& event) {
    if (event.Kind != Input::kMouseDown || event.Button != Input::kLeftButton) return false;
    // After one answer, or on a page that shows no answers, presses pick nothing.
    if (Answered || Answers.empty() || CurrentPage != static_cast<int>(Pages.size()) - 1) return false;
    const int fx = static_cast<int>(FrameX()), fy = static_cast<int>(FrameY());
    // The bounds are inclusive and measured from the frame's current corner, so the area follows
    // the window.
    if (event.X < fx + kAnswerLeft || event.X > fx + kAnswerRight || event.Y < fy + kAnswerTop ||
        event.Y > fy + kAnswerBottom)
        return false;
    // For a press 85 pixels below the frame's top, (85 - 48) / 15 = 2. With the bar at 3, the
    // index is 5.
    const int index = (event.Y - fy - kAnswerTop) / kRowPitch + ScrollBar->Position;
    assert(index >= 0 && "Index>=0");
    const int lines = static_cast<int>(Pages[static_cast<size_t>(CurrentPage)].size());
    const int answers = static_cast<int>(Answers.size());
    // Indexes up to the line count fall on page lines or the separator, and indexes past the last
    // answer fall on empty rows. With 4 lines, index 5 becomes option 0.
    if (index <= lines || index >= lines + 1 + answers) return false;
    Protocol::Client::QuestAnswer answer;
    for (size_t i = 0; i < Numbers.size(); ++i) answer.Numbers[i] = static_cast<uint32_t>(Numbers[i]);
    answer.Option = static_cast<uint8_t>(index - lines - 1);
    SendToServer(answer);
    // The window stays open after answering and ignores further presses until the server replaces
    // or closes it.
    Answered = true;
    return false;
}

}  // namespace quests
