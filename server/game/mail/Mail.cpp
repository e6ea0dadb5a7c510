/*
 * Serves the mailbox through the store's IPostStore. Opening the mailbox rebuilds per-player
 * TListHandles, which map the small handles the client sees to stored mail ids, so Read and Delete
 * translate handles through the last listing. SendMail checks the text, finds the recipient,
 * applies his ignore list, and writes with kLimits; the store's outcome becomes a result code, and
 * failures also get a warning notice. Without a post store, the mailbox lists nothing, reads and
 * deletes fail, and sends are refused.
 */
#include "server/game/mail/Mail.h"

#include "protocol/chat_messages.h"
#include "protocol/friend_list_messages.h"
#include "protocol/game_menu_messages.h"
#include "rules/PostText.h"
#include "server/core/CharacterStore.h"
#include "server/core/Log.h"
#include "server/game/Ignoring.h"
#include "server/game/Outbound.h"
#include "server/game/WorldRow.h"
#include "server/game/WorldSessions.h"

#include <algorithm>

namespace TarnelServer {

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::Server::Code;

// The largest age that fits kMailAgeBits; older ages are clamped to it.
constexpr uint32_t kMaxAge = (1u << Protocol::kMailAgeBits) - 1;
/// 82's refusal for what the client's own results do not name; a notice says why.
constexpr uint8_t kMailRefused = 3;

// The world's clock plus the configured offset, used both to stamp new mails and to age stored
// ones.
int64_t WallMs(const TWorld& world) { return world.Now() + world.Settings().WallOffsetMs; }

// Example: a mail written 90500 ms ago is 90 s old. A time in the future clamps to 0.
uint32_t AgeSeconds(const TWorld& world, int64_t writtenAtMs) {
    const int64_t age = (WallMs(world) - writtenAtMs) / 1000;
    return static_cast<uint32_t>(std::clamp<int64_t>(age, 0, kMaxAge));
}

void Warn(TPlayer& player, const std::string& text) {
    S::ServerNotice notice;
    notice.Mode = S::ServerNotice::kInformation;
    notice.Text = "[Warning] " + text;
    Send(player, notice);
}

// The refusal code comes first, then a warning notice that says why.
void Refuse(TPlayer& player, const std::string& why) {
    Send(player, S::MailSendResult{kMailRefused});
    Warn(player, why);
}

bool Listed(const std::vector<ListedCharacter>& list, int64_t id) {
    return std::any_of(list.begin(), list.end(),
                       [&](const ListedCharacter& e) { return e.Id == id; });
}

}  // namespace

void TMail::AddRows(TSessionTable& table, TWorldSessions& world) {
    using W = TWorld;
    using P = TPlayer;
    using Se = TSession;
    table.Add({
        WorldRow<C::OpenMailbox>(world, {2, 1000},
                                 [this](W& w, Se&, P& p, const C::OpenMailbox&) { Open(w, p); }),
        WorldRow<C::ReadMail>(
            world, {4, 1000},
            [this](W& w, Se&, P& p, const C::ReadMail& m) { Read(w, p, m.MailId); }),
        WorldRow<C::DeleteMail>(
            world, {4, 1000},
            [this](W& w, Se&, P& p, const C::DeleteMail& m) { Delete(w, p, m.MailId); }),
        WorldRow<C::SendMail>(world, {2, 1000},
                              [this](W& w, Se&, P& p, const C::SendMail& m) { SendMail(w, p, m); }),
    });
}

// Sends nothing when no mails are unread. A database error is logged, and entering goes on.
void TMail::Enter(TWorld& world, TPlayer& player) {
    IPostStore* store = world.Store().Posts();
    if (!store) return;
    try {
        if (const size_t unread = store->UnreadMails(player.Character.Id))
            Send(player, S::NewMail{static_cast<uint32_t>(unread)});
    } catch (const TDatabaseError& e) {
        LogLine(std::string("mail: unread count: ") + e.what());
    }
}

void TMail::Leave(TWorld&, TPlayer& player) { Handles.Erase(player); }

// The handles are cleared on every listing, so handles from an older list stop resolving. On a
// database error both the list and the handles are emptied, so they still agree.
void TMail::Open(TWorld& world, TPlayer& player) {
    IPostStore* store = world.Store().Posts();
    TListHandles& handles = Handles[player];
    S::MailboxContents contents;
    handles.Rows.clear();
    if (store) {
        try {
            for (const StoredHeading& mail :
                 store->LoadMailbox(player.Character.Id, S::MailboxContents::kMaxMails)) {
                handles.Rows.push_back(mail.Id);
                // Only the low three bits of the flags are sent.
                contents.Mails.push_back({mail.Author, mail.Subject,
                                          AgeSeconds(world, mail.WrittenAtMs),
                                          static_cast<uint8_t>(mail.Flags & 7)});
            }
        } catch (const TDatabaseError& e) {
            LogLine(std::string("mail: mailbox: ") + e.what());
            handles.Rows.clear();
            contents.Mails.clear();
        }
    }
    contents.FirstMailId = handles.FirstId();
    Send(player, contents);
}

// The answer is Unavailable unless the handle resolves and the store returns the mail. A handle
// missing from the last listing resolves to 0.
void TMail::Read(TWorld& world, TPlayer& player, uint16_t handle) {
    S::MailText answer;
    answer.Result = Code(S::PostReadOutcome::Unavailable);
    const TListHandles* handles = Handles.Find(player);
    const int64_t id = handles ? handles->Find(handle) : 0;
    IPostStore* store = world.Store().Posts();
    if (id != 0 && store) {
        if (auto mail = store->ReadMail(player.Character.Id, id)) {
            answer.Result = Code(S::PostReadOutcome::Shown);
            answer.Sender = mail->Heading.Author;
            answer.Subject = mail->Heading.Subject;
            answer.Age = AgeSeconds(world, mail->Heading.WrittenAtMs);
            answer.Lines = std::move(mail->Lines);
        }
    }
    Send(player, answer);
}

void TMail::Delete(TWorld& world, TPlayer& player, uint16_t handle) {
    TListHandles* handles = Handles.Find(player);
    const int64_t id = handles ? handles->Find(handle) : 0;
    IPostStore* store = world.Store().Posts();
    if (id == 0 || !store || !store->DeleteMail(player.Character.Id, id)) {
        Send(player, S::MailDeleteResult{Code(S::MailDeleteOutcome::NotPossible), 0});
        return;
    }
    // A handle is forgotten only once the store confirms the deletion, and the reply echoes it.
    handles->Forget(handle);
    Send(player, S::MailDeleteResult{Code(S::MailDeleteOutcome::Deleted), handle});
}

void TMail::SendMail(TWorld& world, TPlayer& player, const C::SendMail& request) {
    IPostStore* store = world.Store().Posts();
    IFriendListStore* characters = world.Store().FriendLists();
    if (!store || !characters) return Refuse(player, "Mail cannot be sent here.");
    if (Rules::CheckPostText(request.Subject, request.Lines) != Rules::TPostTextFault::None)
        return Refuse(player, "This message cannot be sent.");
    const std::optional<ListedCharacter> recipient = characters->FindCharacter(request.Recipient);
    if (!recipient)
        return Send(player, S::MailSendResult{Code(S::MailSendOutcome::NoSuchRecipient)});
    // In the world his lists are the slice's in memory; away, the stored ones.
    TPlayer* present = world.FindCharacter(recipient->Id);
    const bool ignored = present
                             ? Ignores(world, *present, player)
                             : Listed(characters->LoadList(recipient->Id, Protocol::kIgnoreList),
                                      player.Character.Id);
    if (ignored) return Send(player, S::MailSendResult{Code(S::MailSendOutcome::Ignored)});
    const NewText mail{player.Character.Id, player.Character.Name, request.Subject, request.Lines,
                       WallMs(world)};
    // Each outcome other than Written returns with a refusal and a reason.
    switch (store->SendMail(recipient->Id, mail, kLimits)) {
        case TWriteOutcome::Written: break;
        case TWriteOutcome::MailboxFull:
            return Refuse(player, recipient->Name + "'s mailbox is full.");
        case TWriteOutcome::TooOften:
            return Refuse(player, "You can send at most " + std::to_string(kLimits.SentPerHour) +
                                      " mails an hour.");
        case TWriteOutcome::Failed:
            return Refuse(player, "The mail could not be delivered. Please try again later.");
    }
    Send(player, S::MailSendResult{Code(S::MailSendOutcome::Sent)});
    // A recipient in the world is told at once; one away learns of it from Enter.
    if (present) Send(*present, S::NewMail{1});
}

}  // namespace TarnelServer
