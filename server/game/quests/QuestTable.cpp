/*
 * Parses a quest table and a quest dialogue table into Quests, keyed by quest id. Bad rows are
 * skipped with "source:line: message" errors instead of stopping the parse. Quest rows are checked
 * field by field, and prerequisites are checked once every row is in, so a quest may name a later
 * one. Dialogue rows are then attached as nodes to quests already parsed. Each quest is then
 * checked for its required nodes and for goto targets that exist. Load reads both files and parses
 * only when both were read, while CheckSpawns and CheckPets test the parsed quests against the
 * maps and creature kinds.
 */
#include "server/game/quests/QuestTable.h"

#include "content/Content.h"
#include "content/Experience.h"
#include "protocol/player_service_messages.h"
#include "rules/InventoryGrid.h"
#include "rules/Names.h"
#include "server/game/DataTables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TarnelServer {

namespace {

using Dialogue = Protocol::Server::QuestDialogue;

// getline drops a final empty part, so one is added: "a," gives "a" and "", while "" gives no
// parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

/// Items a quest may take or give: known and with a place in the inventory (gold included).
bool Carried(uint64_t item) {
    // Items 52 and 53 and ids above 65535 are refused before any lookup; any other item must be
    // known and take up at least one cell.
    if (item == 52 || item == 53 || item > 0xFFFF) return false;
    const Tarn_ItemData* data = Content::Item(static_cast<int>(item));
    return data && data->Width > 0 && data->Height > 0;
}

/// "item:amount,item:amount" or "-".
bool ParseRewards(const std::string& text, std::vector<TQuestReward>& rewards) {
    if (text == "-") return true;
    // An empty text yields no entries and so fails the non-empty check below, and a trailing comma
    // yields an empty entry with no colon.
    for (const std::string& entry : Split(text, ',')) {
        const size_t colon = entry.find(':');
        uint64_t item = 0, amount = 0;
        if (colon == std::string::npos || !TableNumber(entry.substr(0, colon), 1, 0xFFFF, item) ||
            !TableNumber(entry.substr(colon + 1), 1, Rules::InventoryGrid::kMaxStack, amount) ||
            !Carried(item))
            return false;
        rewards.push_back({static_cast<uint16_t>(item), static_cast<uint32_t>(amount)});
    }
    return !rewards.empty() && rewards.size() <= TQuestTable::kMaxRewards;
}

/// "kind:Name" or "-": a creature kind with a picture and a pet name.
bool ParsePet(const std::string& text, TQuest& quest) {
    if (text == "-") return true;
    const size_t colon = text.find(':');
    uint64_t kind = 0;
    // The kind must be below Protocol::kNPCCount; whether it is a usable creature is checked later
    // by CheckPets.
    if (colon == std::string::npos ||
        !TableNumber(text.substr(0, colon), 0, Protocol::kNPCCount - 1, kind) ||
        !Rules::IsValidPetName(text.substr(colon + 1)))
        return false;
    quest.PetKind = static_cast<uint8_t>(kind);
    quest.PetName = text.substr(colon + 1);
    return true;
}

/// "A line|Another\nThe second page": "|" parts lines, "\n" ends a page.
bool ParseLines(const std::string& text, std::vector<std::string>& lines) {
    if (text == "-") return true;
    for (const std::string& part : Split(text, '|')) {
        size_t from = 0;
        // The table holds a backslash and an n as two characters, hence the step of 2. "A\nB"
        // becomes "A", "\n", "B", and each "\n" marker counts towards kMaxLines.
        for (size_t at; (at = part.find("\\n", from)) != std::string::npos; from = at + 2) {
            lines.push_back(part.substr(from, at - from));
            lines.emplace_back("\n");
        }
        lines.push_back(part.substr(from));
    }
    // "A\n" leaves an empty last line after its page's end; the page ends there.
    if (lines.size() >= 2 && lines.back().empty() && lines[lines.size() - 2] == "\n")
        lines.pop_back();
    return lines.size() <= Dialogue::kMaxLines &&
           std::all_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.size() <= TQuestTable::kMaxText; });
}

/// "accept:Gladly.|goto 6:Tell me more.|close:Not now."
bool ParseOptions(const std::string& text, std::vector<TQuestOption>& options) {
    if (text == "-") return true;
    for (const std::string& entry : Split(text, '|')) {
        const size_t colon = entry.find(':');
        if (colon == std::string::npos) return false;
        const std::string action = entry.substr(0, colon);
        TQuestOption option;
        option.Text = entry.substr(colon + 1);
        uint64_t node = 0;
        // Only "goto " followed by a number 0..255 stores a node; any other action word rejects
        // the whole cell.
        if (action == "accept")
            option.Action = TQuestAction::Accept;
        else if (action == "complete")
            option.Action = TQuestAction::Complete;
        else if (action == "close")
            option.Action = TQuestAction::Close;
        else if (action.starts_with("goto ") && TableNumber(action.substr(5), 0, 255, node))
            option = {TQuestAction::Goto, static_cast<uint8_t>(node), option.Text};
        else
            return false;
        // The text is checked after the action, so every option needs 1..kMaxText characters of
        // text.
        if (option.Text.empty() || option.Text.size() > TQuestTable::kMaxText) return false;
        options.push_back(std::move(option));
    }
    return options.size() <= Dialogue::kMaxOptions;
}

}  // namespace

const TQuestDialogueNode* TQuest::Node(uint8_t node) const {
    auto it = Nodes.find(node);
    return it == Nodes.end() ? nullptr : &it->second;
}

std::vector<std::string> TQuestTable::Parse(const TQuestSource& quests,
                                            const TQuestSource& dialogue) {
    std::vector<std::string> errors;
    Quests.clear();
    auto fail = [&](const TQuestSource& source, int line, const std::string& what) {
        errors.push_back(source.Name + ":" + std::to_string(line) + ": " + what);
    };
    // The row number of each accepted quest is kept so that later cross-checks can point at its
    // line.
    std::map<uint16_t, int> questLines;

    for (const auto& [line, f] : TableRows(quests.Text)) {
        uint64_t id = 0, icon = 0, prerequisite = 0, target = 0, amount = 0, gold = 0,
                 experience = 0;
        TQuest q;
        const bool goalKnown =
            f.size() == 13 && (f[6] == "talk" || f[6] == "kill" || f[6] == "bring");
        if (f.size() != 13 || !TableNumber(f[0], 1, 0xFFFF, id) || f[1].empty() ||
            f[1].size() > kMaxName || f[2].size() > kMaxDescription || f[3].empty() ||
            !TableNumber(f[4], 0, 7, icon) || !TableNumber(f[5], 0, 0xFFFF, prerequisite) ||
            !goalKnown || !TableNumber(f[7], 0, 0xFFFF, target) ||
            !TableNumber(f[8], 1, 0xFFFF, amount) ||
            !TableNumber(f[9], 0, Rules::InventoryGrid::kMaxStack, gold) ||
            !TableNumber(f[10], 0, Content::kMaxExperience, experience)) {
            fail(quests, line,
                 "a quest is: id (1..65535), name (1..63 characters), description (at most 127), "
                 "progress word, icon (0..7), prerequisite, talk|kill|bring, target, amount "
                 "(1..65535), gold, experience, items, pet");
            continue;
        }
        q.Id = static_cast<uint16_t>(id);
        q.Name = f[1];
        q.Description = f[2];
        q.Progress = f[3];
        q.Icon = static_cast<uint8_t>(icon);
        q.Prerequisite = static_cast<uint16_t>(prerequisite);
        q.Goal = f[6] == "talk"   ? TQuestGoal::Talk
                 : f[6] == "kill" ? TQuestGoal::Kill
                                  : TQuestGoal::Bring;
        q.Target = static_cast<uint16_t>(target);
        q.Amount = static_cast<uint16_t>(amount);
        q.Gold = static_cast<uint32_t>(gold);
        q.Experience = static_cast<uint32_t>(experience);
        // "65535/65535 " before the word must still fit the progress text.
        const size_t counted = 2 * std::to_string(amount).size() + 2;
        if (q.Progress.size() + counted > kMaxProgress) {
            fail(quests, line, "the progress word is longer than the progress text can carry");
            continue;
        }
        if (q.Goal == TQuestGoal::Talk && q.Amount != 1) {
            fail(quests, line, "a talk goal has the amount 1");
            continue;
        }
        if (q.Goal == TQuestGoal::Bring && !Carried(q.Target)) {
            fail(quests, line, "item " + f[7] + " cannot be brought");
            continue;
        }
        if (!ParseRewards(f[11], q.Items)) {
            fail(quests, line, "items are - or item:amount, comma separated (at most 8)");
            continue;
        }
        if (!ParsePet(f[12], q)) {
            fail(quests, line,
                 "a pet is - or kind:name, the kind 0..216, the name 3..20 letters and spaces");
            continue;
        }
        // A duplicate id is rejected here, after all other checks, so the first valid row with
        // that id wins.
        if (Quests.count(q.Id)) {
            fail(quests, line, "quest " + f[0] + " is listed twice");
            continue;
        }
        questLines[q.Id] = line;
        Quests.emplace(q.Id, std::move(q));
    }
    // A quest that fails this check stays in Quests; only an error is added.
    for (const auto& [id, q] : Quests)
        if (q.Prerequisite != 0 && (q.Prerequisite == id || !Quests.count(q.Prerequisite)))
            fail(quests, questLines[id],
                 "prerequisite " + std::to_string(q.Prerequisite) + " is no other quest");

    std::map<std::pair<uint16_t, uint8_t>, int> nodeLines;
    for (const auto& [line, f] : TableRows(dialogue.Text)) {
        uint64_t id = 0, node = 0;
        TQuestDialogueNode n;
        if (f.size() != 5 || !TableNumber(f[0], 1, 0xFFFF, id) ||
            !TableNumber(f[1], 0, 255, node) || f[2].empty() || f[2].size() > kMaxText) {
            fail(dialogue, line,
                 "a dialogue node is: quest, node (0..255), title (1..255 characters), lines, "
                 "options");
            continue;
        }
        n.Title = f[2];
        if (!ParseLines(f[3], n.Lines)) {
            fail(dialogue, line, "lines are - or texts of at most 255 characters parted by |");
            continue;
        }
        if (!ParseOptions(f[4], n.Options)) {
            fail(dialogue, line,
                 "options are - or action:text parted by |, the action accept, complete, close "
                 "or goto N");
            continue;
        }
        // The quest lookup comes after the text checks, so a row with a bad cell is reported for
        // that cell even when its quest is unknown.
        auto quest = Quests.find(static_cast<uint16_t>(id));
        if (quest == Quests.end()) {
            fail(dialogue, line, "no quest " + f[0] + " in " + quests.Name);
            continue;
        }
        // emplace keeps the first node with a number and reports a later duplicate.
        if (!quest->second.Nodes.emplace(static_cast<uint8_t>(node), std::move(n)).second) {
            fail(dialogue, line, "node " + f[1] + " of quest " + f[0] + " is listed twice");
            continue;
        }
        nodeLines[{quest->first, static_cast<uint8_t>(node)}] = line;
    }
    for (const auto& [id, q] : Quests) {
        std::vector<uint8_t> needed = {kOfferNode, kUnderwayNode, kGoalMetNode, kFinishedNode,
                                       kDoneNode};
        // kNotYetNode is required only when a prerequisite exists.
        if (q.Prerequisite != 0) needed.push_back(kNotYetNode);
        for (uint8_t node : needed)
            if (!q.Node(node))
                fail(quests, questLines[id],
                     "quest " + std::to_string(id) + " has no dialogue node " +
                         std::to_string(node) + " in " + dialogue.Name);
        // Every goto target must be a node of the same quest; the error points at the node's own
        // dialogue line.
        for (const auto& [number, node] : q.Nodes)
            for (const TQuestOption& o : node.Options)
                if (o.Action == TQuestAction::Goto && !q.Node(o.Node))
                    fail(dialogue, nodeLines[{id, number}],
                         "goto " + std::to_string(o.Node) + ": quest " + std::to_string(id) +
                             " has no such node");
    }
    return errors;
}

std::vector<std::string> TQuestTable::Load(const std::string& folder) {
    std::vector<std::string> errors;
    const std::vector<TTableSource> sources =
        ReadTableSources(folder, {"quests.tsv", "quest_dialogue.tsv"}, errors);
    // Parse runs only when both files were read, so sources[0] and sources[1] are present.
    return errors.empty() ? Parse(sources[0], sources[1]) : errors;
}

std::vector<std::string> TQuestTable::CheckSpawns(const TMapStore& maps) const {
    return CheckRoleNumbers(maps, "quest", [this](uint32_t id) { return Find(id) != nullptr; });
}

std::vector<std::string> TQuestTable::CheckPets(const TCreatureTable& creatures) const {
    std::vector<std::string> errors;
    for (const auto& [id, q] : Quests) {
        if (q.PetName.empty()) continue;
        const CreatureKind* kind = creatures.Find(q.PetKind);
        // A pet kind must exist and be neither attackable nor aggressive.
        if (!kind || kind->Attackable || kind->Aggressive)
            errors.push_back("quest " + std::to_string(id) + ": pet kind " +
                             std::to_string(q.PetKind) +
                             " is no creature kind that is neither attackable nor aggressive");
    }
    return errors;
}

const TQuest* TQuestTable::Find(uint32_t id) const {
    auto it = Quests.find(static_cast<uint16_t>(id));
    // Checking the range keeps a truncated id from matching: 65537 would be cast to 1 and find
    // quest 1 without it.
    return id <= 0xFFFF && it != Quests.end() ? &it->second : nullptr;
}

}  // namespace TarnelServer
