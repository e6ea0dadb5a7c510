#pragma once
// Town boards and the mailbox: posting, reading and deleting, the lists the server shows and its
// results.
//
// A post's or mail's text travels as lines: count 10 bits, then each line Text(8). Subjects are
// Text(7). Lists of posts and mails carry the id of their first entry only; the ids of the others
// count down from it.

#include "protocol/inventory_messages.h"
#include "protocol/item_entries.h"
#include "protocol/login_messages.h"
#include "protocol/message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Protocol {

inline constexpr int kBoardIdBits = 16;
inline constexpr int kPostIdBits = 16;
inline constexpr int kMailIdBits = 16;
inline constexpr int kSubjectLengthBits = 7;
inline constexpr int kLineCountBits = 10;
inline constexpr int kLineLengthBits = 8;
/// Lines beyond this are not written; a subject or a line longer than its length field is cut.
inline constexpr size_t kMaxLines = FieldMax(kLineCountBits);
/// Age of a mail in seconds.
inline constexpr int kMailAgeBits = 30;
inline constexpr int kMailResultBits = 4;

/// The lines of a post or mail.
std::vector<std::string> ReadLines(TBitStream& stream);
void WriteLines(TBitStream& stream, const std::vector<std::string>& lines);

namespace Client {

/// Client message 50, post on a town board: board id 16 bits; subject Text(7); lines.
struct BoardPost {
    static constexpr ClientType kType = ClientType::BoardPost;
    uint16_t BoardId = 0;
    std::string Subject;
    std::vector<std::string> Lines;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const BoardPost&) const = default;
};

/// Client message 51, read a board post: board id 16 bits; post id 16 bits.
struct BoardRead {
    static constexpr ClientType kType = ClientType::BoardRead;
    uint16_t BoardId = 0;
    uint16_t PostId = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const BoardRead&) const = default;
};

/// Client message 53, send a mail: recipient Name; subject Text(7); lines.
struct SendMail {
    static constexpr ClientType kType = ClientType::SendMail;
    std::string Recipient;
    std::string Subject;
    std::vector<std::string> Lines;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const SendMail&) const = default;
};

/// A mail id (16 bits).
///   client 54  delete a mail, 55 read a mail
template <ClientType Type>
struct MailIdMessage {
    static constexpr ClientType kType = Type;
    uint16_t MailId = 0;

    bool Read(TBitStream& stream) {
        MailId = static_cast<uint16_t>(stream.ReadBits(kMailIdBits));
        return !stream.ReadPastEnd();
    }
    void Write(TBitStream& stream) const {
        stream.WriteBits(MailId, kMailIdBits);
        stream.PadToByte();
    }
    bool operator==(const MailIdMessage&) const = default;
};

using DeleteMail = MailIdMessage<ClientType::DeleteMail>;
using ReadMail = MailIdMessage<ClientType::ReadMail>;

}  // namespace Client

namespace Server {

/// Server message 69, town board contents:
///   board name      Text(8)
///   board id        16 bits
///   count           8 bits
///   first post id   16 bits   the posts' ids count down from it
///   per post:       author Name; subject Text(7)
/// At most 255 posts are written.
struct TownBoardContents {
    static constexpr ServerType kType = ServerType::TownBoardContents;
    static constexpr int kBoardNameBits = 8;
    static constexpr int kCountBits = 8;
    static constexpr size_t kMaxPosts = FieldMax(kCountBits);

    struct Post {
        std::string Author;
        std::string Subject;
        bool operator==(const Post&) const = default;
    };
    std::string BoardName;
    uint16_t BoardId = 0;
    uint16_t FirstPostId = 0;
    std::vector<Post> Posts;

    /// The id of Posts[index]; ids wrap below 0 as 16-bit numbers.
    uint16_t PostId(size_t index) const { return static_cast<uint16_t>(FirstPostId - index); }

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const TownBoardContents&) const = default;
};

/// Message 79.
enum class BoardPostOutcome : uint8_t { Posted = 0, Failed = 1 };
/// Server message 79, board post result: result 4 bits (BoardPostOutcome).
using BoardPostResult = CodeMessage<ServerType::BoardPostResult, kMailResultBits>;

/// Messages 80 and 84: whether the asked post or mail is shown.
enum class PostReadOutcome : uint8_t { Shown = 0, Unavailable = 1, PermissionDenied = 2 };

/// Server message 80, board post text:
///   result   4 bits   PostReadOutcome
///   Shown:   author Name; subject Text(7); lines
struct BoardPostText {
    static constexpr ServerType kType = ServerType::BoardPostText;
    uint8_t Result = 0;
    std::string Author;              ///< Shown only
    std::string Subject;             ///< Shown only
    std::vector<std::string> Lines;  ///< Shown only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const BoardPostText&) const = default;
};

/// Server message 81, mailbox contents:
///   count           8 bits
///   first mail id   16 bits   the mails' ids count down from it
///   per mail:       sender Name; subject Text(7); age in seconds 30 bits (writers saturate);
///                   status 3 bits (bit 1 read; bits 2 and 4 shown as symbols)
/// At most 255 mails are written.
struct MailboxContents {
    static constexpr ServerType kType = ServerType::MailboxContents;
    static constexpr int kCountBits = 8;
    static constexpr int kStatusBits = 3;
    static constexpr size_t kMaxMails = FieldMax(kCountBits);

    struct Mail {
        std::string Sender;
        std::string Subject;
        uint32_t Age = 0;
        uint8_t Status = 0;
        bool operator==(const Mail&) const = default;
    };
    uint16_t FirstMailId = 0;
    std::vector<Mail> Mails;

    /// The id of Mails[index]; ids wrap below 0 as 16-bit numbers.
    uint16_t MailId(size_t index) const { return static_cast<uint16_t>(FirstMailId - index); }

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MailboxContents&) const = default;
};

/// Message 82.
enum class MailSendOutcome : uint8_t { Sent = 0, NoSuchRecipient = 1, Ignored = 2 };
/// Server message 82, mail send result: result 4 bits (MailSendOutcome).
using MailSendResult = CodeMessage<ServerType::MailSendResult, kMailResultBits>;

/// Message 83.
enum class MailDeleteOutcome : uint8_t { Deleted = 0, NotPossible = 1, PermissionDenied = 2 };

/// Server message 83, mail delete result: result 4 bits (MailDeleteOutcome); Deleted: mail id
/// 16 bits.
struct MailDeleteResult {
    static constexpr ServerType kType = ServerType::MailDeleteResult;
    uint8_t Result = 0;
    uint16_t MailId = 0;  ///< Deleted only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MailDeleteResult&) const = default;
};

/// Server message 84, mail text:
///   result   4 bits   PostReadOutcome
///   Shown:   sender Name; subject Text(7); age in seconds 30 bits (writers saturate); lines
struct MailText {
    static constexpr ServerType kType = ServerType::MailText;
    uint8_t Result = 0;
    std::string Sender;              ///< Shown only
    std::string Subject;             ///< Shown only
    uint32_t Age = 0;                ///< Shown only
    std::vector<std::string> Lines;  ///< Shown only

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const MailText&) const = default;
};

/// Server message 85, new mail: count escalating (4, 8, 16); writers saturate.
struct NewMail {
    static constexpr ServerType kType = ServerType::NewMail;
    static constexpr EscalatingWidths kCountWidths{4, 8, 16};
    uint32_t Count = 0;

    bool Read(TBitStream& stream);
    void Write(TBitStream& stream) const;
    bool operator==(const NewMail&) const = default;
};

}  // namespace Server
}  // namespace Protocol
