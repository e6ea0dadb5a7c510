// The change-password window over the character screen, and the keyboard-pad login variant.

#include "support/ScreensFixture.h"

using namespace screenstest;

namespace {

// One attempt: the four texts go into the window's edits in this order, and Caption and Text are
// the notice that attempt must raise.
struct PasswordCase {
    const char *Account, *Current, *New, *Again;
    const char* Caption;  // nullptr: the request is sent
    const char* Text;
};

}  // namespace

// Each row breaks a later rule than the row before, and the earlier rows break several rules at
// once. "ab" (2 characters) and the 16-character account fail on the account alone. "ann" passes
// that check, so its 3-character current password is what fails. After that comes the new
// password's length, where both 3 and 16 characters are refused, and last the match of the two new
// entries.
TEST_F(ScreensTest, ChangePasswordChecksRunInOrderAndTheFirstFailingOneWins) {
    const PasswordCase cases[] = {
        {"ab", "x", "y", "z", "Account name", "You need to enter your account name."},
        {"annabelannabelan", "secret42", "newpass1", "newpass1", "Account name",
         "You need to enter your account name."},
        {"ann", "abc", "y", "z", "Password", "You need to enter your current password."},
        {"annabel", "secret42", "abc", "abc", "Password too short",
         "Your new password must be between\n4 and 15 characters long."},
        {"annabel", "secret42", "newpass1newpass1", "newpass1newpass1", "Password too short",
         "Your new password must be between\n4 and 15 characters long."},
        {"annabel", "secret42", "newpass1", "newpass2", "Different passwords", "The passwords do not match."},
    };
    // One character in the list is enough to reach the character screen, where the password button
    // is.
    LogInWith(ListOf({Entry("Rowan", 3)}));
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.Account + std::string("/") + c.New);
        // Reopened for every row, because each row ends by cancelling; all four edits are filled
        // again, so nothing from the previous row carries over.
        PasswordButtonPressed();
        auto edits = PasswordWindowEdits();
        ASSERT_NE(edits[0], nullptr);
        const char* texts[4] = {c.Account, c.Current, c.New, c.Again};
        for (size_t i = 0; i < 4; ++i) edits[i]->Text = texts[i];
        PasswordChangeConfirmPressed();
        Settle();
        ASSERT_NE(TopNotice(), nullptr);
        EXPECT_EQ(TopNotice()->CaptionLabel->Text, c.Caption);
        EXPECT_EQ(NoticeText(TopNotice()), c.Text);
        CloseNotice();
        // A failed check only raises the notice; the window stays up for another try.
        EXPECT_TRUE(PasswordWindowOpen());
        // On a mismatch, both new-password edits are emptied and focus goes to the first of them,
        // ready for retyping.
        if (std::string(c.Caption) == "Different passwords") {
            EXPECT_EQ(edits[2]->Text, "");
            EXPECT_EQ(edits[3]->Text, "");
            EXPECT_EQ(FocusedControl, edits[2]);
        }
        // Cancel closes the window without sending anything.
        PasswordChangeCancelPressed();
        EXPECT_FALSE(PasswordWindowOpen());
    }
    // No row gets past the checks, so not a single ChangePassword message may have left the
    // client.
    EXPECT_EQ(CountSent(ClientType::ChangePassword), 0u);
}

TEST_F(ScreensTest, ChangePasswordAnswersShowTheirNoticesAndOnlySuccessClosesTheWindow) {
    // Result is the code the scripted server answers with; WindowStays is whether the window is
    // still open after its notice.
    struct Case {
        uint32_t Result;
        const char* Caption;
        bool WindowStays;
    };
    // The success row comes last: it closes the window, while the loop refills the same window's
    // edits each time without reopening it.
    const Case cases[] = {
        {1, "Invalid account name", true},
        {2, "Invalid password", true},
        {3, "Not changed", true},
        {0, "Password changed", false},
    };
    // Captured by reference and read when the handler runs, so each row changes the server's
    // answer without registering a new handler.
    uint32_t result = 0;
    Server.On(TypeByte(ClientType::ChangePassword), [&result](TScriptedServer& s, const TScriptedServer::Message&) {
        s.Send(Server::PasswordChangeResult{result});
    });
    LogInWith(ListOf({Entry("Rowan", 3)}));
    PasswordButtonPressed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Result);
        result = c.Result;
        auto edits = PasswordWindowEdits();
        ASSERT_NE(edits[0], nullptr);
        const char* texts[4] = {"annabel", "secret42", "newpass1", "newpass1"};
        for (size_t i = 0; i < 4; ++i) edits[i]->Text = texts[i];
        // Counted before the press, so each confirm must add exactly one request.
        const size_t before = CountSent(ClientType::ChangePassword);
        PasswordChangeConfirmPressed();
        // The notice only appears once the request has gone out and the scripted answer has come
        // back, so the loop runs until then; ASSERT stops the row if it never does.
        ASSERT_TRUE(RunUntil([&] { return TopNotice() != nullptr; }));
        EXPECT_EQ(CountSent(ClientType::ChangePassword), before + 1);
        // The message carries the account, the current password and the new password as they were
        // typed.
        const auto sent = LastSent<Client::ChangePassword>();
        EXPECT_EQ(sent.Account, "annabel");
        EXPECT_EQ(sent.Current, "secret42");
        EXPECT_EQ(sent.New, "newpass1");
        EXPECT_EQ(TopNotice()->CaptionLabel->Text, c.Caption);
        EXPECT_EQ(PasswordWindowOpen(), c.WindowStays);
        CloseNotice();
    }
    // Success closes only the window: the player stays on the character screen.
    EXPECT_TRUE(CharacterScreenShown());
}

TEST_F(ScreensTest, KeyboardPadLoginAsksForTheNameThenThePassword) {
    // Selects the keyboard-pad login; it is reset at the end so later tests get the standard
    // window.
    SoftPad = 1;
    // Any login is accepted with a one-character list, which is what brings up the character
    // screen at the end.
    Server.On(TypeByte(ClientType::Login), [](TScriptedServer& s, const TScriptedServer::Message&) {
        Server::LoginAccepted accepted;
        accepted.List = ListOf({Entry("Rowan", 3)});
        s.Send(accepted);
    });
    PlayPressed();
    // Play shows the pad window instead of the standard one, with the account edit focused.
    ASSERT_TRUE(RunUntil([] { return LoginWindows.PadLoginWindow->Visible != 0; }));
    EXPECT_FALSE(LoginWindows.StdLoginWindow->Visible);
    EXPECT_EQ(FocusedControl, LoginWindows.LoginAccountEdit);

    // Next with no name: a notice, no pad.
    PadNextPressed();
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Account");
    EXPECT_EQ(NoticeText(TopNotice()), "Enter your account name.");
    CloseNotice();
    EXPECT_FALSE(LoginWindows.PasswordWindow->Visible);

    // Next with a name opens the pad captioned with it; Back brings the name back.
    LoginWindows.LoginAccountEdit->Text = "annabel";
    PadNextPressed();
    EXPECT_TRUE(LoginWindows.PasswordWindow->Visible);
    EXPECT_FALSE(LoginWindows.PadLoginWindow->Visible);
    EXPECT_EQ(LoginWindows.PasswordWindow->Caption, "annabel");
    // The pad opens with no password, and Back returns to the name step with the typed name kept.
    EXPECT_EQ(LoginWindows.PasswordWindow->Password, "");
    PadBackPressed();
    EXPECT_TRUE(LoginWindows.PadLoginWindow->Visible);
    EXPECT_FALSE(LoginWindows.PasswordWindow->Visible);
    EXPECT_EQ(LoginWindows.LoginAccountEdit->Text, "annabel");

    // A password shorter than four characters is refused without sending.
    PadNextPressed();
    // Three characters, one below the four the pad requires.
    LoginWindows.PasswordWindow->Password = "abc";
    PadLoginPressed();
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Password");
    EXPECT_EQ(NoticeText(TopNotice()), "Use the arrow keys and Enter to enter\nyour password.");
    CloseNotice();
    // Settling after the notice shows that no login went out, even once pending work has run.
    Settle();
    EXPECT_EQ(CountSent(ClientType::Login), 0u);

    // Eight characters pass, so the login goes out with the name from the first step, and the
    // accepted answer shows the character screen.
    LoginWindows.PasswordWindow->Password = "secret42";
    PadLoginPressed();
    ASSERT_TRUE(RunUntil([] { return CharacterScreenShown(); }));
    const auto sent = LastSent<Client::Login>();
    EXPECT_EQ(sent.Account, "annabel");
    EXPECT_EQ(sent.Password, "secret42");
    SoftPad = 0;
}
