/*
 * Runs the quest givers' dialogues and tracks each player's quest progress. Talk picks a node from
 * the player's quest rows (NodeFor), and Show sends it while remembering the dialogue's four
 * numbers and its option count. Answer serves an answer only when those numbers match, checks the
 * giver again, then runs the option's action. Accept, Count and Complete write to the quest store
 * first and change the rows, the character or the client only after the write succeeds. Rows are
 * loaded on Enter and dropped on Leave, and Bring goals are measured against the inventory each
 * time they are asked.
 */
#include "server/game/quests/Quests.h"

#include "content/Content.h"
#include "content/Experience.h"
#include "protocol/game_menu_messages.h"
#include "protocol/interface_messages.h"
#include "protocol/inventory_messages.h"
#include "rules/InventoryGrid.h"
#include "server/core/Characters.h"
#include "server/core/Log.h"
#include "server/game/World.h"
#include "server/game/WorldRow.h"
#include "server/game/combat/Combat.h"

#include <algorithm>

namespace TarnelServer {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

namespace {

// Quest answers: at most four a second, since one dialogue may take several answers in a row.
constexpr TRate kAnswerRate{4, 1000};
/// The game menu's requests: at most one a second each.
constexpr TRate kMenuRate{1, 1000};
// The inventory grid's cap on one stack; PlaceFor refuses a reward that would push a stack past
// it.
constexpr uint64_t kMaxStack = Rules::InventoryGrid::kMaxStack;

// Used for the accept, progress, no-room and pet messages.
void Inform(TPlayer& player, const std::string& text) {
    S::ServerNotice notice;
    notice.Mode = S::ServerNotice::kInformation;
    notice.Text = "[Information] " + text;
    Send(player, notice);
}

// Bring goals and their progress are measured with this, so they follow the inventory as it is
// now.
uint64_t Held(CharacterRecord& c, uint16_t item) {
    const InventoryEntry* entry = FindEntry(c, item);
    return entry ? entry->Amount : 0;
}

/// Where amount more of item goes: its stack, or a free place for a new one; 0 when neither fits
/// or the stack would pass the cap.
uint8_t PlaceFor(CharacterRecord& c, uint16_t item, uint64_t amount) {
    // An item with no content data gets no place. An existing stack must take the whole amount, or
    // 0 is returned; a new stack needs FreePlace to find room. 0 always means failure.
    const Tarn_ItemData* data = Content::Item(item);
    if (!data) return 0;
    if (const InventoryEntry* entry = FindEntry(c, item))
        return entry->Amount + amount <= kMaxStack ? entry->Position : 0;
    return amount <= kMaxStack ? FreePlace(c, *data) : 0;
}

}  // namespace

// Three rate-limited rows run their handlers inside the world: dialogue answers, the services menu
// and the quest list.
void TQuests::AddRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    using Se = TSession;
    table.Add({
        WorldRow<C::QuestAnswer>(
            world, kAnswerRate,
            [this](W& w, Se&, P& p, const C::QuestAnswer& m) { Answer(w, p, m); }),
        WorldRow<C::GameMenuRequest74>(
            world, kMenuRate,
            [this](W& w, Se&, P& p, const C::GameMenuRequest74&) { ShowServices(w, p); }),
        WorldRow<C::GameMenuRequest76>(
            world, kMenuRate,
            [this](W& w, Se&, P& p, const C::GameMenuRequest76&) { ShowProgress(w, p); }),
    });
}

// Talking to a creature spawned with the "quest" role reaches Talk.
void TQuests::Start(TWorld& world) {
    world.Roles().Claim("quest", [this](TWorld& w, TPlayer& p, TCreature& c) { Talk(w, p, c); });
}

// Players[player] creates the entry even without a store. If LoadQuests throws, nothing is
// assigned and the player starts with no rows.
void TQuests::Enter(TWorld& world, TPlayer& player) {
    TPlayerQuests& mine = Players[player];
    IQuestStore* store = world.Store().Quests();
    if (!store) return;
    try {
        for (const QuestRecord& row : store->LoadQuests(player.Character.Id))
            mine.Rows[row.Quest] = row;
    } catch (const TDatabaseError& e) {
        LogLine("error: the quests of '" + player.Character.Name + "': " + e.what());
    }
}

// Drops the rows, the open dialogue and any offered services.
void TQuests::Leave(TWorld&, TPlayer& player) { Players.Erase(player); }

// A node the quest lacks closes the dialogue instead. The serial is raised on every Show, so an
// answer to an earlier dialogue no longer matches Numbers. The option count is kept so Answer can
// bound the index.
void TQuests::Show(TPlayer& player, uint32_t npc, const TQuest& quest, uint8_t node) {
    const TQuestDialogueNode* n = quest.Node(node);
    if (!n) return Close(player);
    TPlayerQuests& mine = Players[player];
    S::QuestDialogue m;
    m.Action = S::QuestDialogueAction::Open;
    m.Numbers = {npc, quest.Id, node, ++mine.Serial};
    m.Title = n->Title;
    m.Lines = n->Lines;
    for (const TQuestOption& o : n->Options) m.Options.push_back(o.Text);
    mine.Dialogue = {true, m.Numbers, n->Options.size()};
    Send(player, m);
}

// The dialogue is marked closed before the client is told, so any answer after this is refused
// until the next Show.
void TQuests::Close(TPlayer& player) {
    Players[player].Dialogue.Open = false;
    S::QuestDialogue m;
    m.Action = S::QuestDialogueAction::Close;
    Send(player, m);
}

// Kill and Talk goals compare the stored count. Example: Amount 5 and Count 5 means the goal is
// met.
bool TQuests::GoalMet(TPlayer& player, const TQuest& quest, const QuestRecord& row) {
    if (quest.Goal == TQuestGoal::Bring)
        return Held(player.Character, quest.Target) >= quest.Amount;
    return row.Count >= quest.Amount;
}

// With no row, the quest is offered if it has no prerequisite, or if the prerequisite's row has
// State 1. Example: quest 7 needs quest 3 and row 3 has State 0, so this gives kNotYetNode. A row
// with nonzero State gives kDoneNode.
uint8_t TQuests::NodeFor(TPlayer& player, const TQuest& quest) {
    auto& rows = Players[player].Rows;
    auto row = rows.find(quest.Id);
    if (row == rows.end()) {
        if (quest.Prerequisite == 0) return kOfferNode;
        auto before = rows.find(quest.Prerequisite);
        return before != rows.end() && before->second.State == 1 ? kOfferNode : kNotYetNode;
    }
    if (row->second.State != 0) return kDoneNode;
    return GoalMet(player, quest, row->second) ? kGoalMetNode : kUnderwayNode;
}

// The spawn's role number names the quest. A creature without a spawn, or a number not in the
// table, opens nothing.
void TQuests::Talk(TWorld&, TPlayer& player, TCreature& creature) {
    const TQuest* quest = creature.Spawn ? Table.Find(creature.Spawn->RoleNumber) : nullptr;
    if (!quest) return;
    Show(player, creature.InstanceId, *quest, NodeFor(player, *quest));
}

// Numbers {0,0,0,serial} mark the services dialogue. Each IPlayerServices feature appends its
// options, and "Close" comes last, so its index equals Services.size() and runs nothing.
void TQuests::ShowServices(TWorld& world, TPlayer& player) {
    if (!player.Serving()) return world.DropRequest(player);
    TPlayerQuests& mine = Players[player];
    S::QuestDialogue m;
    m.Action = S::QuestDialogueAction::Open;
    m.Numbers = {0, 0, 0, ++mine.Serial};
    m.Title = "Services";
    m.Lines = {"What can I do for you?"};
    mine.Services.clear();
    world.ForEachFeature<IPlayerServices>(
        [&](IPlayerServices& slice) { slice.OfferServices(world, player, mine.Services); });
    for (const TServiceOption& option : mine.Services) m.Options.push_back(option.Text);
    m.Options.push_back("Close");
    mine.Dialogue = {true, m.Numbers, m.Options.size()};
    Send(player, m);
}

// A closed dialogue, stale numbers or an option out of range is logged, and the dialogue is
// closed.
void TQuests::Answer(TWorld& world, TPlayer& player, const C::QuestAnswer& answer) {
    if (!player.Serving()) return world.DropRequest(player);
    const TOpenDialogue d = Players[player].Dialogue;
    if (!d.Open || answer.Numbers != d.Numbers || answer.Option >= d.Options) {
        LogLine("refused quest answer " + std::to_string(answer.Numbers[1]) + "/" +
                std::to_string(answer.Numbers[2]) + " option " + std::to_string(answer.Option) +
                " by '" + player.Character.Name + "'");
        return Close(player);
    }
    const uint32_t npc = d.Numbers[0];
    const TQuest* quest = Table.Find(d.Numbers[1]);
    if (!quest) {  // the services dialogue: an offered service, or "Close"
        // The list is moved out and cleared, so it serves one answer only. The chosen service runs
        // after the dialogue has closed, so it can open its own prompt.
        std::vector<TServiceOption> services = std::move(Players[player].Services);
        Players[player].Services.clear();
        Close(player);
        if (d.Numbers[1] == 0 && answer.Option < services.size())
            services[answer.Option].Chosen(world, player);
        return;
    }
    // npc is the giver's instance id, used as a 1-based index into the map's creatures. The giver
    // is checked again because the player may have moved, or the giver left, since Show.
    TMapWorld& map = world.MapOf(player);
    if (npc == 0 || npc > map.Creatures.size()) return Close(player);
    const TCreature& giver = *map.Creatures[npc - 1];
    if (!giver.OnMap || !giver.Spawn || giver.Spawn->Role != "quest" ||
        giver.Spawn->RoleNumber != quest->Id || Distance(player, giver) > kReach)
        return Close(player);
    // Show recorded these numbers only for a node the quest has, and Option was checked against
    // that node's option count.
    const TQuestOption& option =
        quest->Node(static_cast<uint8_t>(d.Numbers[2]))->Options.at(answer.Option);
    switch (option.Action) {
        case TQuestAction::Goto: return Show(player, npc, *quest, option.Node);
        case TQuestAction::Close: return Close(player);
        case TQuestAction::Accept: return Accept(world, player, npc, *quest);
        case TQuestAction::Complete: return Complete(world, player, npc, *quest);
    }
}

// An Accept from an old dialogue finds the real state here. The row (state 0, count 0) is stored
// before the in-memory rows change.
void TQuests::Accept(TWorld& world, TPlayer& player, uint32_t npc, const TQuest& quest) {
    // Only an offer can be taken; anything else shows where the player stands.
    if (NodeFor(player, quest) != kOfferNode)
        return Show(player, npc, quest, NodeFor(player, quest));
    IQuestStore* store = world.Store().Quests();
    const QuestRecord row{quest.Id, 0, 0};
    if (!store || !store->SaveQuest(player.Character.Id, row)) return Close(player);
    Players[player].Rows[quest.Id] = row;
    Close(player);
    Inform(player, "Quest accepted: " + quest.Name);
}

// All changes are built on the copy `after` and the transfer list t, so nothing changes in memory
// if there is no room or the store refuses.
void TQuests::Complete(TWorld& world, TPlayer& player, uint32_t npc, const TQuest& quest) {
    if (NodeFor(player, quest) != kGoalMetNode)
        return Show(player, npc, quest, NodeFor(player, quest));
    CharacterRecord& c = player.Character;
    CharacterRecord after = c;
    std::vector<ItemTransfer> t;
    if (quest.Goal == TQuestGoal::Bring) {
        t.push_back({quest.Target, quest.Amount,
                     ItemPlace::Inventory(c.Id, FindEntry(c, quest.Target)->Position),
                     ItemPlace::Outside(), "quest"});
        TakeFromInventory(after, quest.Target, quest.Amount);
    }
    std::vector<TQuestReward> rewards;
    // Gold is carried as item 0 and placed like any other reward. Example: Gold 50 and Items
    // {(12,3)} give rewards [(0,50),(12,3)].
    if (quest.Gold > 0) rewards.push_back({0, quest.Gold});
    rewards.insert(rewards.end(), quest.Items.begin(), quest.Items.end());
    for (const TQuestReward& r : rewards) {
        // Each reward is placed on `after`, so later rewards see the places taken by earlier ones.
        // One without room ends the completion with nothing written.
        const uint8_t position = PlaceFor(after, r.Item, r.Amount);
        if (position == 0) {
            Close(player);
            return Inform(player, "You have no room for the reward of " + quest.Name + ".");
        }
        t.push_back({r.Item, r.Amount, ItemPlace::Outside(), ItemPlace::Inventory(c.Id, position),
                     "quest"});
        GiveToInventory(after, r.Item, r.Amount, position);
    }
    QuestRecord done = Players[player].Rows[quest.Id];
    done.State = 1;
    // The stored total is added in 64 bits and clamped to Content::kMaxExperience.
    const uint32_t experience = static_cast<uint32_t>(
        std::min<uint64_t>(Content::kMaxExperience, uint64_t{c.Experience} + quest.Experience));
    PetRecord pet{0, quest.PetKind, quest.PetName, 1, 0};
    PetRecord* givesPet = quest.PetName.empty() ? nullptr : &pet;
    IQuestStore* store = world.Store().Quests();
    // One FinishQuest call stores the done state, the experience, the transfers and the pet
    // together.
    if (!store || !store->FinishQuest(c.Id, done, experience, t, givesPet)) return Close(player);
    // Only after the store succeeded: the character takes the changes, the client hears of each
    // item, and the pet listeners hear of a pet that is already stored.
    c = std::move(after);
    Players[player].Rows[quest.Id] = done;
    if (quest.Goal == TQuestGoal::Bring) Send(player, S::ItemTaken{quest.Target, quest.Amount});
    for (const TQuestReward& r : rewards) Send(player, S::ItemGiven{r.Item, r.Amount});
    if (auto* combat = world.Feature<TCombat>())
        combat->GrantExperience(world, player, quest.Experience);
    if (givesPet) {
        world.ForEachFeature<IQuestPets>(
            [&](IQuestPets& pets) { pets.PetGiven(world, player, pet); });
        Inform(player, "You got a pet: " + pet.Name + ".");
    }
    Show(player, npc, quest, kFinishedNode);
}

// Every row is listed, done ones included.
void TQuests::ShowProgress(TWorld& world, TPlayer& player) {
    if (!player.Serving()) return world.DropRequest(player);
    S::QuestProgress m;
    for (const auto& [id, row] : Players[player].Rows) {
        const TQuest* quest = Table.Find(id);
        if (!quest) continue;  // a quest taken out of the table since
        m.Quests.push_back({row.State, quest->Name, quest->Description, quest->Icon,
                            ProgressOf(player, *quest, row)});
    }
    Send(player, m);
}

std::string TQuests::ProgressOf(TPlayer& player, const TQuest& quest, const QuestRecord& row) {
    if (row.State != 0) return "Done";
    // Example: holding 8 towards an Amount of 5 shows "5/5 Rat".
    const uint64_t so =
        quest.Goal == TQuestGoal::Bring ? Held(player.Character, quest.Target) : row.Count;
    return std::to_string(std::min<uint64_t>(so, quest.Amount)) + "/" +
           std::to_string(quest.Amount) + " " + quest.Progress;
}

// A failed write leaves the count unchanged and tells the player nothing.
void TQuests::Count(TWorld& world, TPlayer& player, const TQuest& quest, QuestRecord& row) {
    QuestRecord counted = row;
    ++counted.Count;
    IQuestStore* store = world.Store().Quests();
    if (!store || !store->SaveQuest(player.Character.Id, counted)) return;
    row = counted;
    Inform(player, quest.Name + ": " + ProgressOf(player, quest, row));
}

// Only underway Kill quests on this creature's kind, below their Amount, are counted, so counting
// stops at Amount. One kill can count for several quests.
void TQuests::CreatureKilled(TWorld& world, TPlayer& player, const TCreature& creature) {
    TPlayerQuests* mine = Players.Find(player);
    if (!mine) return;
    for (auto& [id, row] : mine->Rows) {
        const TQuest* quest = Table.Find(id);
        if (quest && row.State == 0 && quest->Goal == TQuestGoal::Kill &&
            quest->Target == creature.Kind->Kind && row.Count < quest->Amount)
            Count(world, player, *quest, row);
    }
}

// The same as CreatureKilled, for Talk goals.
void TQuests::TalkedTo(TWorld& world, TPlayer& player, const TCreature& creature) {
    TPlayerQuests* mine = Players.Find(player);
    if (!mine) return;
    for (auto& [id, row] : mine->Rows) {
        const TQuest* quest = Table.Find(id);
        if (quest && row.State == 0 && quest->Goal == TQuestGoal::Talk &&
            quest->Target == creature.Kind->Kind && row.Count < quest->Amount)
            Count(world, player, *quest, row);
    }
}

}  // namespace TarnelServer
