/*
 * Holds the game screen's shared state: the parts record, refresh callbacks that other modules
 * fill in, per-step builder lists, and the open game windows. Each window is tracked through a
 * kill check, so a window deleted elsewhere is noticed. ResetGameScreenParts returns all of it to
 * empty.
 */
#include "client/ui/GameScreenParts.h"

#include <utility>
#include <vector>

#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_PointBar.h"

TGameScreenParts GameScreen;
std::function<void()> PartyRowsRefresh;
std::function<void()> CharacterPanelRefresh;
std::function<void()> OpenOwnPaperdoll;
std::function<void(Tarn_Control*)> RaiseButtonClicked;
std::function<void(Tarn_Control*)> RaiseButtonUpdate;

namespace {

// One builder list per step, indexed by the step's value; builders run in registration order.
std::array<std::vector<TGameScreenBuilder>, static_cast<size_t>(TGameScreenStep::Count)> Builders;

struct TGameWindow {
    Tarn_Control* Window;
    Tarn_KillCheck* Check;
    std::function<void()> Close;
};
std::vector<TGameWindow> GameWindows;

// Drops windows that are already deleted and releases their kill-check references, so the list
// keeps only live windows.
void ForgetClosedWindows() {
    std::erase_if(GameWindows, [](const TGameWindow& w) {
        if (!w.Check->Killed) return false;
        ReleaseKillCheck(w.Check);
        return true;
    });
}

}  // namespace

void HidePanels() {
    for (Tarn_Label* panel : GameScreen.Panels())
        if (panel) panel->Hide();
}

void ShowPanel(Tarn_Control* panel) {
    HidePanels();
    if (panel) panel->Show();
}

void SetPointBar(int bar, int32_t current, int32_t maximum) {
    // Out-of-range bar numbers and empty slots are ignored.
    if (bar < 0 || bar >= static_cast<int>(GameScreen.PointBars.size())) return;
    if (Tarn_PointBar* pointBar = GameScreen.PointBars[static_cast<size_t>(bar)]) pointBar->SetValues(current, maximum);
}

void SetPointBar(int bar, int32_t current, int32_t maximum, const std::string& text) {
    SetPointBar(bar, current, maximum);
    // Checked again because the other overload returns silently on a bad index, and this one must
    // not index with it.
    if (bar < 0 || bar >= static_cast<int>(GameScreen.PointBars.size())) return;
    if (Tarn_PointBar* pointBar = GameScreen.PointBars[static_cast<size_t>(bar)]) pointBar->Text = text;
}

void RegisterGameScreenBuilder(TGameScreenStep step, TGameScreenBuilder builder) {
    Builders[static_cast<size_t>(step)].push_back(std::move(builder));
}

void RunGameScreenBuilders(TGameScreenStep step, Tarn_Control* parent) {
    for (const TGameScreenBuilder& builder : Builders[static_cast<size_t>(step)]) builder(parent);
}

void JoinGameWindows(Tarn_Control* window, std::function<void()> close) {
    if (!window) return;
    ForgetClosedWindows();
    // Reference() takes a kill-check reference, which ForgetClosedWindows or CloseGameWindows
    // releases later.
    GameWindows.push_back({window, window->Reference(), std::move(close)});
}

void CloseGameWindows() {
    // Closing one member may close others (a window and the handler waiting for its request):
    // each is checked just before its turn.
    std::vector<TGameWindow> members = std::move(GameWindows);
    GameWindows.clear();
    // Newest first, so a window joined later closes before the ones joined before it.
    for (auto w = members.rbegin(); w != members.rend(); ++w) {
        if (!w->Check->Killed) {
            if (w->Close)
                w->Close();
            else
                delete w->Window;
        }
    }
    // References are released only after every close, so each check can still be read as Killed
    // during the loop above.
    for (TGameWindow& w : members) ReleaseKillCheck(w.Check);
}

int OpenGameWindowCount() {
    ForgetClosedWindows();
    return static_cast<int>(GameWindows.size());
}

void ResetGameScreenParts() {
    for (auto& builders : Builders) builders.clear();
    // ReleaseKillCheck frees each check whose control is gone; live windows are forgotten without
    // being closed.
    for (TGameWindow& w : GameWindows) ReleaseKillCheck(w.Check);
    GameWindows.clear();
    GameScreen = {};
    PartyRowsRefresh = nullptr;
    CharacterPanelRefresh = nullptr;
    OpenOwnPaperdoll = nullptr;
    RaiseButtonClicked = nullptr;
    RaiseButtonUpdate = nullptr;
}
