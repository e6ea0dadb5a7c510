/*
 * Keeps private mails and board posts in the mails, boards and board_posts tables, each body
 * stored as one string built by JoinLines and turned back into lines by SplitLines. Each write
 * opens a transaction, checks its limits with counts taken inside it, and then inserts. When a
 * check or a constraint refuses, it returns before Commit. Database errors in writes and single
 * reads become Failed, false or no value, while the list loads, the unread count and NameBoard let
 * them reach the caller.
 */
#include "server/core/PostStore.h"

namespace TarnelServer {

namespace {

constexpr int64_t kHourMs = 3600000;

// The first column of the first row, or 0 when the statement yields no row.
int64_t CountOf(TStatement& s) { return s.Step() ? s.Int(0) : 0; }

}  // namespace

// Puts '\n' between lines and none after the last, so {"a","b"} becomes "a\nb" and an empty list
// becomes "".
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string body;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) body += '\n';
        body += lines[i];
    }
    return body;
}

// Always returns at least one line: "" gives {""} and "a\n" gives {"a",""}.
std::vector<std::string> SplitLines(const std::string& body) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = body.find('\n', start);
        // On the last piece end is npos, so end - start is huge and substr takes the rest: for
        // "ab\ncd" the second pass starts at 3 and gets "cd".
        lines.push_back(body.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::vector<StoredHeading> TPostStore::LoadMailbox(int64_t recipient, size_t limit) {
    TStatement s(Db,
                 "SELECT id, sender_name, subject, sent_at, flags FROM mails "
                 "WHERE recipient_id = ? ORDER BY id DESC LIMIT ?");
    s.Bind(1, recipient).Bind(2, static_cast<int64_t>(limit));
    std::vector<StoredHeading> mails;
    while (s.Step())
        mails.push_back({s.Int(0), s.Text(1), s.Text(2), s.Int(3), static_cast<uint8_t>(s.Int(4))});
    return mails;
}

size_t TPostStore::UnreadMails(int64_t recipient) {
    // Bit value 1 of flags marks a mail read, so this counts the rows with it clear.
    TStatement s(Db, "SELECT COUNT(*) FROM mails WHERE recipient_id = ? AND (flags & 1) = 0");
    s.Bind(1, recipient);
    return static_cast<size_t>(CountOf(s));
}

TWriteOutcome TPostStore::SendMail(int64_t recipient, const NewText& mail,
                                   const TMailLimits& limits) {
    try {
        TDatabase::Transaction t(Db);
        TStatement held(Db, "SELECT COUNT(*) FROM mails WHERE recipient_id = ?");
        held.Bind(1, recipient);
        // A mailbox already holding MailboxSize mails refuses: 100 held with a limit of 100 gives
        // MailboxFull.
        if (static_cast<size_t>(CountOf(held)) >= limits.MailboxSize)
            return TWriteOutcome::MailboxFull;
        // Mails the recipients deleted meanwhile no longer count: the pace guards the mailboxes.
        TStatement sent(Db, "SELECT COUNT(*) FROM mails WHERE sender_id = ? AND sent_at > ?");
        // Only mails sent strictly after one hour ago count: at NowMs 7200000, a mail sent at
        // 3600000 no longer does.
        sent.Bind(1, mail.AuthorId).Bind(2, mail.NowMs - kHourMs);
        if (static_cast<size_t>(CountOf(sent)) >= limits.SentPerHour)
            return TWriteOutcome::TooOften;
        TStatement insert(Db,
                          "INSERT INTO mails (recipient_id, sender_id, sender_name, subject, "
                          "body, sent_at, flags) VALUES (?, ?, ?, ?, ?, ?, 0)");
        insert.Bind(1, recipient)
            .Bind(2, mail.AuthorId)
            .Bind(3, mail.AuthorName)
            .Bind(4, mail.Subject)
            .Bind(5, JoinLines(mail.Lines))
            .Bind(6, mail.NowMs)
            .Run();
        if (insert.ConstraintFailed()) return TWriteOutcome::Failed;
        t.Commit();
        return TWriteOutcome::Written;
    } catch (const TDatabaseError&) {
        return TWriteOutcome::Failed;
    }
}

// The id must belong to this recipient, so another recipient's mail id gives no value, and the
// read mark commits together with the read.
std::optional<StoredText> TPostStore::ReadMail(int64_t recipient, int64_t mail) {
    try {
        TDatabase::Transaction t(Db);
        TStatement s(Db,
                     "SELECT id, sender_name, subject, sent_at, flags, body FROM mails "
                     "WHERE id = ? AND recipient_id = ?");
        s.Bind(1, mail).Bind(2, recipient);
        if (!s.Step()) return std::nullopt;
        StoredText text{{s.Int(0), s.Text(1), s.Text(2), s.Int(3), static_cast<uint8_t>(s.Int(4))},
                        SplitLines(s.Text(5))};
        TStatement mark(Db, "UPDATE mails SET flags = flags | 1 WHERE id = ?");
        mark.Bind(1, mail).Run();
        t.Commit();
        // The heading was read before the update, so the bit is set here to match what was
        // committed.
        text.Heading.Flags |= 1;
        return text;
    } catch (const TDatabaseError&) {
        return std::nullopt;
    }
}

bool TPostStore::DeleteMail(int64_t recipient, int64_t mail) {
    try {
        TDatabase::Transaction t(Db);
        TStatement s(Db, "DELETE FROM mails WHERE id = ? AND recipient_id = ?");
        s.Bind(1, mail).Bind(2, recipient).Run();
        // No deleted row means the mail is gone or is someone else's, and the transaction is left
        // uncommitted.
        if (Db.Changes() != 1) return false;
        t.Commit();
        return true;
    } catch (const TDatabaseError&) {
        return false;
    }
}

// Creates the board or renames it, and the WHERE skips the update when the stored name is already
// the same.
void TPostStore::NameBoard(uint16_t board, const std::string& name) {
    TStatement s(Db,
                 "INSERT INTO boards (id, name) VALUES (?1, ?2) "
                 "ON CONFLICT(id) DO UPDATE SET name = ?2 WHERE boards.name <> ?2");
    s.Bind(1, int64_t{board}).Bind(2, name).Run();
}

std::vector<StoredHeading> TPostStore::LoadBoard(uint16_t board, size_t limit) {
    TStatement s(Db,
                 "SELECT id, author_name, subject, posted_at FROM board_posts "
                 "WHERE board_id = ? ORDER BY id DESC LIMIT ?");
    s.Bind(1, int64_t{board}).Bind(2, static_cast<int64_t>(limit));
    std::vector<StoredHeading> posts;
    while (s.Step()) posts.push_back({s.Int(0), s.Text(1), s.Text(2), s.Int(3), 0});
    return posts;
}

TWriteOutcome TPostStore::AddPost(uint16_t board, const NewText& post, const TBoardLimits& limits) {
    try {
        TDatabase::Transaction t(Db);
        // An aggregate always yields one row, so the result of Step is not checked, and COALESCE
        // turns the maximum of no rows into 0.
        TStatement own(Db,
                       "SELECT COUNT(*), COALESCE(MAX(posted_at), 0) FROM board_posts "
                       "WHERE board_id = ? AND author_id = ?");
        own.Bind(1, int64_t{board}).Bind(2, post.AuthorId);
        own.Step();
        // Without any own post on this board, the interval check is skipped, since 0 then stands
        // for no post.
        const bool any = own.Int(0) > 0;
        // Both limits give TooOften: with an interval of 60000, a last post at 1000000 and now
        // 1030000, the gap of 30000 refuses.
        if (static_cast<size_t>(own.Int(0)) >= limits.LivePostsPerAuthor ||
            (any && post.NowMs - own.Int(1) < limits.PostIntervalMs))
            return TWriteOutcome::TooOften;
        TStatement insert(Db,
                          "INSERT INTO board_posts (board_id, author_id, author_name, subject, "
                          "body, posted_at) VALUES (?, ?, ?, ?, ?, ?)");
        insert.Bind(1, int64_t{board})
            .Bind(2, post.AuthorId)
            .Bind(3, post.AuthorName)
            .Bind(4, post.Subject)
            .Bind(5, JoinLines(post.Lines))
            .Bind(6, post.NowMs)
            .Run();
        if (insert.ConstraintFailed()) return TWriteOutcome::Failed;
        // Keeps only the PostsKept highest ids on the board, so with 200 kept and 201 after the
        // insert the lowest id goes. Trimmed posts stop counting towards the author's live posts.
        TStatement trim(Db,
                        "DELETE FROM board_posts WHERE board_id = ?1 AND id NOT IN (SELECT id "
                        "FROM board_posts WHERE board_id = ?1 ORDER BY id DESC LIMIT ?2)");
        trim.Bind(1, int64_t{board}).Bind(2, static_cast<int64_t>(limits.PostsKept)).Run();
        t.Commit();
        return TWriteOutcome::Written;
    } catch (const TDatabaseError&) {
        return TWriteOutcome::Failed;
    }
}

// A single read runs without a transaction, and an error gives no value, as a missing post does.
std::optional<StoredText> TPostStore::ReadPost(uint16_t board, int64_t post) {
    try {
        TStatement s(Db,
                     "SELECT id, author_name, subject, posted_at, body FROM board_posts "
                     "WHERE id = ? AND board_id = ?");
        s.Bind(1, post).Bind(2, int64_t{board});
        if (!s.Step()) return std::nullopt;
        return StoredText{{s.Int(0), s.Text(1), s.Text(2), s.Int(3), 0}, SplitLines(s.Text(4))};
    } catch (const TDatabaseError&) {
        return std::nullopt;
    }
}

}  // namespace TarnelServer
