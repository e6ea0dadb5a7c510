#pragma once
// Mail and the town boards. The mailbox button sends 52; 81 opens the mail window (ignored while
// one is open); a row sends 55 and waits for 84, which opens the mail read-only; Reply and Write
// open a write window whose send waits for 82; Delete asks, sends 54 and waits for 83; 85 tells
// of new mail. A board tile's 69 opens the board window; a row sends 51 and waits for 80; Write
// opens a write window whose send (50) closes both windows, and 79 says how it went.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/features/mail/Tarn_MailWindow.h"
#include "client/features/mail/Tarn_PostWindow.h"
#include "client/runtime/Module.h"
#include "library/DateTime.h"
#include "protocol/mail_messages.h"

namespace mail {

/// "Re: " + subject, unless it starts with "Re: Re:"; cut to the subject edit's length.
std::string ReplySubject(const std::string& subject);
/// When a mail of this age (seconds) was sent, seen from now: the date and time without seconds.
std::string SendingTimeText(const DateTime& now, uint32_t age);

/// A notice's caption and text.
struct TNoticeText {
    std::string Caption, Text;
    bool operator==(const TNoticeText&) const = default;
};
/// The first check a write window's text fails, in the order the window reports them (subject,
/// length, lines, then for a mail the recipient), or none.
std::optional<TNoticeText> WriteFault(const std::string& subject, const std::vector<std::string>& lines,
                                      const std::string* recipient);
/// The notification of 85.
std::string NewMailText(uint32_t count);

void HandleMailbox(const Protocol::Server::MailboxContents& message);
void HandleNewMail(const Protocol::Server::NewMail& message);
void HandleBoard(const Protocol::Server::TownBoardContents& message);
void HandleBoardPostResult(const Protocol::Server::BoardPostResult& message);

void RegisterMail();
void ResetMail();
extern const TClientModule MailFeature;

}  // namespace mail
