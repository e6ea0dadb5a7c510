/*
 * Holds the state the game screen shares with features: the GameScreen parts, the button events
 * and one builder list per construction step. It also has the helpers that switch panels and feed
 * the point bars. Builders run in registration order when RunGameScreenBuilders reaches their
 * step. ResetGameScreenParts empties the builder lists and events and clears every pointer.
 */
#include "client/hud/GameScreenParts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "client/player/CharacterState.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_PointBar.h"
#include "content/Experience.h"

TGameScreenParts GameScreen;
TEvent<Tarn_Label*> PanelOpened;
TEvent<> OwnPaperdollRequested;
TEvent<uint8_t> ListRequested;
TEvent<uint8_t, std::string> ListAddRequested;

namespace {

constexpr int kExperienceBar = 3;

// Indexed by the step's enum value; Count gives the number of lists.
std::array<std::vector<TGameScreenBuilder>, static_cast<size_t>(TGameScreenStep::Count)> Builders;

}  // namespace

// Null panels are skipped, so this is a no-op before the screen is built.
void HidePanels() {
    for (Tarn_Label* panel : GameScreen.Panels())
        if (panel) panel->Hide();
}

void ShowPanel(Tarn_Control* panel) {
    HidePanels();
    if (panel) panel->Show();
}

void SetPointBar(int bar, int32_t current, int32_t maximum) {
    // Out-of-range index or missing bar: nothing happens.
    if (bar < 0 || bar >= static_cast<int>(GameScreen.PointBars.size())) return;
    if (Tarn_PointBar* pointBar = GameScreen.PointBars[static_cast<size_t>(bar)]) pointBar->SetValues(current, maximum);
}

void SetPointBar(int bar, int32_t current, int32_t maximum, const std::string& text) {
    SetPointBar(bar, current, maximum);
    // The first overload returns silently on a bad index, so the check is repeated before the text
    // is set.
    if (bar < 0 || bar >= static_cast<int>(GameScreen.PointBars.size())) return;
    if (Tarn_PointBar* pointBar = GameScreen.PointBars[static_cast<size_t>(bar)]) pointBar->Text = text;
}

// The level is clamped to 0..kMaxLevel. Below the last level, experience is clamped into the
// level's span. With a level start of 100, the next at 250 and experience 180, the bar is 80 of
// 150 and the text "180 / 70". Experience past the next level fills the bar and shows 0 still
// needed.
TExperienceBar ExperienceBar(uint32_t experience, int level) {
    level = std::clamp(level, 0, Content::kMaxLevel);
    const uint32_t floor = Content::ExperienceForLevel(level);
    if (level == Content::kMaxLevel) return {1, 1, std::to_string(experience) + " / 0"};
    const uint32_t next = Content::ExperienceForLevel(level + 1);
    const uint32_t within = std::clamp(experience, floor, next) - floor;
    return {static_cast<int32_t>(within), static_cast<int32_t>(next - floor),
            std::to_string(experience) + " / " + std::to_string(next - std::min(experience, next))};
}

void ShowExperienceBar() {
    const TExperienceBar bar = ExperienceBar(CharacterState.Experience, CharacterState.Level);
    SetPointBar(kExperienceBar, bar.Current, bar.Maximum, bar.Text);
}

void RegisterGameScreenBuilder(TGameScreenStep step, TGameScreenBuilder builder) {
    // Builders run in the order they were registered; a step with none does nothing.
    Builders[static_cast<size_t>(step)].push_back(std::move(builder));
}

void RunGameScreenBuilders(TGameScreenStep step, Tarn_Control* parent) {
    for (const TGameScreenBuilder& builder : Builders[static_cast<size_t>(step)]) builder(parent);
}

void ResetGameScreenParts() {
    for (auto& builders : Builders) builders.clear();
    GameScreen = {};
    PanelOpened.Clear();
    OwnPaperdollRequested.Clear();
    ListRequested.Clear();
    ListAddRequested.Clear();
}
