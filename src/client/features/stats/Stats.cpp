#include "client/features/stats/Stats.h"

#include "client/chat/ChatArea.h"
#include "client/net/MessageRegistry.h"
#include "client/player/Player.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/world/World.h"
#include "protocol/character_messages.h"

namespace stats {

namespace {

constexpr int kInformationTicks = 160;
constexpr int kExperienceLineKind = 9;

}  // namespace

void HandleExperienceGained(const Protocol::Server::ExperienceGained& m) {
    if (!MainChar) return;
    // A level reached shows when its emote (12) counts it; until then the bar stands full.
    GainExperience(m.Amount);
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
    SetOwnStatus(static_cast<int>(m.MaxWeight), static_cast<int>(m.MaxHitPoints), static_cast<int>(m.HitPoints),
                 static_cast<int>(m.MaxSecondPoints), static_cast<int>(m.SecondPoints));
}

void RegisterStats() {
    using namespace Protocol::Server;
    OnServer<ExperienceGained>(HandleExperienceGained);
    OnServer<OwnStatusValues>(HandleOwnStatusValues);
}

const TClientModule StatsFeature{"stats", RegisterStats, [] {}};

}  // namespace stats
