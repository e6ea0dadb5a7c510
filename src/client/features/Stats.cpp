/*
 * Applies the server's experience and own-status messages to the player. HandleExperienceGained
 * adds the amount through GainExperience and reports it on the information bar and as a system
 * chat line. HandleOwnStatusValues rejects impossible values before passing them to SetOwnStatus.
 * ExperienceBar turns experience and level into point bar 3's numbers and text, and
 * ShowExperienceBar draws it. RegisterStats subscribes both handlers.
 */
#include "client/features/Stats.h"

#include <algorithm>

#include "client/chat/ChatArea.h"
#include "client/net/MessageRegistry.h"
#include "client/player/Player.h"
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

// With ExperienceForLevel(5) = 1000 and (6) = 1500, experience 1200 gives 200 of 500 and "1200 /
// 300"; 1700 gives a full bar, 500 of 500, and "1700 / 0"; 900 gives 0 of 500 and "900 / 600". A
// level outside 0..kMaxLevel is clamped first.
TExperienceBar ExperienceBar(uint32_t experience, int level) {
    level = std::clamp(level, 0, Content::kMaxLevel);
    const uint32_t floor = Content::ExperienceForLevel(level);
    if (level == Content::kMaxLevel) return {1, 1, std::to_string(experience) + " / 0"};
    const uint32_t next = Content::ExperienceForLevel(level + 1);
    // The clamp keeps the bar within 0..span when experience lies outside the level's range;
    // std::clamp requires floor not above next.
    const uint32_t within = std::clamp(experience, floor, next) - floor;
    return {static_cast<int32_t>(within), static_cast<int32_t>(next - floor),
            std::to_string(experience) + " / " + std::to_string(next - std::min(experience, next))};
}

void HandleExperienceGained(const Protocol::Server::ExperienceGained& m) {
    if (!MainChar) return;
    // A level reached shows when its emote (12) counts it; until then the bar stands full.
    GainExperience(m.Amount);
    const std::string amount = std::to_string(m.Amount);
    ShowInformation("[Information] You gained " + amount + " exp", kInformationTicks);
    AddSystemLine("You gained " + amount + " EXP", kExperienceLineKind);
}

void HandleOwnStatusValues(const Protocol::Server::OwnStatusValues& m) {
    // HP must have a nonzero maximum, and neither current value may exceed its maximum; a zero TP
    // maximum passes with TP 0.
    if (m.MaxHitPoints == 0 || m.HitPoints > m.MaxHitPoints || m.SecondPoints > m.MaxSecondPoints) {
        Log("own status values: HP %u / %u, TP %u / %u cannot stand; ignored", m.HitPoints, m.MaxHitPoints,
            m.SecondPoints, m.MaxSecondPoints);
        return;
    }
    SetOwnStatus(static_cast<int>(m.MaxWeight), static_cast<int>(m.MaxHitPoints), static_cast<int>(m.HitPoints),
                 static_cast<int>(m.MaxSecondPoints), static_cast<int>(m.SecondPoints));
}

void RegisterStats() {
    using namespace Protocol::Server;
    OnServer<ExperienceGained>(HandleExperienceGained);
    OnServer<OwnStatusValues>(HandleOwnStatusValues);
}
