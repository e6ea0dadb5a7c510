#pragma once
// The quest progress window: the player's quests in two views, those in progress and the finished
// ones (the history), thirteen rows at a time with the state icon, the name, the description, the
// quest's icon and the progress. Modal; only its buttons close it (and leaving the game).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/Tarn_Dialog.h"

class Tarn_Button;
class Tarn_ScrollBar;
class Tarn_TextLabel;
class TSpriteBitmap;

namespace quests {

/// One quest as message 110 lists it.
struct Tarn_QuestInfo {
    uint8_t State = 0;  ///< 0 in progress, anything else finished
    std::string Name, Text;
    uint8_t Icon = 0;  ///< 4 bits; only 0..7 have a picture
    std::string Progress;
};

/// The eight 15 x 15 quest icons; numbers past the table have none.
using TQuestIcons = std::array<TSpriteBitmap*, 8>;

/// The icon a row shows for a quest's state: 2 in progress, 6 done, 7 failed, 0 otherwise.
int StateIcon(uint8_t state);

class Tarn_QuestProgressWindow;

/// One row: draws its quest's icons and texts at its place; no picture of its own.
class Tarn_QuestControl : public Tarn_Control {
public:
    static constexpr int kNameDx = 28, kNameWidth = 125, kTextDx = 174, kTextWidth = 163;
    static constexpr int kProgressDx = 361, kProgressWidth = 72;
    static constexpr int kStateIconDx = 8, kQuestIconDx = 154, kProgressIconDx = 339;

    Tarn_QuestControl(Tarn_QuestProgressWindow* owner, double x, double y, const TQuestIcons* icons);
    void Draw() override;

    Tarn_QuestProgressWindow* OwnerWindow;
    const Tarn_QuestInfo* Info = nullptr;

private:
    void DrawIcon(int icon, double x, double y);
    const TQuestIcons* Icons;
};

class Tarn_QuestProgressWindow : public Tarn_Dialog {
public:
    static constexpr int kFrameX = 320, kFrameY = 240, kLayer = 10;
    static constexpr int kRows = 13, kRowDx = 14, kRowDy = 46, kRowPitch = 15;
    static constexpr const char* kNoneStarted = "You haven't started any quests yet";
    static constexpr const char* kNoneFinished = "You haven't finished any quests yet";

    Tarn_QuestProgressWindow(const std::string& playerName, std::vector<Tarn_QuestInfo> quests);
    ~Tarn_QuestProgressWindow() override;

    void ShowView(bool history);
    void FillRows();
    const std::vector<const Tarn_QuestInfo*>& Shown() const { return ShowingProgress ? InProgress : History; }

    Tarn_Button *ProgressButton = nullptr, *HistoryButton = nullptr, *OkButton = nullptr;
    Tarn_ScrollBar* ScrollBar = nullptr;
    Tarn_TextLabel *TitleLabel = nullptr, *EmptyLabel = nullptr;
    bool ShowingProgress = true;
    std::vector<Tarn_QuestInfo> Quests;
    std::vector<const Tarn_QuestInfo*> InProgress, History;
    std::array<Tarn_QuestControl*, kRows> Rows{};

private:
    TQuestIcons Icons{};
};

/// The open window, none when closed.
extern Tarn_QuestProgressWindow* GQuestWindow;

}  // namespace quests
