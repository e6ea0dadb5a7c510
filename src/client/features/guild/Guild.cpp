/*
 * Connects guild server messages to the player's guild state and to notices. State changes go
 * through SetOwnGuild. GuildChanged subscribers then refresh the character window's guild row and
 * call FollowGuildState. Join and registration results map their codes to notice texts, and a join
 * request opens a yes-or-no prompt whose answer goes back to the server. Reset forgets the guild
 * master window.
 */
#include "client/features/guild/Guild.h"

#include <string>

#include "client/features/guild/GuildMaster.h"
#include "client/hud/GameScreenParts.h"
#include "client/hud/GameWindows.h"
#include "client/hud/NPCWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Log.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "protocol/guild_messages.h"
#include "rules/Guilds.h"

namespace guild {

namespace {

namespace S = Protocol::Server;
namespace C = Protocol::Client;

/// The character window's guild row follows the model.
void ShowGuildRow() {
    Tarn_TextLabel* label = GameScreen.CharacterLabels[kGuildLabel];
    // The guild row label may not exist yet. In that case nothing is drawn, and the row is filled
    // on entering the game.
    if (!label) return;
    label->Text = CharacterState.GuildMember ? CharacterState.GuildName : "None";
    RequestRedraw();
}

void RegisterGuild() {
    RegisterNPCWindowKind(S::NPCWindowKind::GuildMaster, OpenGuildMaster);
    OnServer<S::GuildStateChanged>(HandleGuildStateChanged);
    OnServer<S::GuildJoinResult>([](const S::GuildJoinResult& m) { ShowJoinResult(m.Code); });
    OnServer<S::GuildRegistrationResult>([](const S::GuildRegistrationResult& m) { ShowRegistrationResult(m.Code); });
    OnServer<S::GuildJoinRequest>(HandleJoinRequest);
    // The row is also filled on entering the game, not only on guild changes.
    GameEntered.Subscribe([](const TCharacterState&) { ShowGuildRow(); });
    GuildChanged.Subscribe(ShowGuildRow);
    GuildChanged.Subscribe(FollowGuildState);
}

void ResetGuild() { ForgetGuildMaster(); }

}  // namespace

void HandleGuildStateChanged(const S::GuildStateChanged& m) {
    switch (m.Change) {
        case S::GuildStateChange::Left: SetOwnGuild(false, "", "", 0, ""); return;
        case S::GuildStateChange::Joined: SetOwnGuild(true, m.GuildName, m.Tag, m.Rank, m.RankName); return;
        // A rank change keeps the current guild name and tag and replaces only the rank and its
        // name.
        case S::GuildStateChange::RankChanged:
            if (!CharacterState.GuildMember) {
                Log("guild: a new rank while not in a guild ignored");
                return;
            }
            SetOwnGuild(true, CharacterState.GuildName, CharacterState.GuildTag, m.Rank, m.RankName);
            return;
    }
}

void ShowJoinResult(uint32_t result) {
    struct TText {
        const char* Caption;
        const char* Text;
    };
    // The result code indexes this table directly. For example, 5 shows "Not enough gold" and 0
    // shows "Joined guild".
    static constexpr TText kTexts[] = {
        {"Joined guild", "You have been accepted into the guild."},
        {"Joining guild failed", "Your join request has been refused."},
        {"Guild doesn't exist", "The guild you specified doesn't exist."},
        {"Recruiter doesn't exist", "The name you specified is not a recruiter\nof the guild."},
        {"Recruiter not present", "The recruiter you specified is not present."},
        {"Not enough gold", "The guild is too poor to recruit you."},
    };
    // Codes 6 and above have no text and are only logged.
    if (result >= std::size(kTexts)) {
        Log("guild: join result %u has no text", static_cast<unsigned>(result));
        return;
    }
    ShowNotice(kTexts[result].Text, kTexts[result].Caption);
}

void ShowRegistrationResult(uint32_t result) {
    static constexpr const char* kTexts[] = {
        nullptr,
        "You need a party of at least 7 players.",
        "All party members have to be guildless.",
        "Invalid tag or guild name.",
        "Guild name is already in use.",
        "Guild tag is already in use.",
        "You do not have enough gold.",
        "All party members need to be present.",
    };
    // Code 0 has no entry, and codes past the table are ignored without a log line.
    if (result >= std::size(kTexts) || !kTexts[result]) return;
    ShowNotice(kTexts[result], "Guild not created");
}

void HandleJoinRequest(const S::GuildJoinRequest& m) {
    if (!CharacterState.GuildMember) {
        Log("guild: a join request while not in a guild ignored");
        return;
    }
    // The rank that recruits at its own cost is told so; the others' recruits are paid by the bank.
    const std::string text = m.Applicant + (CharacterState.GuildRank == Rules::kPayingRecruiterRank
                                                ? " wants to join your guild. You will be\ncharged 1k. Do you accept?"
                                                : " wants to join your guild. 1k will be\ntaken from the guild bank. "
                                                  "Do you accept?");
    auto* prompt =
        new Tarn_PromptWindow(text, "Guild join request", [applicant = m.Applicant](Tarn_PromptWindow*, bool yes) {
            SendToServer(C::GuildJoinAnswer{yes, applicant});
        });
    TGameWindowKind kind;
    // The prompt closes when the connection is lost.
    kind.ClosesOnLostConnection = true;
    JoinGameWindows(prompt, std::move(kind));
}

const TClientModule GuildFeature{"guild", RegisterGuild, ResetGuild};

}  // namespace guild
