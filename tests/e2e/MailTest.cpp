// Mail and the town board against the real tarnel-server. Pell enters once and leaves; Mira
// writes him a mail from the mail window while he is away, and posts on the town board beside
// the start and reads her post back; Pell, entering again, hears of his new mail and reads it.
// The mail's and the post's rows show what was written, the mail marked read.

#include <string>

#include "E2eFixture.h"
#include "client/features/mail/Mail.h"
#include "client/net/Net.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "protocol/action_messages.h"

namespace E2e {
namespace {

using namespace mail;

// Each run creates both accounts afresh with NewAccount. PellReads only logs in, again with kPell,
// so his account must already exist from PellOnce.
const TAccount kPell{"pell", "secret42"}, kMira{"mira", "secret42"};
/// The game screen's mailbox button; the town board beside the start (content/maps/town.map).
constexpr int kMailboxX = 583, kMailboxY = 318;
// UseTile on this map and tile opens the town board. MiraWrites sends it twice: once to write a
// post and once to read it back.
constexpr uint16_t kTownMap = 1, kBoardX = 14, kBoardY = 12;

/// The newest post window, or nullptr.
Tarn_PostWindow* TopPostWindow() {
    // Searching backward from the last control makes the most recently added post window win.
    // dynamic_cast skips every control of another type.
    for (int i = ControlList.Count() - 1; i >= 0; --i)
        if (auto* w = dynamic_cast<Tarn_PostWindow*>(ControlList.Items(i))) return w;
    return nullptr;
}

// Each line gets a trailing slash, so the single line "near the east gate" becomes "near the east
// gate/" as the test expects. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "/";
    return text;
}

/// Fills the open write window and sends it.
void Write(TPlayer& p, TSteps& steps, const std::string& to, const std::string& subject, const std::string& text) {
    // The step waits for a writable post window, so a read-only window opened to read a mail or
    // post does not satisfy it.
    steps.push_back({"the write window", [] { return TopPostWindow() && !TopPostWindow()->ReadOnly; },
                     [&p, to, subject, text] {
                         Tarn_PostWindow* w = TopPostWindow();
                         // An empty recipient leaves the name field untouched. MiraWrites passes
                         // an empty one for the board post.
                         if (!to.empty()) p.Type(w->NameEdit, to);
                         p.Type(w->SubjectEdit, subject);
                         p.Type(w->Memo, text);
                         // The send click goes through p.Then so that it comes after the typing
                         // queued above. The window is looked up again at that point instead of
                         // using w.
                         p.Then([&p] { p.Click(TopPostWindow()->SendButton); });
                     }});
}

TScenario PellOnce() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        NewAccount(p, steps, kPell);
        CreateCharacter(p, steps, "Pell");
        // Pell only has to enter once so that his character exists before Mira addresses a mail to
        // him. The scenario ends right after entering.
        EnterWithFirstSlot(p, steps, report, host);
        return steps;
    };
}

TScenario MiraWrites() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        NewAccount(p, steps, kMira);
        CreateCharacter(p, steps, "Mira");
        EnterWithFirstSlot(p, steps, report, host);
        // Arrived() gates the click so the game screen is up before the mailbox button at
        // kMailboxX, kMailboxY is pressed.
        steps.push_back({"in the street", [] { return Arrived(); }, [&p] { p.ClickAt(kMailboxX, kMailboxY); }});
        // Mira has received nothing, so her window is expected with no mails before she presses
        // Write.
        steps.push_back({"the empty mailbox", [] { return MailWindow && MailWindow->Mails.empty(); },
                         [&p] { p.Click(MailWindow->WriteButton); }});
        // The recipient is given as "pell". The test's query finds the mail stored for the
        // character Pell with flags 0.
        Write(p, steps, "pell", "wool", "two bales at the well");
        // Confirming the notice and then cancelling closes the mail window. The next step needs
        // both the notice and the mail window gone.
        steps.push_back({"mail sent", [] { return NoticeShown("Mail sent"); },
                         [&p] {
                             p.Click(TopNotice()->OkButton);
                             p.Then([&p] { p.Click(MailWindow->CancelButton); });
                         }});
        steps.push_back({"the mail window closed", [] { return !MailWindow && !TopNotice(); },
                         [] {
                             // The board is opened by sending UseTile for its tile directly, with
                             // no walking or clicking on the map.
                             SendToServer(Protocol::Client::UseTile{kTownMap, kBoardX, kBoardY});
                         }});
        steps.push_back({"the board", [] { return TownBoardWindow != nullptr; },
                         [&p, &report] {
                             // The board's title is recorded for the test, which expects "Tarnel
                             // notice board".
                             report["board"] = TownBoardWindow->TitleLabel->Text;
                             p.Click(TownBoardWindow->WriteButton);
                         }});
        Write(p, steps, "", "lost hat", "near the east gate");
        // Posting closes the board window, so the step waits for the notice and for the board to
        // be gone. It then reopens the board to see the post.
        steps.push_back({"posted", [] { return NoticeShown("Posted message") && !TownBoardWindow; },
                         [&p] {
                             p.Click(TopNotice()->OkButton);
                             p.Then([] { SendToServer(Protocol::Client::UseTile{kTownMap, kBoardX, kBoardY}); });
                         }});
        // Posts.size() == 1 waits for the reopened board to list the post just written. The test
        // expects it to be the only board row.
        steps.push_back({"the board again", [] { return TownBoardWindow && TownBoardWindow->Posts.size() == 1; },
                         [&p] {
                             // The click lands at offset (60, 50) inside the board's frame, taken
                             // as the first post's row. It should open a read-only post window.
                             p.ClickAt(static_cast<int>(TownBoardWindow->Frame->X()) + 60,
                                       static_cast<int>(TownBoardWindow->Frame->Y()) + 50);
                         }});
        steps.push_back({"the post read back", [] { return TopPostWindow() && TopPostWindow()->ReadOnly; },
                         [&report] {
                             // The subject and the joined lines give "lost hat:near the east
                             // gate/" for Mira's post.
                             report["post"] =
                                 TopPostWindow()->SubjectEdit->Text + ":" + Joined(TopPostWindow()->Lines());
                         }});
        return steps;
    };
}

TScenario PellReads() {
    return [](TPlayer& p, TReport& report, Platform::THeadlessPlatform& host) {
        TSteps steps;
        p.RealTime = true;
        // This is the second run for this account, so Pell logs in rather than creating an account
        // or character.
        LogIn(p, steps, kPell);
        EnterWithFirstSlot(p, steps, report, host);
        // Exactly one NewMail message must have arrived after entering. The mail was written while
        // Pell was away, so the notice comes on entry.
        steps.push_back({"told of the mail",
                         [] { return Arrived() && Seen(Protocol::TypeByte(Protocol::ServerType::NewMail)) == 1; },
                         [&p] { p.ClickAt(kMailboxX, kMailboxY); }});
        steps.push_back({"the mailbox", [] { return MailWindow && MailWindow->Mails.size() == 1; },
                         [&p, &report] {
                             // The first listed mail gives "Mira:wool", which is its sender and
                             // subject.
                             report["listed"] = MailWindow->Mails[0].Sender + ":" + MailWindow->Mails[0].Subject;
                             p.ClickAt(static_cast<int>(MailWindow->Frame->X()) + 60,
                                       static_cast<int>(MailWindow->Frame->Y()) + 50);
                         }});
        steps.push_back({"the mail read", [] { return TopPostWindow() && TopPostWindow()->ReadOnly; },
                         [&report] {
                             // If the read window shows three lines, the third is taken as the
                             // body. Otherwise all lines are joined, which the expected text would
                             // not match.
                             const auto lines = TopPostWindow()->Lines();
                             report["from"] = TopPostWindow()->NameEdit->Text;
                             report["text"] = lines.size() == 3 ? lines[2] : Joined(lines);
                         }});
        return steps;
    };
}

using MailPlayThrough = E2eFixture;

TEST_P(MailPlayThrough, MiraMailsPellWhileHeIsAwayAndPostsOnTheBoard) {
    ASSERT_TRUE(Completed(PlayClient(PellOnce())));
    const TReport mira = PlayClient(MiraWrites());
    ASSERT_TRUE(Completed(mira));
    EXPECT_EQ(mira.at("board"), "Tarnel notice board");
    EXPECT_EQ(mira.at("post"), "lost hat:near the east gate/");
    EXPECT_EQ(Query("SELECT c.name, m.sender_name, m.subject, m.body, m.flags FROM mails m "
                    "JOIN characters c ON c.id = m.recipient_id"),
              std::vector<std::string>{"Pell|Mira|wool|two bales at the well|0"});

    const TReport pell = PlayClient(PellReads());
    ASSERT_TRUE(Completed(pell));
    EXPECT_EQ(pell.at("listed"), "Mira:wool");
    EXPECT_EQ(pell.at("from"), "Mira");
    EXPECT_EQ(pell.at("text"), "two bales at the well");
    // Reading the mail changed its flags from 0 in the earlier query to 1. It is still the only
    // row.
    EXPECT_EQ(Query("SELECT flags FROM mails"), std::vector<std::string>{"1"});
    EXPECT_EQ(Query("SELECT b.name, p.author_name, p.subject, p.body FROM board_posts p "
                    "JOIN boards b ON b.id = p.board_id"),
              std::vector<std::string>{"Tarnel notice board|Mira|lost hat|near the east gate"});
}

E2E_ON_BOTH_ENGINES(MailPlayThrough);

}  // namespace
}  // namespace E2e
