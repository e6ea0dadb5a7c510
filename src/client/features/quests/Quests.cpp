/*
 * Routes the server's quest messages to the two quest windows and deletes both windows on reset.
 * The dialogue handler either closes the open dialogue or, after checking that its numbers fit the
 * answer, replaces it with a new one. The progress handler opens the progress window only when
 * none is open. RegisterQuests binds both handlers.
 */
#include "client/features/quests/Quests.h"

#include "client/features/quests/Tarn_QuestDialogueWindow.h"
#include "client/features/quests/Tarn_QuestProgressWindow.h"
#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/player/CharacterState.h"
#include "client/runtime/Log.h"

namespace quests {

namespace S = Protocol::Server;

void HandleQuestDialogue(const S::QuestDialogue& m) {
    if (m.Action == S::QuestDialogueAction::Close) {
        // The window's destructor clears GlobalQuestDialogueWindow, so deleting here is enough to
        // close it. With no dialogue open, the pointer is null and the delete does nothing.
        delete GlobalQuestDialogueWindow;
        return;
    }
    // The answer writes the numbers back in these widths: a wider one would name another dialogue.
    const auto& bits = Protocol::Client::QuestAnswer::kNumberBits;
    for (size_t i = 0; i < m.Numbers.size(); ++i)
        if (m.Numbers[i] >= (uint32_t{1} << bits[i])) {
            Log("quests: dialogue number %zu (%u) wider than %d bits; dialogue ignored", i,
                static_cast<unsigned>(m.Numbers[i]), bits[i]);
            return;
        }
    // The old dialogue is deleted first, because the new window's constructor asserts that the
    // global is empty.
    delete GlobalQuestDialogueWindow;
    auto* window = new Tarn_QuestDialogueWindow(m.Title, m.Lines, m.Options);
    // Every number fits 30 bits or fewer after the check above, so the cast to a signed 32-bit
    // value keeps it unchanged.
    for (size_t i = 0; i < m.Numbers.size(); ++i) window->Numbers[i] = static_cast<int32_t>(m.Numbers[i]);
    TGameWindowKind kind;
    kind.ClosesOnLostConnection = true;
    JoinGameWindows(window, std::move(kind));
}

void HandleQuestProgress(const S::QuestProgress& m) {
    if (GQuestWindow) return;
    std::vector<Tarn_QuestInfo> infos;
    for (const auto& q : m.Quests) infos.push_back({q.State, q.Name, q.Description, q.Step, q.Progress});
    auto* window = new Tarn_QuestProgressWindow(CharacterState.Name, std::move(infos));
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = kind.BlocksMapDrop = kind.ClosesOnLostConnection = true;
    JoinGameWindows(window, std::move(kind));
}

void RegisterQuests() {
    OnServer<S::QuestDialogue>(HandleQuestDialogue);
    OnServer<S::QuestProgress>(HandleQuestProgress);
}

void ResetQuests() {
    delete GlobalQuestDialogueWindow;
    // The destructor already clears the global, so setting it to nullptr again only repeats that.
    GlobalQuestDialogueWindow = nullptr;
    delete GQuestWindow;
    GQuestWindow = nullptr;
}

const TClientModule QuestsFeature{"quests", RegisterQuests, ResetQuests};

}  // namespace quests
