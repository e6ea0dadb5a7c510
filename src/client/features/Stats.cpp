#include "client/features/Stats.h"

#include <algorithm>

#include "client/chat/ChatArea.h"
#include "client/features/Inventory.h"
#include "client/net/MessageRegistry.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Log.h"
#include "client/ui/GameScreenParts.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/world/GameWorld.h"
#include "client/world/World.h"
#include "content/Experience.h"
#include "protocol/character_messages.h"

namespace {

constexpr int kExperienceBar = 3;
constexpr int kInformationTicks = 160;
constexpr int kExperienceLineKind = 9;

}  // namespace

void ShowExperienceBar() {
    const TExperienceBar bar = ExperienceBar(CharacterState.Experience, CharacterState.Level);
    SetPointBar(kExperienceBar, bar.Current, bar.Maximum, bar.Text);
}

TExperienceBar ExperienceBar(uint32_t experience, int level) {
    level = std::clamp(level, 0, Content::kMaxLevel);
    const uint32_t floor = Content::ExperienceForLevel(level);
    if (level == Content::kMaxLevel) return {1, 1, std::to_string(experience) + " / 0"};
    const uint32_t next = Content::ExperienceForLevel(level + 1);
    const uint32_t within = std::clamp(experience, floor, next) - floor;
    return {static_cast<int32_t>(within), static_cast<int32_t>(next - floor),
            std::to_string(experience) + " / " + std::to_string(next - std::min(experience, next))};
}

void HandleExperienceGained(const Protocol::Server::ExperienceGained& m) {
    if (!MainChar) return;
    TCharacterState& s = CharacterState;
    s.Experience =
        static_cast<uint32_t>(std::min<uint64_t>(uint64_t{s.Experience} + m.Amount, Content::kMaxExperience));
    // A level reached shows when its emote (12) counts it; until then the bar stands full.
    ShowExperienceBar();
    const std::string amount = std::to_string(m.Amount);
    ShowInformation("[Information] You gained " + amount + " exp", kInformationTicks);
    AddSystemLine("You gained " + amount + " EXP", kExperienceLineKind);
}

void HandleOwnStatusValues(const Protocol::Server::OwnStatusValues& m) {
    if (m.MaxHitPoints == 0 || m.HitPoints > m.MaxHitPoints || m.SecondPoints > m.MaxSecondPoints) {
        Log("own status values: HP %u / %u, TP %u / %u cannot stand; ignored", m.HitPoints, m.MaxHitPoints,
            m.SecondPoints, m.MaxSecondPoints);
        return;
    }
    TCharacterState& s = CharacterState;
    s.MaxWeight = m.MaxWeight;
    s.MaxHitPoints = m.MaxHitPoints;
    s.HitPoints = m.HitPoints;
    s.MaxSecondPoints = m.MaxSecondPoints;
    s.SecondPoints = m.SecondPoints;
    s.HitPointText = PointText(s.HitPoints, s.MaxHitPoints);
    s.SecondPointText = PointText(s.SecondPoints, s.MaxSecondPoints);
    Inventory.SetMaxWeight(m.MaxWeight);
    // The game screen's bars follow the status, as for every other change of points.
    if (WorldSeams.StatusChanged) WorldSeams.StatusChanged();
}

void RegisterStats() {
    using namespace Protocol::Server;
    OnServer<ExperienceGained>(HandleExperienceGained);
    OnServer<OwnStatusValues>(HandleOwnStatusValues);
}
