#pragma once
// Quests: message 109 opens the quest dialogue (replacing an open one) or closes it, and 110 opens
// the quest progress window unless it is open already. The game menu's buttons send the requests
// (74, 76); the answers arrive as these ordinary messages.

#include "client/runtime/Module.h"
#include "protocol/player_service_messages.h"

namespace quests {

/// Server message 109: sub 0 a new dialogue with its numbers, sub 1 the open one closes. Numbers
/// wider than the answer carries back (30, 16, 8, 8 bits) are refused.
void HandleQuestDialogue(const Protocol::Server::QuestDialogue& m);
/// Server message 110: the progress window, titled with the player's name.
void HandleQuestProgress(const Protocol::Server::QuestProgress& m);

void RegisterQuests();
void ResetQuests();
extern const TClientModule QuestsFeature;

}  // namespace quests
