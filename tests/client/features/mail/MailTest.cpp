// Mail and the town boards on the client: the reply subject, the sending time, the rows' ranges
// and icons, the write window's checks, and the windows in the game against the scripted server:
// 81 and 69 opening their windows, a row's request and its answer, sending and deleting, the
// results the client does not know, and the golden frames of the three windows.

#include "client/features/mail/Mail.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Notification.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/WorldRenderer.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace mail;
using namespace ingametest;

namespace {

namespace C = Protocol::Client;

// A reply gets "Re: " in front unless the subject already begins "Re: Re:", in which case it is
// kept as it is. The result is cut to 120 characters: 124 s give "Re: " and 116 s, since 4 + 116 =
// 120.
TEST(ReplySubject, PrefixesReUnlessTheSubjectIsAlreadyAReplyToAReply) {
    // subject                     reply
    const std::pair<std::string, std::string> kCases[] = {
        {"Hello", "Re: Hello"},
        {"Re: Hello", "Re: Re: Hello"},
        {"Re: Re: Hello", "Re: Re: Hello"},
        {"Re: Re:", "Re: Re:"},
        {"re: re: hello", "Re: re: re: hello"},                   // the test is case-sensitive
        {std::string(124, 's'), "Re: " + std::string(116, 's')},  // cut to the edit's 120
    };
    for (const auto& [subject, reply] : kCases) EXPECT_EQ(ReplySubject(subject), reply) << subject;
}

// now is 1 March 2024, 00:00:30. Age 31 lands at 23:59:59 on 29 February, and the seconds are
// dropped. 86400 * 366 lands exactly a year back because that year spans the leap day.
TEST(SendingTime, IsNowLessTheAgeWithoutSeconds) {
    DateTime now;
    now.Set(1, 3, 2024, 0, 0, 30);
    // age (s)        text
    const std::pair<uint32_t, std::string> kCases[] = {
        {0, "01.03.2024 00:00"},
        {31, "29.02.2024 23:59"},  // back over a leap day
        {86400 * 366, "01.03.2023 00:00"},
        {(1u << 30) - 1, "20.02.1990 10:23"},  // the largest age
    };
    for (const auto& [age, text] : kCases) EXPECT_EQ(SendingTimeText(now, age), text) << age;
}

TEST(MailRows, FlagsChooseTheIconAndPositionsTheRange) {
    // flags  icon
    const std::pair<uint8_t, int> kIcons[] = {{0, 1}, {1, -1}, {2, 6}, {3, 6}, {4, 5}, {7, 5}};
    for (const auto& [flags, icon] : kIcons) EXPECT_EQ(MailStateIcon(flags), icon) << int(flags);
    // count  position  first  last
    const std::tuple<int, int, int, int> kRanges[] = {{20, 7, 7, 19}, {20, 0, 0, 12}, {5, 0, 0, 4}, {0, 0, 0, -1}};
    for (const auto& [count, position, first, last] : kRanges) {
        const TRowRange range = VisibleRows(count, position);
        EXPECT_EQ(range.First, first) << count << " " << position;
        EXPECT_EQ(range.Last, last) << count << " " << position;
    }
}

// The subject is checked first: "Hi" fails even beside the short recipient. Body length counts
// line breaks, so nine digits fail but 5 + 1 + 4 = 10 pass. A three-letter recipient counts as
// missing, and a null recipient, as for a board post, skips that check.
TEST(WriteFault, ChecksInTheWindowsOrder) {
    const std::vector<std::string> good{"Hello there", "friend"};
    const std::string name = "Bruno", shortName = "Bob";
    // subject  lines  recipient  caption (empty: none)
    const std::tuple<std::string, std::vector<std::string>, const std::string*, std::string> kCases[] = {
        {"Hi", good, &name, "Subject missing"},
        {"Hi", {"short"}, &shortName, "Subject missing"},  // the subject first
        {"Hello", {"123456789"}, &name, "Invalid length"},
        {"Hello", {"12345", "6789"}, &name, ""},  // ten with the line break
        {"Hello", std::vector<std::string>(1000, "1"), &name, "Too many lines"},
        {"Hello", good, &shortName, "Recipient missing"},
        {"Hello", good, nullptr, ""},  // a board post names no recipient
    };
    for (const auto& [subject, lines, recipient, caption] : kCases) {
        const auto fault = WriteFault(subject, lines, recipient);
        EXPECT_EQ(fault ? fault->Caption : "", caption) << subject << " " << lines.size();
    }
    // A single new message is spelled out as one; other counts are shown as digits.
    EXPECT_EQ(NewMailText(1), "You have one new message");
    EXPECT_EQ(NewMailText(12), "You have 12 new messages");
}

class MailTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&MailFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
    }

    // For mail i, Box gives sender "Sender" plus a letter, subject "Subject i", age 60 * i seconds
    // and status i % 2, so mails alternate unread and read. FirstMailId is the count, and the
    // client numbers the mails down from it.
    static Server::MailboxContents Box(size_t count) {
        Server::MailboxContents box;
        box.FirstMailId = static_cast<uint16_t>(count);
        for (size_t i = 0; i < count; ++i)
            box.Mails.push_back({"Sender" + std::string(1, char('a' + i % 26)), "Subject " + std::to_string(i),
                                 static_cast<uint32_t>(60 * i), static_cast<uint8_t>(i % 2)});
        return box;
    }
    // The second field, 1, comes back as the first field of BoardRead and BoardPost. The third is
    // the post count, from which the post ids count down.
    static Server::TownBoardContents Board(size_t count) {
        Server::TownBoardContents board{"Tarnel notice board", 1, static_cast<uint16_t>(count), {}};
        for (size_t i = 0; i < count; ++i)
            board.Posts.push_back({"Author" + std::string(1, char('a' + i % 26)), "Post number " + std::to_string(i)});
        return board;
    }
    // Received is cleared once the window is open so later checks see only what the test itself
    // causes.
    void OpenMailbox(const Server::MailboxContents& box) {
        Server.Send(box);
        ASSERT_TRUE(RunUntil([] { return MailWindow != nullptr; }));
        Server.Received.clear();
    }
    void OpenBoard(const Server::TownBoardContents& board) {
        Server.Send(board);
        ASSERT_TRUE(RunUntil([] { return TownBoardWindow != nullptr; }));
        Server.Received.clear();
    }
    /// A left press on row i of an open list window.
    void PressRow(Tarn_PostListWindow* window, int row) {
        // Rows start 46 pixels below the frame's top and are 15 apart, and the extra 5 lands
        // inside the row. Row 2, for example, is clicked at frame Y + 81.
        Click(static_cast<int>(window->Frame->X()) + 60, static_cast<int>(window->Frame->Y()) + 46 + 15 * row + 5,
              Input::kLeftButton);
        Settle();
    }
    static Tarn_PostWindow* TopPostWindow() {
        // Searches ControlList from its end, so the post window added last is found first.
        for (int i = ControlList.Count() - 1; i >= 0; --i)
            if (auto* w = dynamic_cast<Tarn_PostWindow*>(ControlList.Items(i))) return w;
        return nullptr;
    }
    static Tarn_PromptWindow* TopPrompt() {
        for (int i = ControlList.Count() - 1; i >= 0; --i)
            if (auto* w = dynamic_cast<Tarn_PromptWindow*>(ControlList.Items(i))) return w;
        return nullptr;
    }
    static std::string NoticeCaption(const Tarn_NoticeWindow* n) { return n ? n->CaptionLabel->Text : ""; }
    /// The window's frame and a margin around it, drawn over the game screen; the screen's
    /// clock stays out of the picture.
    static golden::TImage FrameImage(const Tarn_Dialog* window) {
        // The screen is cleared and the world drawn before all controls so the crop shows the
        // window over a known picture. The crop is 504 by 310, from 10 pixels above and left of
        // the frame.
        Screen->Clear();
        DrawGameWorld();
        DrawAll();
        return golden::Crop(golden::ScreenImage(), static_cast<int>(window->Frame->X()) - 10,
                            static_cast<int>(window->Frame->Y()) - 10, 504, 310);
    }
};

TEST_F(MailTest, TheMailboxListsTheMailsWithIdsCountingDownAndIsOpenedOnce) {
    OpenMailbox(Box(3));
    EXPECT_EQ(MailWindow->TitleLabel->Text, "Annabel's Private Mails");
    ASSERT_EQ(MailWindow->Mails.size(), 3u);
    // Ids count down from FirstMailId 3, so the first mail is 3 and the last 1. Row 3 has no mail,
    // so its sender label is hidden.
    EXPECT_EQ(MailWindow->Mails[0].MailID, 3);
    EXPECT_EQ(MailWindow->Mails[2].MailID, 1);
    EXPECT_EQ(MailWindow->Rows[3].Mail, nullptr);
    EXPECT_FALSE(MailWindow->Rows[3].Sender->Visible);
    // A read mail is drawn at 50 without an icon; an unread one shows icon 1.
    EXPECT_EQ(MailWindow->Rows[1].Subject->Transparency, 50);
    EXPECT_FALSE(MailWindow->Rows[1].Icons[0]->Visible || MailWindow->Rows[1].Icons[1]->Visible ||
                 MailWindow->Rows[1].Icons[2]->Visible);
    EXPECT_TRUE(MailWindow->Rows[0].Icons[2]->Visible);
    EXPECT_EQ(MailWindow->Rows[0].Subject->Transparency, 0);

    // A second mailbox message while the window is open is ignored: the same window stays, with
    // its three mails.
    Tarn_MailWindow* first = MailWindow;
    Server.Send(Box(5));
    Settle();
    EXPECT_EQ(MailWindow, first);
    EXPECT_EQ(MailWindow->Mails.size(), 3u);
}

TEST_F(MailTest, AnEmptyMailboxSaysSo) {
    OpenMailbox(Box(0));
    ASSERT_NE(MailWindow->EmptyLabel, nullptr);
    EXPECT_EQ(MailWindow->EmptyLabel->Text, "You have no private messages");
}

TEST_F(MailTest, ARowAsksForItsMailMarksItReadAndShowsItsLines) {
    OpenMailbox(Box(3));
    PressRow(MailWindow, 0);
    // Pressing row 0 asks for mail 3 at once and marks the row read (transparency 50) before any
    // answer. A request then stays pending until MailText arrives.
    ASSERT_EQ(AllSent<C::ReadMail>().size(), 1u);
    EXPECT_EQ(LastSent<C::ReadMail>().MailId, 3);
    EXPECT_EQ(MailWindow->Rows[0].Subject->Transparency, 50);
    EXPECT_TRUE(RequestPending());
    // A received line may hold 255 characters.
    const std::string longLine(255, 'w');
    Server.Send(Server::MailText{0, "Bruno", "Wool", 0, {"Two bales", longLine}});
    Settle();
    EXPECT_FALSE(RequestPending());
    Tarn_PostWindow* reader = TopPostWindow();
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->ReadOnly);
    EXPECT_FALSE(reader->SendButton->Visible);
    EXPECT_EQ(reader->NameEdit->Text, "Bruno");
    // The reader's lines are the post date, an empty line, then the body, so the 255-character
    // line is lines[3], kept whole.
    const auto lines = reader->Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("Post date: ", 0), 0u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[3], longLine);
}

TEST_F(MailTest, ReadAndDeleteResultsShowTheirNoticesAndUnknownOnesEndTheWait) {
    OpenMailbox(Box(2));
    // result  caption (empty: none)
    const std::pair<uint8_t, std::string> kCases[] = {{1, "Can't view message"}, {2, "Permission denied"}, {9, ""}};
    // Results 1 and 2 each show a notice and 9 shows none, but every answer ends the pending
    // request. Any notice is closed so the next case starts without it.
    for (const auto& [result, caption] : kCases) {
        PressRow(MailWindow, 1);
        Server.Send(Server::MailText{result, {}, {}, 0, {}});
        Settle();
        EXPECT_FALSE(RequestPending()) << int(result);
        EXPECT_EQ(NoticeCaption(TopNotice()), caption) << int(result);
        if (TopNotice()) CloseNotice();
    }
    // With two mails, row 0 holds id 2. The delete goes out only after the prompt's Yes, and the
    // result names the id to remove, which leaves mail 1.
    ClickOn(MailWindow->Rows[0].Delete);
    ASSERT_NE(TopPrompt(), nullptr);
    ClickOn(TopPrompt()->YesButton);
    Settle();
    EXPECT_EQ(LastSent<C::DeleteMail>().MailId, 2);
    Server.Send(Server::MailDeleteResult{0, 2});
    Settle();
    ASSERT_EQ(MailWindow->Mails.size(), 1u);
    EXPECT_EQ(MailWindow->Mails[0].MailID, 1);
    // A deletion of an id the window does not hold is ignored.
    ClickOn(MailWindow->Rows[0].Delete);
    ClickOn(TopPrompt()->YesButton);
    Server.Send(Server::MailDeleteResult{0, 7});
    Settle();
    EXPECT_EQ(MailWindow->Mails.size(), 1u);
}

TEST_F(MailTest, ASentMailWaitsForItsResultAndAnUnknownResultKeepsTheText) {
    OpenMailbox(Box(1));
    // The reply fills the recipient from the mail's sender and the subject through ReplySubject.
    ClickOn(MailWindow->Rows[0].Reply);
    Settle();
    Tarn_PostWindow* writer = TopPostWindow();
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->NameEdit->Text, "Sendera");
    EXPECT_EQ(writer->SubjectEdit->Text, "Re: Subject 0");
    writer->SetLines({"Thank you kindly."});
    ClickOn(writer->SendButton);
    Settle();
    ASSERT_EQ(AllSent<C::SendMail>().size(), 1u);
    EXPECT_EQ(LastSent<C::SendMail>(), (C::SendMail{"Sendera", "Re: Subject 0", {"Thank you kindly."}}));
    // Result 3 ends the wait and leaves the writer open with its text. Result 2 shows Ignored, and
    // only 0 closes the writer and shows Mail sent.
    Server.Send(Server::MailSendResult{3});
    Settle();
    EXPECT_FALSE(RequestPending());
    ASSERT_EQ(TopPostWindow(), writer);
    EXPECT_EQ(writer->Lines(), std::vector<std::string>{"Thank you kindly."});

    ClickOn(writer->SendButton);
    Server.Send(Server::MailSendResult{2});
    Settle();
    EXPECT_EQ(NoticeCaption(TopNotice()), "Ignored");
    CloseNotice();
    ClickOn(writer->SendButton);
    Server.Send(Server::MailSendResult{0});
    Settle();
    EXPECT_EQ(TopPostWindow(), nullptr);
    EXPECT_NE(MailWindow, nullptr);  // written to another: the mail window stays
    EXPECT_EQ(NoticeCaption(TopNotice()), "Mail sent");
}

TEST_F(MailTest, NewMailIsAPrivateNotification) {
    Server.Send(Server::NewMail{3});
    Settle();
    const Tarn_PrivateNotification* shown = nullptr;
    // Searches ControlList from its end for the private notification; three new mails give the
    // plural text.
    for (int i = ControlList.Count() - 1; i >= 0 && !shown; --i)
        shown = dynamic_cast<const Tarn_PrivateNotification*>(ControlList.Items(i));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Label->Text, "You have 3 new messages");
    EXPECT_EQ(shown->Label->Colour, 16757960u);
    EXPECT_EQ(static_cast<int>(shown->Label->X()), 480);
}

TEST_F(MailTest, TheBoardListsPostsAndItsWriteWindowSendsAndClosesBoth) {
    OpenBoard(Board(20));
    // 20 posts with 13 rows shown give a scroll maximum of 7. At position 7, row 0 is post index 7
    // with id 20 - 7 = 13, and row 12 is the last post, 19.
    EXPECT_EQ(TownBoardWindow->ScrollBar->Max, 7);
    TownBoardWindow->ScrollBar->SetPosition(7);
    EXPECT_EQ(TownBoardWindow->Rows[0].Post->PostID, 20 - 7);
    EXPECT_EQ(TownBoardWindow->Rows[12].Post->Subject, "Post number 19");
    // Row 2 at position 7 is post index 9, so BoardRead asks for id 20 - 9 = 11 on board 1.
    PressRow(TownBoardWindow, 2);
    EXPECT_EQ(LastSent<C::BoardRead>(), (C::BoardRead{1, 20 - 9}));
    Server.Send(Server::BoardPostText{0, "Authora", "Lost hat", {"Near the gate."}});
    Settle();
    ASSERT_NE(TopPostWindow(), nullptr);
    EXPECT_TRUE(TopPostWindow()->ReadOnly);
    // The reader is closed by deleting it directly before the write part starts.
    delete TopPostWindow();

    ClickOn(TownBoardWindow->WriteButton);
    Tarn_PostWindow* writer = TopPostWindow();
    ASSERT_NE(writer, nullptr);
    writer->SubjectEdit->Text = "Selling wool";
    ClickOn(writer->SendButton);
    Settle();
    // A subject alone fails with Invalid length and sends nothing, and the notice is closed before
    // the next send.
    EXPECT_EQ(NoticeCaption(TopNotice()), "Invalid length");
    EXPECT_TRUE(AllSent<C::BoardPost>().empty());
    CloseNotice();
    writer->SetLines({"Two bales at the well."});
    ClickOn(writer->SendButton);
    Settle();
    // A valid post goes out and closes both the writer and the board before any result arrives;
    // result 0 then only shows Posted message.
    EXPECT_EQ(LastSent<C::BoardPost>(), (C::BoardPost{1, "Selling wool", {"Two bales at the well."}}));
    EXPECT_EQ(TopPostWindow(), nullptr);
    EXPECT_EQ(TownBoardWindow, nullptr);
    Server.Send(Server::BoardPostResult{0});
    Settle();
    EXPECT_EQ(NoticeCaption(TopNotice()), "Posted message");
}

TEST_F(MailTest, ALostConnectionClosesTheWindows) {
    OpenMailbox(Box(2));
    PressRow(MailWindow, 0);
    // The lost connection arrives while the row's read is pending; it closes the mail window and
    // ends the wait.
    Server.Send(Server::LostConnection{});
    Settle();
    EXPECT_EQ(MailWindow, nullptr);
    EXPECT_FALSE(RequestPending());
}

TEST_F(MailTest, BoardOfTwentyAtSevenGolden) {
    OpenBoard(Board(20));
    TownBoardWindow->ScrollBar->SetPosition(7);
    EXPECT_TRUE(golden::MatchesGolden(FrameImage(TownBoardWindow), "board-twenty-at-seven", "mail"));
}

TEST_F(MailTest, MailWindowWithUnreadReadAndFlaggedRowsGolden) {
    Server::MailboxContents box = Box(6);
    box.Mails[2].Status = 2;
    box.Mails[3].Status = 4;
    box.Mails[4].Subject = "A subject far too long to fit into the row of the mail window";
    OpenMailbox(box);
    // Each DateText is overwritten and the window refreshed so the image does not depend on the
    // clock at run time. Statuses 2 and 4 give icons 6 and 5 by MailStateIcon's table.
    for (Tarn_Mail& mail : MailWindow->Mails) mail.DateText = "14.12.2026 04:" + std::to_string(10 + mail.MailID);
    MailWindow->Refresh();
    EXPECT_TRUE(golden::MatchesGolden(FrameImage(MailWindow), "mail-window", "mail"));
}

TEST_F(MailTest, ReadOnlyPostWindowGolden) {
    OpenBoard(Board(3));
    PressRow(TownBoardWindow, 0);
    std::vector<std::string> lines;
    // Fourteen body lines fill the read-only window for its image.
    for (int i = 0; i < 14; ++i) lines.push_back("Line " + std::to_string(i) + " of a notice on the board.");
    Server.Send(Server::BoardPostText{0, "Authora", "A notice", lines});
    Settle();
    ASSERT_NE(TopPostWindow(), nullptr);
    EXPECT_TRUE(golden::MatchesGolden(FrameImage(TopPostWindow()), "post-read-only", "mail"));
}

}  // namespace
