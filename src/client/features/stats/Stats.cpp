/*
 * Turns server messages 28, 94 and 97 and the raise answer 56 into changes of the player's model
 * through GainExperience, SetOwnStatus and SetStat. It rewrites the character window's labels
 * whenever the stats, points, guild or inventory events fire or the game is entered. The raise
 * buttons, wired when the character panel is built, send a raise and wait for its answer in
 * HandleRaiseResult, while RequestPending keeps a second raise from starting meanwhile. Each
 * button checks on its update whether a stat point is left and shows or hides itself accordingly.
 */
#include "client/features/stats/Stats.h"

#include <algorithm>

#include "client/chat/ChatArea.h"
#include "client/hud/GameScreenParts.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/CharacterState.h"
#include "client/player/Inventory.h"
#include "client/player/Player.h"
#include "client/player/PlayerEvents.h"
#include "client/runtime/Log.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/world/World.h"
#include "content/Experience.h"
#include "protocol/character_messages.h"
#include "protocol/skill_messages.h"
#include "rules/CharacterStats.h"

namespace stats {

namespace {

namespace S = Protocol::Server;

constexpr int kInformationTicks = 160;
constexpr int kExperienceLineKind = 9;
constexpr int kGold = 0;

/// What the next level still needs; nothing at the last level or past the requirement.
uint32_t ExperienceNeeded(uint32_t experience, int level) {
    // At or past the last level there is no next level to need experience for.
    if (level >= Content::kMaxLevel) return 0;
    // A negative level counts as 0, so it asks for level 1's requirement; with 150 experience and
    // a requirement of 200 the result is 50, and with 250 it is 0.
    const uint32_t next = Content::ExperienceForLevel(std::max(level, 0) + 1);
    return next > experience ? next - experience : 0;
}

/// The raise buttons stand only while a point is left to spend.
void FollowPoints(Tarn_Button* button) {
    const bool shown = CharacterState.StatPoints >= 1;
    // Show or Hide is called only when the wanted state differs from the current one.
    if (shown != static_cast<bool>(button->Visible)) shown ? button->Show() : button->Hide();
}

void BuildRaiseButtons(Tarn_Control*) {
    for (size_t i = 0; i < GameScreen.RaiseButtons.size(); ++i) {
        auto* button = dynamic_cast<Tarn_Button*>(GameScreen.RaiseButtons[i]);
        if (!button) continue;
        // The button's place in RaiseButtons is the stat index the click sends, captured by value.
        const int stat = static_cast<int>(i);
        button->OnClick = [stat](Tarn_Button*) { RequestRaise(stat); };
        button->OnUpdate = FollowPoints;
        FollowPoints(button);
    }
}

}  // namespace

std::array<std::string, 18> CharacterWindowTexts() {
    const TCharacterState& s = CharacterState;
    std::array<std::string, 18> texts;
    // The stats take the first labels in stat order; labels from index 6 onward have fixed
    // meanings.
    for (size_t i = 0; i < s.Stats.size(); ++i) texts[i] = std::to_string(s.Stats[i]);
    texts[6] = s.Name;
    texts[7] = s.GuildMember ? s.GuildName : "None";
    texts[8] = std::to_string(s.StatPoints);
    texts[9] = "0";
    texts[10] = std::to_string(Inventory.AmountOf(kGold));
    texts[11] = std::to_string(s.Level);
    texts[12] = std::to_string(s.Experience);
    texts[13] = std::to_string(ExperienceNeeded(s.Experience, s.Level));
    texts[14] = std::to_string(s.HitPoints);
    texts[15] = std::to_string(s.SecondPoints);
    texts[16] = "Neutral";
    texts[17] = Inventory.WeightText();
    return texts;
}

void RefreshCharacterWindow() {
    const std::array<std::string, 18> texts = CharacterWindowTexts();
    bool changed = false;
    // Skips labels not yet built and writes only texts that differ, so a refresh with no change
    // asks for no redraw.
    for (size_t i = 0; i < texts.size(); ++i)
        if (Tarn_TextLabel* label = GameScreen.CharacterLabels[i]; label && label->Text != texts[i]) {
            label->Text = texts[i];
            changed = true;
        }
    if (changed) RequestRedraw();
}

void HandleExperienceGained(const S::ExperienceGained& m) {
    if (!MainChar) return;
    // A level reached shows when its emote (12) counts it; until then the bar stands full.
    GainExperience(m.Amount);
    const std::string amount = std::to_string(m.Amount);
    ShowInformation("[Information] You gained " + amount + " exp", kInformationTicks);
    AddSystemLine("You gained " + amount + " EXP", kExperienceLineKind);
}

void HandleOwnStatusValues(const S::OwnStatusValues& m) {
    // Only logs; the clamping below happens either way, so HP 120 with a maximum of 100 is stored
    // as 100.
    if (m.HitPoints > m.MaxHitPoints || m.SecondPoints > m.MaxSecondPoints)
        Log("own status values: HP %u / %u, TP %u / %u: the current values kept to their maxima", m.HitPoints,
            m.MaxHitPoints, m.SecondPoints, m.MaxSecondPoints);
    SetOwnStatus(m.MaxWeight, m.MaxHitPoints, std::min(m.HitPoints, m.MaxHitPoints), m.MaxSecondPoints,
                 std::min(m.SecondPoints, m.MaxSecondPoints));
}

void HandleBaseStatistics(const S::BaseStatistics& m) {
    // 97 follows a reset (91), which gives back the points of every level gained.
    const int points = Rules::ResetStatPoints(CharacterState.Level);
    for (size_t i = 0; i < m.Stats.size(); ++i) SetStat(static_cast<int>(i), m.Stats[i], points);
}

void RequestRaise(int stat) {
    // Sends nothing while another answer is awaited or no point is left, so no second wait is
    // queued.
    if (RequestPending() || CharacterState.StatPoints < 1) return;
    SendToServer(Protocol::Client::RaiseStat{static_cast<uint8_t>(stat)});
    PlayInterfaceSound(kRaiseSound);
    // The answer is handled by HandleRaiseResult when the server's 56 arrives.
    Wait({Answer<S::StatRaiseResult>(HandleRaiseResult)});
}

void HandleRaiseResult(const S::StatRaiseResult& m) {
    switch (m.Result) {
        case S::StatRaiseOutcome::Raised: {
            const TCharacterState& s = CharacterState;
            // The stat index comes from the server and is checked before it indexes the stats.
            if (m.Stat >= s.Stats.size()) {
                Log("stat raise result names stat %u; ignored", m.Stat);
                return;
            }
            // A raise with no point left is dropped, so points never go below zero; stat 10 with 3
            // points becomes 11 with 2.
            if (s.StatPoints < 1) return;
            SetStat(m.Stat, s.Stats[m.Stat] + 1, s.StatPoints - 1);
            return;
        }
        case S::StatRaiseOutcome::Refused: ShowInformation("[Warning] Couldn't raise stat", kInformationTicks); return;
    }
    // Reached only for a result matching neither case above.
    Log("stat raise result %u unknown; nothing shown", static_cast<unsigned>(m.Result));
}

void RegisterStats() {
    OnServer<S::ExperienceGained>(HandleExperienceGained);
    OnServer<S::OwnStatusValues>(HandleOwnStatusValues);
    OnServer<S::BaseStatistics>(HandleBaseStatistics);
    RegisterGameScreenBuilder(TGameScreenStep::CharacterPanel, BuildRaiseButtons);
    // Each of these events rewrites the whole set of labels.
    for (TEvent<>* change : {&StatsChanged, &PointsChanged, &GuildChanged, &InventoryChanged})
        change->Subscribe(RefreshCharacterWindow);
    GameEntered.Subscribe([](const TCharacterState&) { RefreshCharacterWindow(); });
}

const TClientModule StatsFeature{"stats", RegisterStats, [] {}};

}  // namespace stats
