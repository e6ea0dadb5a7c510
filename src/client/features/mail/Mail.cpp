/*
 * Carries out mail and town boards. It turns server contents into list windows and sends read,
 * write, delete and post requests. Each request that expects an answer is followed by a Wait
 * holding one Answer, joined as an input-holding handler. Windows that may be deleted while such a
 * wait is pending are reached through kill checks, and CloseChecked deletes them only if still
 * alive. Before anything is sent, write windows check their text with WriteFault.
 */
#include "client/features/mail/Mail.h"

#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Notification.h"
#include "rules/Names.h"
#include "rules/PostText.h"

namespace mail {

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;

constexpr uint32_t kNewMailColour = 16757960;
constexpr int kNewMailX = 480;
constexpr int kNewMailSound = 57, kBoardSound = 4;

/// Feature windows: walking and Tab wait while they are open, a lost connection closes them.
void JoinAsWindow(Tarn_Control* window) {
    // Unlike a wait, a feature window also closes on a lost connection and blocks drops onto the
    // map.
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = kind.ClosesOnLostConnection = kind.BlocksMapDrop = true;
    JoinGameWindows(window, std::move(kind));
}

/// A request's waiting handler: it holds the input too, and leaving the game ends it.
void JoinAsWait(Tarn_ModalHandler* handler) {
    // A wait is not closed on a lost connection; its deleter deletes the handler when the set
    // drops it.
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = true;
    JoinGameWindows(handler, std::move(kind), [handler] { delete handler; });
}

/// A result the client does not know ends the wait and leaves the windows as they are.
void UnknownResult(const char* what, uint32_t result) {
    Log("mail: %s result %u not known; the window stays", what, static_cast<unsigned>(result));
}

// The lines are copied into the read-only post window, which joins as a feature window.
Tarn_PostWindow* OpenReader(const std::string& name, const std::string& subject, std::vector<std::string> lines) {
    auto* window = new Tarn_PostWindow(true);
    window->NameEdit->Text = name;
    window->SubjectEdit->Text = subject;
    window->SetLines(lines);
    JoinAsWindow(window);
    return window;
}

/// Deletes a window unless it was deleted meanwhile, and lets go of the reference.
void CloseChecked(Tarn_Control* window, Tarn_KillCheck* check) {
    // A null check means there is no window to close. A window the toolkit already deleted is
    // skipped, and the reference is released in either case.
    if (!check) return;
    if (!check->Killed) delete window;
    ReleaseKillCheck(check);
}

// ---- Mail --------------------------------------------------------------------------------------

void SendWrittenMail(Tarn_PostWindow* window) {
    const std::string recipient = window->NameEdit->Text;
    const std::vector<std::string> lines = window->Lines();
    // A failed check shows a notice and sends nothing, leaving the writer open for correction.
    if (auto fault = WriteFault(window->SubjectEdit->Text, lines, &recipient)) {
        ShowNotice(fault->Text, fault->Caption);
        return;
    }
    SendToServer(C::SendMail{recipient, window->SubjectEdit->Text, lines});
    // The reference is taken so the answer can close the writer only if the player has not closed
    // it meanwhile.
    Tarn_KillCheck* check = window->Reference();
    // Names are compared through LowerName, so "Ann" and "ann" both count as sending to oneself;
    // then the mail window is closed too.
    const bool toSelf = Rules::LowerName(recipient) == Rules::LowerName(CharacterState.Name);
    // On Sent, CloseChecked releases the check and the case returns. Every other outcome keeps the
    // writer open and releases the check after the switch, so it is released once per answer.
    JoinAsWait(Wait({Answer<S::MailSendResult>([window, check, toSelf](const S::MailSendResult& m) {
                        switch (static_cast<S::MailSendOutcome>(m.Code)) {
                            case S::MailSendOutcome::Sent:
                                CloseChecked(window, check);
                                if (toSelf) delete MailWindow;
                                ShowNotice("Your message was successfully delivered.", "Mail sent");
                                return;
                            case S::MailSendOutcome::NoSuchRecipient:
                                ShowNotice("There is no player with that name.", "Recipient doesn't exist");
                                break;
                            case S::MailSendOutcome::Ignored: ShowNotice("This player ignores you.", "Ignored"); break;
                            default: UnknownResult("send", m.Code); break;
                        }
                        ReleaseKillCheck(check);
                    })},
                    [check] { ReleaseKillCheck(check); }));
}

void OpenWriter(const std::string& name, const std::string& subject) {
    auto* window = new Tarn_PostWindow(false);
    window->NameEdit->Text = name;
    window->SubjectEdit->Text = subject;
    window->Origin = MailWindow;
    window->OnSend = [window](Tarn_Button*) { SendWrittenMail(window); };
    JoinAsWindow(window);
}

void ReadMail(int index) {
    Tarn_MailWindow* window = MailWindow;
    // Ignores a press when no mail window is open or the index from the row area lies outside the
    // list.
    if (!window || index < 0 || static_cast<size_t>(index) >= window->Mails.size()) return;
    Tarn_Mail& mail = window->Mails[static_cast<size_t>(index)];
    SendToServer(C::ReadMail{mail.MailID});
    // Bit 1 marks a mail read. It is set locally before the answer, so Refresh dims the row at
    // once and shows no state icon.
    mail.Flags |= 1;
    window->Refresh();
    JoinAsWait(Wait({Answer<S::MailText>([](const S::MailText& m) {
        switch (static_cast<S::PostReadOutcome>(m.Result)) {
            case S::PostReadOutcome::Shown: {
                // The reader shows the sending time, a blank line, then the body lines.
                std::vector<std::string> lines{"Post date: " + SendingTimeText(DateTime::Now(), m.Age), ""};
                lines.insert(lines.end(), m.Lines.begin(), m.Lines.end());
                OpenReader(m.Sender, m.Subject, std::move(lines));
                return;
            }
            case S::PostReadOutcome::Unavailable:
                ShowNotice("You can't view this message.", "Can't view message");
                return;
            case S::PostReadOutcome::PermissionDenied:
                ShowNotice("You don't have permission to view\nthis message.", "Permission denied");
                return;
        }
        UnknownResult("read", m.Result);
    })}));
}

void DeleteMail(const Tarn_Mail& mail) {
    // The id is copied so the prompt's callback does not hold the row's mail reference, which may
    // be erased before the player answers.
    const uint16_t id = mail.MailID;
    auto* prompt = new Tarn_PromptWindow(
        "Are you sure that you want to delete\nthis message of " + mail.Sender + "?", "Confirm deletion",
        [id](Tarn_PromptWindow*, bool yes) {
            if (!yes) return;
            SendToServer(C::DeleteMail{id});
            JoinAsWait(Wait({Answer<S::MailDeleteResult>([](const S::MailDeleteResult& m) {
                switch (static_cast<S::MailDeleteOutcome>(m.Result)) {
                    case S::MailDeleteOutcome::Deleted:
                        // The mail window may have closed while waiting. A deletion for an id it
                        // no longer lists is only logged.
                        if (MailWindow && !MailWindow->RemoveMail(m.MailId))
                            Log("mail: deletion of unknown mail %u ignored", static_cast<unsigned>(m.MailId));
                        return;
                    case S::MailDeleteOutcome::NotPossible:
                        ShowNotice("You can't delete this message.", "Can't delete message");
                        return;
                    case S::MailDeleteOutcome::PermissionDenied:
                        ShowNotice("You don't have permission to delete\nthis message.", "Permission denied");
                        return;
                }
                UnknownResult("delete", m.Result);
            })}));
        });
    JoinAsWindow(prompt);
}

// ---- Boards ------------------------------------------------------------------------------------

void SendWrittenPost(Tarn_PostWindow* window, uint16_t board) {
    const std::vector<std::string> lines = window->Lines();
    // A board post has no recipient, so only the text checks apply.
    if (auto fault = WriteFault(window->SubjectEdit->Text, lines, nullptr)) {
        ShowNotice(fault->Text, fault->Caption);
        return;
    }
    SendToServer(C::BoardPost{board, window->SubjectEdit->Text, lines});
    // The board window's reference is taken before the writer is deleted; then both close, the
    // board only if it still exists.
    Tarn_Control* origin = window->Origin;
    Tarn_KillCheck* check = origin ? origin->Reference() : nullptr;
    delete window;
    CloseChecked(origin, check);
}

void ReadPost(uint16_t board, int index) {
    Tarn_TownBoardWindow* window = TownBoardWindow;
    if (!window || index < 0 || static_cast<size_t>(index) >= window->Posts.size()) return;
    // The post id comes from the board's list, and the board id from the window that was opened.
    SendToServer(C::BoardRead{board, window->Posts[static_cast<size_t>(index)].PostID});
    JoinAsWait(Wait({Answer<S::BoardPostText>([](const S::BoardPostText& m) {
        switch (static_cast<S::PostReadOutcome>(m.Result)) {
            // Board posts show no date line, unlike mails.
            case S::PostReadOutcome::Shown: OpenReader(m.Author, m.Subject, m.Lines); return;
            case S::PostReadOutcome::Unavailable:
                ShowNotice("You can't view this message.", "Can't view message");
                return;
            case S::PostReadOutcome::PermissionDenied:
                ShowNotice("You don't have permission to view\nthis message.", "Permission denied");
                return;
        }
        UnknownResult("post", m.Result);
    })}));
}

}  // namespace

std::string ReplySubject(const std::string& subject) {
    // The starts-with test keeps deep replies from growing. "Hello" becomes "Re: Hello", "Re:
    // Hello" becomes "Re: Re: Hello", and "Re: Re: Hello" stays as it is.
    if (subject.rfind("Re: Re:", 0) == 0) return subject;
    return ("Re: " + subject).substr(0, Tarn_PostWindow::kSubjectLength);
}

std::string SendingTimeText(const DateTime& now, uint32_t age) {
    DateTime sent = now;
    // Age is in seconds and counts back from now.
    sent.AddSeconds(-static_cast<int64_t>(age));
    const std::string text = sent.DateTimeText();
    // The last three characters of the date and time text are dropped.
    return text.substr(0, text.size() - 3);
}

std::optional<TNoticeText> WriteFault(const std::string& subject, const std::vector<std::string>& lines,
                                      const std::string* recipient) {
    // Length, line length and character faults all share one notice.
    switch (Rules::CheckPostText(subject, lines)) {
        case Rules::TPostTextFault::Subject: return TNoticeText{"Subject missing", "You need to enter a subject."};
        case Rules::TPostTextFault::Length:
        case Rules::TPostTextFault::LineLength:
        case Rules::TPostTextFault::Character:
            return TNoticeText{"Invalid length", "The message must consist of 10-10000\ncharacters."};
        case Rules::TPostTextFault::Lines:
            return TNoticeText{"Too many lines", "The message must have less than\n1000 lines."};
        case Rules::TPostTextFault::None: break;
    }
    // The recipient's length is checked only for mail, and only after the text passed.
    if (recipient && (recipient->size() < Rules::kMinRecipient || recipient->size() > Rules::kMaxRecipient))
        return TNoticeText{"Recipient missing", "You need to enter the name of the recipient."};
    return std::nullopt;
}

std::string NewMailText(uint32_t count) {
    // A count of 1 reads "one"; any other count, 0 included, is written as a number.
    return count == 1 ? "You have one new message" : "You have " + std::to_string(count) + " new messages";
}

void HandleMailbox(const S::MailboxContents& message) {
    // A second mailbox listing is ignored while the window is open.
    if (MailWindow) return;
    std::vector<Tarn_Mail> mails;
    const DateTime now = DateTime::Now();
    for (size_t i = 0; i < message.Mails.size(); ++i) {
        const auto& m = message.Mails[i];
        // The id comes from MailId(i) on the message, next to the row's sender, subject, status
        // and age.
        mails.push_back({m.Sender, m.Subject, message.MailId(i), m.Status, SendingTimeText(now, m.Age)});
    }
    // The four callbacks write a blank mail, read by row index, reply to the sender with
    // ReplySubject, and confirm a deletion.
    auto* window = new Tarn_MailWindow(
        CharacterState.Name, std::move(mails), [] { OpenWriter("", ""); }, ReadMail,
        [](const Tarn_Mail& mail) { OpenWriter(mail.Sender, ReplySubject(mail.Subject)); }, DeleteMail);
    JoinAsWindow(window);
}

void HandleNewMail(const S::NewMail& message) {
    ShowPrivateNotification(NewMailText(message.Count), kNewMailColour, kNewMailX);
    PlayInterfaceSound(kNewMailSound);
}

void HandleBoard(const S::TownBoardContents& message) {
    // A board listing is ignored while a board window is open.
    if (TownBoardWindow) return;
    std::vector<Tarn_TownBoardPost> posts;
    for (size_t i = 0; i < message.Posts.size(); ++i)
        posts.push_back({message.Posts[i].Author, message.Posts[i].Subject, message.PostId(i)});
    // The board id is captured by value so later writes and reads name this board.
    const uint16_t board = message.BoardId;
    auto* window = new Tarn_TownBoardWindow(
        message.BoardName, board, std::move(posts),
        [board] {
            auto* writer = new Tarn_PostWindow(false);
            // The writer's origin is the board window open at the time Write is pressed;
            // SendWrittenPost closes it after posting.
            writer->Origin = TownBoardWindow;
            writer->OnSend = [writer, board](Tarn_Button*) { SendWrittenPost(writer, board); };
            JoinAsWindow(writer);
        },
        [board](int index) { ReadPost(board, index); });
    JoinAsWindow(window);
    PlayInterfaceSound(kBoardSound);
}

void HandleBoardPostResult(const S::BoardPostResult& message) {
    switch (static_cast<S::BoardPostOutcome>(message.Code)) {
        case S::BoardPostOutcome::Posted: ShowNotice("The message was successfully posted.", "Posted message"); return;
        case S::BoardPostOutcome::Failed: ShowNotice("Couldn't post message.", "Posting message failed"); return;
    }
    UnknownResult("board post", message.Code);
}

void RegisterMail() {
    OnServer<S::MailboxContents>(HandleMailbox);
    OnServer<S::NewMail>(HandleNewMail);
    OnServer<S::TownBoardContents>(HandleBoard);
    OnServer<S::BoardPostResult>(HandleBoardPostResult);
}

void ResetMail() {
    // Each window's destructor clears its global when it is the current one, so deleting a null
    // pointer here is harmless. Clearing them again keeps the globals null either way.
    delete MailWindow;
    MailWindow = nullptr;
    delete TownBoardWindow;
    TownBoardWindow = nullptr;
}

const TClientModule MailFeature{"mail", RegisterMail, ResetMail};

}  // namespace mail
