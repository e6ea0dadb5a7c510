#pragma once
// Pets: a player's pets are stored rows (a quest gives them); the pet button lists them (72 ->
// 117, or 105 code 5 without any), a summon (77) places one beside its owner as a creature
// without a spawn, which follows his steps and map changes and steps aside from the tile he
// faces, and a dismiss, his leaving or his summoning another takes it away. A summoned pet gets a
// tenth of its owner's experience. The services dialogue offers the summoned pet a new name
// (108, answered by 70).

#include "protocol/player_service_messages.h"
#include "server/core/PetStore.h"
#include "server/game/Feature.h"
#include "server/game/PlayerServices.h"
#include "server/game/combat/Combat.h"
#include "server/game/quests/Quests.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TarnelServer {

class TMapWorld;

class TPets : public IWorldFeature,
              public IPlayerServices,
              public IExperienceShares,
              public IQuestPets {
public:
    /// The highest level a pet reaches.
    static constexpr uint8_t kMaxLevel = 100;
    /// Experience a pet needs in all to reach the level: 50 L (L - 1), so level 2 at 100, 3 at
    /// 300, 4 at 600.
    static uint32_t ExperienceForLevel(uint8_t level);
    static uint8_t LevelFor(uint32_t experience);
    /// The percent a pet has come from its level towards the next, 0..100 (100 at the top).
    static uint8_t PercentTowardsNext(const PetRecord& pet);

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Tick(TWorld& world) override;
    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;
    void Placed(TWorld& world, TPlayer& player) override;
    void LeftMap(TWorld& world, TPlayer& player) override;

    void OfferServices(TWorld& world, TPlayer& player,
                       std::vector<TServiceOption>& options) override;
    void ExperienceGranted(TWorld& world, TPlayer& player, uint32_t amount) override;
    void PetGiven(TWorld& world, TPlayer& player, const PetRecord& pet) override;

    void List(TWorld& world, TPlayer& player);
    void SummonOrDismiss(TWorld& world, TPlayer& player,
                         const Protocol::Client::SummonOrDismissPet& request);
    void Rename(TWorld& world, TPlayer& player, const Protocol::Client::NewPetName& request);

    /// The player's summoned pet as it stands in the world, or nullptr.
    const TCreature* SummonedCreature(const TPlayer& player);
    /// The player's pets as loaded and changed since.
    std::vector<PetRecord> PetsOf(const TPlayer& player);

private:
    struct TOwned {
        std::vector<PetRecord> Pets;
        int Summoned = -1;  ///< index into Pets, -1 for none
        /// The summoned pet's creature while it stands beside its owner.
        std::unique_ptr<TCreature> Creature;
        uint16_t Map = 0;  ///< the map the creature stands on
        bool RenameOffered = false;
    };

    void Summon(TWorld& world, TPlayer& player, TOwned& owned, int index);
    void Dismiss(TWorld& world, TOwned& owned);
    /// Takes the creature off its map, keeping the pet summoned.
    void TakeOff(TWorld& world, TOwned& owned);
    /// Puts the summoned pet beside its owner; false when no tile beside him is free.
    bool PlaceBeside(TWorld& world, TPlayer& player, TOwned& owned);
    /// One follow step: stays beside the owner, off the tile he faces.
    void Follow(TWorld& world, TPlayer& player, TOwned& owned);
    /// The free tiles beside the owner where the pet may stand, best first (behind him first).
    std::vector<std::pair<int, int>> SpotsBeside(TMapWorld& map, const TPlayer& player);
    uint32_t TakeInstanceId(TMapWorld& map);

    TPlayerTable<TOwned> Owners;
    /// The instance ids summoned pets hold, by map: above the map's own creatures.
    std::map<uint16_t, std::set<uint32_t>> UsedIds;
};

}  // namespace TarnelServer
