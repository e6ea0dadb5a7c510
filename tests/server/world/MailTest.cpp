// The mailbox and the town boards against the server with real sessions and storage: mail to a
// character away from the world waiting for him with 85, the list's handles, reading and
// deleting, refusals (no such character, ignored, both flood limits, texts out of bounds), and
// the board's posts with their limits.

#include "BotFixture.h"
#include "protocol/action_messages.h"
#include "protocol/chat_messages.h"
#include "protocol/friend_list_messages.h"
#include "protocol/game_menu_messages.h"
#include "protocol/mail_messages.h"
#include "protocol/map_messages.h"
#include "server/game/boards/Boards.h"
#include "server/game/mail/Mail.h"

namespace WorldTest {
namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;
using Protocol::ServerType;

const std::vector<std::string> kText = {"Hello there,", "see you at the well."};

C::SendMail Mail(const std::string& to, const std::string& subject = "Greetings",
                 std::vector<std::string> lines = kText) {
    return {to, subject, std::move(lines)};
}

// On each store engine: the same answers and rows.
class MailTest : public EngineBotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        AddMarket();
    }
    /// 82's result to a mail (the rows serve two a second).
    uint32_t Sent(TBot& bot, const C::SendMail& mail) {
        Run(600);
        const int before = bot.Count(ServerType::MailSendResult);
        bot.Send(mail);
        PumpAll();
        EXPECT_EQ(bot.Count(ServerType::MailSendResult), before + 1);
        const auto* answer = bot.LastAs<S::MailSendResult>();
        return answer ? answer->Code : 99;
    }
    S::MailboxContents Mailbox(TBot& bot) {
        Run(600);
        bot.Send(C::OpenMailbox{});
        PumpAll();
        const auto* contents = bot.LastAs<S::MailboxContents>();
        return contents ? *contents : S::MailboxContents{};
    }
    std::string LastWarning(TBot& bot) {
        const auto* notice = bot.LastAs<S::ServerNotice>();
        return notice ? notice->Text : "";
    }
    /// Uses the market's board at (13, 11) from next to it.
    const S::TownBoardContents* OpenBoard(TBot& bot) {
        Run(600);
        bot.Send(C::UseTile{7, 13, 11});
        PumpAll();
        return bot.LastAs<S::TownBoardContents>();
    }
    uint32_t Posted(TBot& bot, uint16_t board, const std::string& subject) {
        Run(600);
        const int before = bot.Count(ServerType::BoardPostResult);
        bot.Send(C::BoardPost{board, subject, kText});
        PumpAll();
        EXPECT_EQ(bot.Count(ServerType::BoardPostResult), before + 1);
        const auto* answer = bot.LastAs<S::BoardPostResult>();
        return answer ? answer->Code : 99;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, MailTest,
                         ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), EngineName);

TEST_P(MailTest, MailToACharacterAwayWaitsForHimAndIsReadOnce) {
    Enter("Bruno", 6, 5);
    Leave("Bruno");
    TBot& alice = Enter("Alice", 5, 5);
    EXPECT_EQ(Sent(alice, Mail("bruno", "First")), 0u);
    EXPECT_EQ(Sent(alice, Mail("Bruno", "Second")), 0u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE sender_name = 'Alice' AND flags = 0"), 2);

    TBot& bruno = Reenter("Bruno");
    const auto* arrived = bruno.LastAs<S::NewMail>();
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->Count, 2u);

    Run(30000);
    const S::MailboxContents box = Mailbox(bruno);
    ASSERT_EQ(box.Mails.size(), 2u);
    EXPECT_EQ(box.FirstMailId, 2);  // newest first, ids counting down to 1
    EXPECT_EQ(box.Mails[0].Subject, "Second");
    EXPECT_EQ(box.Mails[1].Sender, "Alice");
    EXPECT_EQ(box.Mails[0].Status, 0);
    EXPECT_GE(box.Mails[1].Age, 30u);

    bruno.Send(C::ReadMail{1});
    PumpAll();
    const auto* text = bruno.LastAs<S::MailText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Result, 0);
    EXPECT_EQ(text->Subject, "First");
    EXPECT_EQ(text->Lines, kText);
    EXPECT_EQ(Mailbox(bruno).Mails[1].Status, 1);  // read

    // Entering again tells only of the one still unread.
    Leave("Bruno");
    EXPECT_EQ(Reenter("Bruno").LastAs<S::NewMail>()->Count, 1u);
    ExpectClean();
}

TEST_P(MailTest, ACharacterInTheWorldHearsOfMailAtOnce) {
    TBot& alice = Enter("Alice", 5, 5);
    TBot& bruno = Enter("Bruno", 6, 5);
    EXPECT_EQ(bruno.Count(ServerType::NewMail), 0);
    EXPECT_EQ(Sent(alice, Mail("Bruno")), 0u);
    ASSERT_EQ(bruno.Count(ServerType::NewMail), 1);
    EXPECT_EQ(bruno.LastAs<S::NewMail>()->Count, 1u);
    // Writing to oneself is allowed.
    EXPECT_EQ(Sent(alice, Mail("Alice")), 0u);
    EXPECT_EQ(alice.LastAs<S::NewMail>()->Count, 1u);
    ExpectClean();
}

TEST_P(MailTest, HandlesNameOnlyTheListLastShownAndDeletedMailsAreGone) {
    TBot& alice = Enter("Alice", 5, 5);
    Enter("Bruno", 6, 5);
    ASSERT_EQ(Sent(alice, Mail("Bruno", "One")), 0u);
    ASSERT_EQ(Sent(alice, Mail("Alice", "Own")), 0u);
    // Before any list there is no handle; Bruno's mail is not Alice's to read.
    alice.Send(C::ReadMail{1});
    PumpAll();
    EXPECT_EQ(alice.LastAs<S::MailText>()->Result, 1);
    ASSERT_EQ(Mailbox(alice).Mails.size(), 1u);

    // handle  delete result   read result afterwards
    const struct {
        uint16_t Handle;
        uint8_t Delete;
        uint8_t Read;
    } kCases[] = {
        {2, 1, 1},      // past the list
        {0, 1, 1},      // ids count down to 1
        {65535, 1, 1},  // a wrapped count
        {1, 0, 1},      // deleted, then gone
        {1, 1, 1},      // deleted before
    };
    for (const auto& c : kCases) {
        Run(600);
        alice.Send(C::DeleteMail{c.Handle});
        PumpAll();
        const auto* deleted = alice.LastAs<S::MailDeleteResult>();
        ASSERT_NE(deleted, nullptr);
        EXPECT_EQ(deleted->Result, c.Delete) << c.Handle;
        if (c.Delete == 0) {
            EXPECT_EQ(deleted->MailId, c.Handle);
        }
        alice.Send(C::ReadMail{c.Handle});
        PumpAll();
        EXPECT_EQ(alice.LastAs<S::MailText>()->Result, c.Read) << c.Handle;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE subject = 'Own'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE subject = 'One'"), 1);
    ExpectClean();
}

TEST_P(MailTest, RefusalsNameTheirReason) {
    TBot& alice = Enter("Alice", 5, 5);
    TBot& bruno = Enter("Bruno", 6, 5);
    Enter("Cyrus", 7, 5);
    Leave("Cyrus");
    Run(600);
    bruno.Send(C::ChangeFriendOrIgnoreList{Protocol::kIgnoreList, 0, true, "Alice", 0});
    PumpAll();
    // Cyrus ignores Alice in the stored list only: he is away.
    TStatement ignore(Db,
                      "INSERT INTO friend_lists (character_id, kind, position, listed_id) "
                      "SELECT c.id, 1, 0, a.id FROM characters c, characters a "
                      "WHERE c.name = 'Cyrus' AND a.name = 'Alice'");
    ignore.Run();
    const std::string longLine(251, 'x');
    // mail                                                     result
    const std::pair<C::SendMail, uint32_t> kCases[] = {
        {Mail("Nobody"), 1},
        {Mail("Bruno"), 2},
        {Mail("Cyrus"), 2},
        {Mail("Alice", "Hi"), 3},                          // subject too short
        {Mail("Alice", std::string(125, 's')), 3},         // subject too long
        {Mail("Alice", "Hello", {"too short"}), 3},        // 9 characters
        {Mail("Alice", "Hello", {"Hello", "1234"}), 0},    // 10 with the break
        {Mail("Alice", "Hello", {longLine}), 3},           // a line too long
        {Mail("Alice", "Hello", {"two\nlines here"}), 3},  // a break inside a line
        {Mail("Alice", "Hello", std::vector<std::string>(1000, "0123456789")), 3},
    };
    for (const auto& [mail, result] : kCases)
        EXPECT_EQ(Sent(alice, mail), result) << mail.Recipient << " " << mail.Subject;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mails"), 1);
    ExpectClean();
}

TEST_P(MailTest, FloodLimitsRefuseWithANotice) {
    TBot& alice = Enter("Alice", 5, 5);
    TBot& bruno = Enter("Bruno", 6, 5);
    TBot& cyrus = Enter("Cyrus", 7, 5);
    // A full mailbox: 100 mails from elsewhere, then one more.
    for (int i = 0; i < 100; ++i) {
        TStatement s(Db,
                     "INSERT INTO mails (recipient_id, sender_id, sender_name, subject, body, "
                     "sent_at, flags) SELECT id, NULL, 'Gone', 'Old', 'old text here', 0, 1 "
                     "FROM characters WHERE name = 'Cyrus'");
        s.Run();
    }
    EXPECT_EQ(Sent(alice, Mail("Cyrus")), 3u);
    EXPECT_EQ(LastWarning(alice), "[Warning] Cyrus's mailbox is full.");

    // Twenty an hour: the twenty-first waits until the first is an hour old.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Sent(bruno, Mail("Alice")), 0u) << i;
    EXPECT_EQ(Sent(bruno, Mail("Alice")), 3u);
    EXPECT_EQ(LastWarning(bruno), "[Warning] You can send at most 20 mails an hour.");
    Run(3600000 - 20 * 600);
    EXPECT_EQ(Sent(bruno, Mail("Alice")), 0u);
    (void)cyrus;
    ExpectClean();
}

TEST_P(MailTest, TheBoardShowsItsPostsAndKeepsItsLimits) {
    TBot& alice = Enter("Alice", 12, 11, 7);
    TBot& bruno = Enter("Bruno", 14, 11, 7);
    // Posting needs the board opened first.
    EXPECT_EQ(Posted(alice, 1, "Before"), 1u);
    const auto* empty = OpenBoard(alice);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->BoardName, "Market board");
    EXPECT_EQ(empty->BoardId, 1);
    EXPECT_TRUE(empty->Posts.empty());

    // board  subject      result
    const std::tuple<uint16_t, std::string, uint32_t> kCases[] = {
        {2, "Other board", 1},  // not the board opened
        {1, "Hi", 1},           // subject too short
        {1, "Selling wool", 0},
        {1, "Too soon", 1},  // one post a minute
    };
    for (const auto& [board, subject, result] : kCases)
        EXPECT_EQ(Posted(alice, board, subject), result) << subject;
    for (int i = 0; i < 4; ++i) {
        Run(60000);
        ASSERT_EQ(Posted(alice, 1, "Post " + std::to_string(i)), 0u);
    }
    Run(60000);
    EXPECT_EQ(Posted(alice, 1, "Sixth"), 1u);  // five live posts per character and board

    const auto* board = OpenBoard(bruno);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->Posts.size(), 5u);
    EXPECT_EQ(board->FirstPostId, 5);
    EXPECT_EQ(board->Posts[0].Subject, "Post 3");
    EXPECT_EQ(board->Posts[4].Author, "Alice");
    bruno.Send(C::BoardRead{1, 1});
    PumpAll();
    const auto* post = bruno.LastAs<S::BoardPostText>();
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->Result, 0);
    EXPECT_EQ(post->Subject, "Selling wool");
    EXPECT_EQ(post->Lines, kText);
    // handle   board   result
    const std::tuple<uint16_t, uint16_t, uint8_t> kReads[] = {
        {6, 1, 1}, {0, 1, 1}, {1, 2, 1}, {5, 1, 0}};
    for (const auto& [handle, id, result] : kReads) {
        Run(600);
        bruno.Send(C::BoardRead{id, handle});
        PumpAll();
        EXPECT_EQ(bruno.LastAs<S::BoardPostText>()->Result, result) << handle;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM board_posts WHERE board_id = 1"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM boards WHERE name = 'Market board'"), 1);
    ExpectClean();
}

TEST_P(MailTest, ABoardKeepsItsNewestPosts) {
    TBot& alice = Enter("Alice", 12, 11, 7);
    for (int i = 0; i < 203; ++i) {
        TStatement s(Db,
                     "INSERT INTO board_posts (board_id, author_id, author_name, subject, body, "
                     "posted_at) VALUES (1, NULL, 'Gone', ?, 'old text here', 0)");
        s.Bind(1, "Old " + std::to_string(i)).Run();
    }
    ASSERT_NE(OpenBoard(alice), nullptr);
    ASSERT_EQ(Posted(alice, 1, "Newest"), 0u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM board_posts"), 200);
    EXPECT_EQ(Count("SELECT MIN(CASE WHEN subject = 'Old 4' THEN 1 ELSE 0 END) FROM board_posts"),
              0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM board_posts WHERE subject IN ('Old 3', 'Old 4')"), 1);
    ExpectClean();
}

}  // namespace
}  // namespace WorldTest
