#pragma once
// Quests: talking to a creature with the role `quest N` opens quest N's dialogue (109) at the node
// the player's state calls for, and its answers (71) go to another node, take the quest or
// complete it. Kills and talks count towards the goals through the fight's and the acts' hooks.
// The game menu's requests show the services dialogue (74) and the quest list (110 for 76).

#include "protocol/player_service_messages.h"
#include "server/core/QuestStore.h"
#include "server/game/Feature.h"
#include "server/game/PlayerServices.h"
#include "server/game/acts/Acts.h"
#include "server/game/creatures/Creatures.h"
#include "server/game/quests/QuestTable.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TarnelServer {

/// A pet given as a quest's reward, as the slice that keeps the players' pets hears it: its row
/// is stored already.
class IQuestPets {
public:
    virtual ~IQuestPets() = default;
    virtual void PetGiven(TWorld& world, TPlayer& player, const PetRecord& pet) = 0;
};

class TQuests : public IWorldFeature, public ICreatureKills, public ICreatureTalk {
public:
    /// A giver serves the player's answers while he stands this close.
    static constexpr int kReach = 5;

    void AddRows(TSessionTable& table, TWorldSessions& world) override;
    void Start(TWorld& world) override;
    void Enter(TWorld& world, TPlayer& player) override;
    void Leave(TWorld& world, TPlayer& player) override;

    /// The quests the role numbers name; the program and the tests set them before anyone enters.
    void UseTable(TQuestTable table) { Table = std::move(table); }

    void Talk(TWorld& world, TPlayer& player, TCreature& creature);
    void Answer(TWorld& world, TPlayer& player, const Protocol::Client::QuestAnswer& answer);
    void ShowServices(TWorld& world, TPlayer& player);
    void ShowProgress(TWorld& world, TPlayer& player);
    void CreatureKilled(TWorld& world, TPlayer& player, const TCreature& creature) override;
    void TalkedTo(TWorld& world, TPlayer& player, const TCreature& creature) override;

    /// What the list shows of the goal: "3/5 Rat", or "Done" once the quest is done.
    std::string ProgressOf(TPlayer& player, const TQuest& quest, const QuestRecord& row);

private:
    /// The dialogue the player was last shown; its numbers must come back with the answer.
    struct TOpenDialogue {
        bool Open = false;
        std::array<uint32_t, 4> Numbers{};  ///< NPC instance id, quest id, node, serial
        size_t Options = 0;
    };
    struct TPlayerQuests {
        std::map<uint16_t, QuestRecord> Rows;
        TOpenDialogue Dialogue;
        std::vector<TServiceOption>
            Services;  ///< of the services dialogue last shown, "Close" not counted
        uint8_t Serial = 0;
    };

    void Show(TPlayer& player, uint32_t npc, const TQuest& quest, uint8_t node);
    void Close(TPlayer& player);
    /// The node talking to the giver opens for the player's state.
    uint8_t NodeFor(TPlayer& player, const TQuest& quest);
    bool GoalMet(TPlayer& player, const TQuest& quest, const QuestRecord& row);
    void Accept(TWorld& world, TPlayer& player, uint32_t npc, const TQuest& quest);
    void Complete(TWorld& world, TPlayer& player, uint32_t npc, const TQuest& quest);
    /// Counts one towards the goal and tells the player.
    void Count(TWorld& world, TPlayer& player, const TQuest& quest, QuestRecord& row);

    TQuestTable Table;
    TPlayerTable<TPlayerQuests> Players;
};

}  // namespace TarnelServer
