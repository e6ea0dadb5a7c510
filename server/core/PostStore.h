#pragma once
// Private mails and town board posts as stored. A text is kept as its lines joined with '\n'
// (the rules refuse a line holding one). Times are wall-clock milliseconds, so ages keep their
// meaning across a restart. Every change is one transaction, committed before the caller answers.

#include "server/core/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarnelServer {

/// A mail or post as a list shows it.
struct StoredHeading {
    int64_t Id = 0;
    std::string Author;  ///< the sender of a mail, the author of a post
    std::string Subject;
    int64_t WrittenAtMs = 0;
    uint8_t Flags = 0;  ///< mails: bit 1 read
    bool operator==(const StoredHeading&) const = default;
};

/// A mail or post to show in full.
struct StoredText {
    StoredHeading Heading;
    std::vector<std::string> Lines;
};

/// A new mail or post.
struct NewText {
    int64_t AuthorId = 0;
    std::string AuthorName;
    std::string Subject;
    std::vector<std::string> Lines;
    int64_t NowMs = 0;
};

/// What a mail or post met when it was to be written.
enum class TWriteOutcome : uint8_t {
    Written,
    MailboxFull,  ///< the recipient's mailbox holds its limit
    TooOften,     ///< the author's pace limit
    Failed,       ///< the store failed; nothing changed
};

/// The limits a write is checked against inside its transaction.
struct TMailLimits {
    size_t MailboxSize = 100;
    size_t SentPerHour = 20;
};
struct TBoardLimits {
    int64_t PostIntervalMs = 60000;  ///< one post per author and board in this time
    size_t LivePostsPerAuthor = 5;   ///< per author and board
    size_t PostsKept = 200;          ///< per board, the newest
};

class IPostStore {
public:
    virtual ~IPostStore() = default;

    /// The newest `limit` mails of the recipient, newest first. Throws TDatabaseError.
    virtual std::vector<StoredHeading> LoadMailbox(int64_t recipient, size_t limit) = 0;
    /// Unread mails of the recipient. Throws TDatabaseError.
    virtual size_t UnreadMails(int64_t recipient) = 0;
    /// Stores the mail when the limits allow it.
    virtual TWriteOutcome SendMail(int64_t recipient, const NewText& mail,
                                   const TMailLimits& limits) = 0;
    /// The recipient's mail, marked read (committed) on the way; none when it is gone or failed.
    virtual std::optional<StoredText> ReadMail(int64_t recipient, int64_t mail) = 0;
    /// False when the recipient has no such mail or the store failed.
    virtual bool DeleteMail(int64_t recipient, int64_t mail) = 0;

    /// Gives the board its name, creating it when new. Throws TDatabaseError.
    virtual void NameBoard(uint16_t board, const std::string& name) = 0;
    /// The newest `limit` posts of the board, newest first. Throws TDatabaseError.
    virtual std::vector<StoredHeading> LoadBoard(uint16_t board, size_t limit) = 0;
    /// Stores the post when the limits allow it, and lets the oldest posts past the board's
    /// limit go.
    virtual TWriteOutcome AddPost(uint16_t board, const NewText& post,
                                  const TBoardLimits& limits) = 0;
    /// The post of the board; none when it is gone or the read failed.
    virtual std::optional<StoredText> ReadPost(uint16_t board, int64_t post) = 0;
};

class TPostStore : public IPostStore {
public:
    explicit TPostStore(TDatabase& db) : Db(db) {}
    std::vector<StoredHeading> LoadMailbox(int64_t recipient, size_t limit) override;
    size_t UnreadMails(int64_t recipient) override;
    TWriteOutcome SendMail(int64_t recipient, const NewText& mail,
                           const TMailLimits& limits) override;
    std::optional<StoredText> ReadMail(int64_t recipient, int64_t mail) override;
    bool DeleteMail(int64_t recipient, int64_t mail) override;
    void NameBoard(uint16_t board, const std::string& name) override;
    std::vector<StoredHeading> LoadBoard(uint16_t board, size_t limit) override;
    TWriteOutcome AddPost(uint16_t board, const NewText& post, const TBoardLimits& limits) override;
    std::optional<StoredText> ReadPost(uint16_t board, int64_t post) override;

private:
    TDatabase& Db;
};

/// The lines of a stored text, and back.
std::string JoinLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(const std::string& body);

}  // namespace TarnelServer
