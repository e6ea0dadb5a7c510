#pragma once
// Reputation and new names. Reputation: 73 rates another character (112 answers); the services
// dialogue's "My reputation" tells the player his score. Renaming: the services dialogue offers
// "Change my name" once per interval; picking it asks for the name (106 result 0), and the one 69
// that may follow renames the character in one write before its answer (106).

#include "protocol/player_service_messages.h"
#include "server/game/Feature.h"
#include "server/game/PlayerServices.h"

#include <cstdint>

namespace TarnelServer {

class TReputation : public IWorldFeature, public IPlayerServices {
public:
    /// A rater adjusts one reputation at most this often.
    static constexpr int64_t kRatingIntervalSeconds = 600;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Leave(TWorld& world, TPlayer& player) override;
    void OfferServices(TWorld& world, TPlayer& player,
                       std::vector<TServiceOption>& options) override;

    void Rate(TWorld& world, TPlayer& player, const Protocol::Client::ReputationAdjustment& m);
    void Rename(TWorld& world, TPlayer& player, const Protocol::Client::NewCharacterName& m);
    /// Whether the services dialogue offers the player a new name now.
    bool MayRename(TWorld& world, TPlayer& player);

private:
    void ShowScore(TWorld& world, TPlayer& player);
    void OfferName(TWorld& world, TPlayer& player);

    /// Players who were asked for a new name (106 result 0) and have not answered yet.
    TPlayerTable<bool> NameOffered;
};

/// Wall clock seconds of the world's clock.
int64_t WallSeconds(const TWorld& world);

}  // namespace TarnelServer
