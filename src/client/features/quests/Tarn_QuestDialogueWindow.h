#pragma once
// The quest dialogue: a title, the giver's lines page by page (a line of one "\n" ends a page),
// and on the last page the answers, underlined below an empty row. Choosing an answer sends its
// index with the dialogue's four numbers once; the window then waits for the server's next
// dialogue. Not modal: the game goes on around it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/Tarn_Dialog.h"

class Tarn_Button;
class Tarn_ScrollBar;
class Tarn_TextLabel;

namespace quests {

/// The lines split into pages: a "\n" line ends a page and is not kept; a last page without its
/// "\n" is ended as if it had one, so there are as many pages as "\n" lines, and at least one.
std::vector<std::vector<std::string>> SplitPages(std::vector<std::string> lines);

class Tarn_QuestDialogueWindow : public Tarn_Dialog {
public:
    static constexpr int kFrameX = 178, kFrameY = 95, kLayer = 10;
    static constexpr int kRows = 6, kRowDx = 22, kRowDy = 48, kRowPitch = 15;
    static constexpr int kButtonDy = 152, kButtonDx = 87, kSinglePageDx = 97, kTurnDx = 181;
    static constexpr int kAnswerLeft = 20, kAnswerRight = 200, kAnswerTop = 48, kAnswerBottom = 137;

    Tarn_QuestDialogueWindow(const std::string& title, const std::vector<std::string>& lines,
                             std::vector<std::string> answers);
    ~Tarn_QuestDialogueWindow() override;

    void ShowPage(int page);
    void FillRows(int page, int first);
    /// A left press over the rows of the last page picks the answer under it; never consumed.
    bool PressRow(const Input::TMouseEvent& event);

    Tarn_ScrollBar* ScrollBar = nullptr;
    Tarn_Button *OkButton = nullptr, *CancelButton = nullptr, *BackButton = nullptr, *NextButton = nullptr;
    std::array<Tarn_TextLabel*, kRows> RowLabels{};
    Tarn_TextLabel* TitleLabel = nullptr;
    std::vector<std::vector<std::string>> Pages;
    std::vector<std::string> Answers;
    int CurrentPage = 0;
    std::string Title;
    /// The numbers the answer sends back: NPC, quest, node and serial as the server gave them.
    std::array<int32_t, 4> Numbers{-1, -1, -1, -1};
    bool Answered = false;

private:
    /// The virtual rows after the page's lines: the separator and the answers, on the last page.
    int ExtraRows(int page) const;
};

/// The open dialogue, none when closed.
extern Tarn_QuestDialogueWindow* GlobalQuestDialogueWindow;

}  // namespace quests
