/*
 * Checks the bit layouts of mail and board messages. Text lengths use per-field widths, and list
 * ids are derived by counting down from one sent id.
 */
#include "protocol/mail_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

// Lists of posts and mails carry one id, before the entries; the others count down from it.
TEST(MailMessageLayout, BoardListCarriesOnlyItsFirstPostId) {
    const Server::TownBoardContents board{"Inn", 300, 10, {{"Al", "Hi"}, {"Bo", ""}}};
    std::vector<Field> f;
    AppendText(f, "Inn", 8);
    f.insert(f.end(), {{300, 16}, {2, 8}, {10, 16}});
    AppendName(f, "Al");
    AppendText(f, "Hi", 7);
    AppendName(f, "Bo");
    AppendText(f, "", 7);
    EXPECT_EQ(Body(board), Layout(f));
    // Post i has the id first id − i: 10, then 9.
    EXPECT_EQ(board.PostId(0), 10);
    EXPECT_EQ(board.PostId(1), 9);

    const Server::MailboxContents mailbox{0, {{"Al", "", 5, 1}, {"Bo", "", 6, 2}}};
    // The mailbox's first id is 0, so counting down gives 65535, a wrap in 16 bits.
    EXPECT_EQ(mailbox.MailId(1), 65535);
}

TEST(MailMessageLayout, MailTextLinesFollowTheAge) {
    const Server::MailText mail{0, "Al", "Re: Hi", 3600, {"Hello,", "", "Bo"}};
    std::vector<Field> f = {{0, 4}};
    AppendName(f, "Al");
    AppendText(f, "Re: Hi", 7);
    f.push_back({3600, 30});
    // The line count takes 10 bits, and each line has an 8-bit length.
    f.push_back({3, 10});
    for (const char* line : {"Hello,", "", "Bo"}) AppendText(f, line, 8);
    EXPECT_EQ(Body(mail), Layout(f));

    // Only a shown mail carries more than its result.
    EXPECT_EQ(Body(Server::MailText{Server::Code(Server::PostReadOutcome::PermissionDenied), "Al", "x", 1, {"y"}}),
              Layout({{2, 4}}));
    // A non-zero result writes only its 4-bit code.
    EXPECT_EQ(Body(Server::MailDeleteResult{1, 44}), Layout({{1, 4}}));
}

}  // namespace
