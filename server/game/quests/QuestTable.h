#pragma once
// The quests the NPCs give, read at start-up from two tab-separated files beside the creature
// table: quests.tsv (Quest, Name, Description, Progress, Icon, Prerequisite, Goal, Target, Amount,
// Gold, Experience, Items, Pet) and quest_dialogue.tsv (Quest, Node, Title, Lines, Options). Each
// has a header line; `#` lines are comments. What the wire cannot carry or the content does not
// know is refused with file:line.

#include "server/core/MapStore.h"
#include "server/game/CreatureTable.h"
#include "server/game/DataTables.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TarnelServer {

enum class TQuestGoal : uint8_t { Talk, Kill, Bring };

/// The nodes the server opens by the player's state; further nodes are reached by `goto`.
enum TQuestNode : uint8_t {
    kOfferNode = 0,     ///< not taken yet
    kUnderwayNode = 1,  ///< taken, the goal not met
    kGoalMetNode = 2,   ///< taken, the goal met: its options complete the quest
    kFinishedNode = 3,  ///< shown once the quest was completed
    kDoneNode = 4,      ///< talking again after it was done
    kNotYetNode = 5,    ///< its prerequisite is not done (only for quests that have one)
};

enum class TQuestAction : uint8_t { Goto, Accept, Complete, Close };

struct TQuestOption {
    TQuestAction Action = TQuestAction::Close;
    uint8_t Node = 0;  ///< Goto only
    std::string Text;
};

struct TQuestDialogueNode {
    std::string Title;
    /// The lines as the client gets them: a line of one "\n" ends a page.
    std::vector<std::string> Lines;
    std::vector<TQuestOption> Options;
};

struct TQuestReward {
    uint16_t Item = 0;
    uint32_t Amount = 0;
};

struct TQuest {
    uint16_t Id = 0;
    std::string Name, Description;
    std::string Progress;  ///< the goal's word: "3/5 Rat"
    uint8_t Icon = 0;
    uint16_t Prerequisite = 0;  ///< a quest that must be done first, 0 for none
    TQuestGoal Goal = TQuestGoal::Talk;
    uint16_t Target = 0;  ///< the NPC kind to talk to or kill, or the item to bring
    uint16_t Amount = 1;
    uint32_t Gold = 0, Experience = 0;
    std::vector<TQuestReward> Items;
    /// The pet it gives, of this creature kind with this name; PetName empty for none.
    uint8_t PetKind = 0;
    std::string PetName;
    std::map<uint8_t, TQuestDialogueNode> Nodes;

    const TQuestDialogueNode* Node(uint8_t node) const;
};

using TQuestSource = TTableSource;

class TQuestTable {
public:
    static constexpr size_t kMaxName = 63, kMaxDescription = 127, kMaxProgress = 31, kMaxText = 255,
                            kMaxRewards = 8;

    /// Parses the two files' texts; one "file:line: what" per mistake, empty when right.
    std::vector<std::string> Parse(const TQuestSource& quests, const TQuestSource& dialogue);
    /// Reads quests.tsv and quest_dialogue.tsv from folder.
    std::vector<std::string> Load(const std::string& folder);
    /// Every `quest N` spawn must name a quest of the table.
    std::vector<std::string> CheckSpawns(const TMapStore& maps) const;
    /// Every pet a quest gives must be of a creature kind nobody can attack.
    std::vector<std::string> CheckPets(const TCreatureTable& creatures) const;

    const TQuest* Find(uint32_t id) const;
    const std::map<uint16_t, TQuest>& All() const { return Quests; }

private:
    std::map<uint16_t, TQuest> Quests;
};

}  // namespace TarnelServer
