/*
 * Supplies round-trip samples for the mail and town-board messages. Each Samples specialisation
 * hands the check callback one message filled to its limits and one zero or empty message. Where a
 * message carries a result code, it also gets a failure sample. The limits come from 65535
 * counters, the 127-character kLongestSubject, kLongestName and MostLines. These are shared by
 * posts, sent mail and both text replies, so every subject and line field is hit at its longest.
 * The only shared state is these read-only constants and helpers.
 */
#pragma once

#include "protocol/mail_messages.h"

#include "MessageSamples.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ProtocolTest {

// The longest subject and line, and as many lines as the count carries (mostly empty, so the
// body stays small enough to cut at every length).
inline const std::string kLongestSubject(127, 's');

// Writes lines[1], so it relies on kMaxLines being at least 2. Index 0 is a 255-character line and
// index 1 a short greeting. Every other entry stays empty.
inline std::vector<std::string> MostLines() {
    std::vector<std::string> lines(Protocol::kMaxLines);
    lines[0] = std::string(255, 'l');
    lines[1] = "Hello,";
    return lines;
}

template <>
struct Samples<Protocol::Client::BoardPost> {
    static void Each(auto&& check) {
        // 65535 fills the first field's 16 bits, alongside the longest subject and the full line
        // list.
        check(Protocol::Client::BoardPost{65535, kLongestSubject, MostLines()});
        // Zero with an empty subject and no lines checks that an empty body reads back as empty
        // rather than refused.
        check(Protocol::Client::BoardPost{0, "", {}});
    }
};

template <>
struct Samples<Protocol::Client::BoardRead> {
    static void Each(auto&& check) {
        // Both numbers at 65535, then both at zero, cover each end of the two 16-bit fields.
        check(Protocol::Client::BoardRead{65535, 65535});
        check(Protocol::Client::BoardRead{0, 0});
    }
};

template <>
struct Samples<Protocol::Client::SendMail> {
    static void Each(auto&& check) {
        // The recipient uses kLongestName, so the Name encoding is checked at its longest next to
        // the longest subject.
        check(Protocol::Client::SendMail{kLongestName, kLongestSubject, MostLines()});
        check(Protocol::Client::SendMail{"", "", {}});
    }
};

template <>
struct Samples<Protocol::Client::DeleteMail> {
    static void Each(auto&& check) {
        check(Protocol::Client::DeleteMail{65535});
        check(Protocol::Client::DeleteMail{0});
    }
};

template <>
struct Samples<Protocol::Client::ReadMail> {
    static void Each(auto&& check) {
        check(Protocol::Client::ReadMail{65535});
        check(Protocol::Client::ReadMail{0});
    }
};

template <>
struct Samples<Protocol::Server::TownBoardContents> {
    static void Each(auto&& check) {
        using Protocol::Server::TownBoardContents;
        // The title is 255 characters and there are kMaxPosts default posts, so the post count is
        // at its maximum even though most posts are blank.
        TownBoardContents full{std::string(255, 'b'), 65535, 65535,
                               std::vector<TownBoardContents::Post>(TownBoardContents::kMaxPosts)};
        // Only the first and a later post carry text; the rest stay default and keep the body
        // small.
        full.Posts[0] = {kLongestName, kLongestSubject};
        // Index 254 must exist, which needs kMaxPosts to exceed 254.
        full.Posts[254] = {"Old tom", "Re: Re: Hello"};
        check(full);
        check(TownBoardContents{"", 0, 0, {}});
    }
};

template <>
struct Samples<Protocol::Server::BoardPostResult> {
    static void Each(auto&& check) {
        // Result codes 15 and 0 cover the top and bottom of the code field.
        check(Protocol::Server::BoardPostResult{15});
        check(Protocol::Server::BoardPostResult{0});
    }
};

template <>
struct Samples<Protocol::Server::BoardPostText> {
    static void Each(auto&& check) {
        using Protocol::Server::BoardPostText;
        // A success code with the longest sender, subject and every line.
        check(BoardPostText{0, kLongestName, kLongestSubject, MostLines()});
        check(BoardPostText{0, "", "", {}});
        // Code() turns the PermissionDenied outcome into the numeric code field, so a failure
        // reply is checked with all text empty.
        check(BoardPostText{Protocol::Server::Code(Protocol::Server::PostReadOutcome::PermissionDenied), "", "", {}});
        // Code 15 with empty fields checks a reply at the top code value.
        check(BoardPostText{15, "", "", {}});
    }
};

template <>
struct Samples<Protocol::Server::MailboxContents> {
    static void Each(auto&& check) {
        using Protocol::Server::MailboxContents;
        // The mailbox holds kMaxMails default entries under a 65535 header, so the list count is
        // at its maximum.
        MailboxContents full{65535, std::vector<MailboxContents::Mail>(MailboxContents::kMaxMails)};
        // (1u << 30) - 1 = 1073741823 sets all 30 low bits in the third field, next to the longest
        // name and subject.
        full.Mails[0] = {kLongestName, kLongestSubject, (1u << 30) - 1, 7};
        // A second entry with short, ordinary values.
        full.Mails[1] = {"Mary-ann", "Hi", 59, 1};
        check(full);
        check(MailboxContents{0, {}});
    }
};

template <>
struct Samples<Protocol::Server::MailSendResult> {
    static void Each(auto&& check) {
        // Codes 15 and 0 again bound the result field.
        check(Protocol::Server::MailSendResult{15});
        check(Protocol::Server::MailSendResult{0});
    }
};

template <>
struct Samples<Protocol::Server::MailDeleteResult> {
    static void Each(auto&& check) {
        // A success code with the second field at 65535, then at zero.
        check(Protocol::Server::MailDeleteResult{0, 65535});
        check(Protocol::Server::MailDeleteResult{0, 0});
        // Code 15 with a zero second field.
        check(Protocol::Server::MailDeleteResult{15, 0});
    }
};

template <>
struct Samples<Protocol::Server::MailText> {
    static void Each(auto&& check) {
        using Protocol::Server::MailText;
        // The longest name, subject and lines, with the third field at (1u << 30) - 1.
        check(MailText{0, kLongestName, kLongestSubject, (1u << 30) - 1, MostLines()});
        check(MailText{0, "", "", 0, {}});
        // The Unavailable outcome, passed through Code(), with empty text.
        check(MailText{Protocol::Server::Code(Protocol::Server::PostReadOutcome::Unavailable), "", "", 0, {}});
        check(MailText{15, "", "", 0, {}});
    }
};

template <>
struct Samples<Protocol::Server::NewMail> {
    // Counts 14 and 269 are the last values before each escape that the existing comment names.
    // 269 = 15 + 254, and 270 = 15 + 255 moves on. Max() checks the widths' ceiling.
    static void Each(auto&& check) {
        using Protocol::Server::NewMail;
        // Each width's step: 15 and 270 escape to the next field.
        for (uint32_t count : {0u, 14u, 15u, 269u, 270u, NewMail::kCountWidths.Max()}) check(NewMail{count});
    }
};

}  // namespace ProtocolTest
