// The road into the game against a scripted server: refusals, the account form, the character
// screen's slots, entering the game and losing the connection.

#include "support/ScreensFixture.h"

#include <array>

#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_PlayerLabel.h"
#include "client/ui/Tarn_Window.h"

using namespace screenstest;

TEST_F(ScreensTest, EveryLoginRefusalShowsItsNoticeAndTheWindowStays) {
    struct Case {
        uint32_t Reason;
        const char* Caption;
        const char* Text;
    };
    const Case cases[] = {
        {0, "Account in use", "Account is already logged in."},
        {1, "Wrong password", "Wrong password or username."},
        {2, "Banned", "You are banned from this server."},
        {3, "Request refused", "Too many login attempts."},
        {4, "Request refused", "This account has not been activated yet."},
        {9, nullptr, nullptr},  // an unknown reason does nothing
    };
    uint32_t reason = 0;
    // Every login is refused with the reason of the current case.
    Server.On(TypeByte(ClientType::Login),
              [&reason](TScriptedServer& s, const TScriptedServer::Message&) { s.Send(Server::LoginRefused{reason}); });
    OpenLoginWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reason);
        reason = c.Reason;
        Sounds.clear();
        // Counted before the press so the wait ends only on this round's own request.
        const size_t before = CountSent(ClientType::Login);
        LoginWindows.StdLoginAccountEdit->Text = "annabel";
        LoginWindows.StdLoginPasswordEdit->Text = "secret42";
        StdLoginPressed();
        ASSERT_TRUE(RunUntil([&] { return CountSent(ClientType::Login) > before; }));
        Settle();
        Tarn_NoticeWindow* notice = TopNotice();
        // Reason 9 has no caption, so no notice may appear.
        if (!c.Caption) {
            EXPECT_EQ(notice, nullptr);
            continue;
        }
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->CaptionLabel->Text, c.Caption);
        EXPECT_EQ(NoticeText(notice), c.Text);
        // Only the ban, reason 2, plays a sound, sound 7.
        EXPECT_EQ(Sounds, c.Reason == 2 ? std::vector<int>{7} : std::vector<int>{});
        CloseNotice();
        // After a refusal the login window stays open for another attempt.
        EXPECT_TRUE(LoginWindows.StdLoginWindow->Visible);
    }
}

TEST_F(ScreensTest, LoginChecksItsFieldsBeforeSending) {
    OpenLoginWindow();
    LoginWindows.StdLoginAccountEdit->Text = "annabel";
    // The three-letter password fails the client's check, so no request is sent.
    LoginWindows.StdLoginPasswordEdit->Text = "abc";
    StdLoginPressed();
    Settle();
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Account info");
    EXPECT_EQ(CountSent(ClientType::Login), 0u);
}

TEST_F(ScreensTest, PlayPressedTwiceConnectsOnce) {
    // Two presses before the connection opens and one after it must add up to a single hello.
    PlayPressed();
    PlayPressed();
    ASSERT_TRUE(RunUntil([] { return LoginWindows.StdLoginWindow->Visible != 0; }));
    PlayPressed();
    Settle();
    ASSERT_TRUE(Server.Hello.has_value());
    EXPECT_EQ(Server.Received.size(), 1u);  // one hello, nothing else
}

TEST_F(ScreensTest, ClientOutdatedWritesTheVersionWithThreeDigitParts) {
    Server.On(TypeByte(ClientType::Hello), [](TScriptedServer& s, const TScriptedServer::Message&) {
        // The version parts 0, 36 and 1 are written as 0.036.001, each padded to three digits. The
        // connection is then closed and the login window never opens.
        s.Send(Server::ClientOutdated{0, 36, 1});
    });
    PlayPressed();
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Client outdated");
    EXPECT_EQ(NoticeText(TopNotice()),
              "The client you are using is outdated.\nThe server software version is 0.036.001.");
    EXPECT_FALSE(ServerConnection->HasConnection());
    EXPECT_FALSE(LoginWindows.StdLoginWindow->Visible);
}

// The checks run as pure functions over the six fields. The first two rows show the order: a short
// name alone gives the length text, but a short name together with an empty location gives the
// empty-field text.
TEST(AccountForm, ChecksRunInOrderAndTheLastFailingOneWins) {
    struct Case {
        const char *Account, *Password, *Again, *FullName, *Location, *Email, *Problem;
    };
    const Case cases[] = {
        {"an", "secret42", "secret42", "Ann Bell", "", "ann@x.org", "Please fill out all fields."},
        {"an", "secret42", "secret42", "Ann Bell", "Leeds", "ann@x.org",
         "Your account name must be\nbetween 3 and 15 characters long."},
        {"annabel", "abc", "abc", "Ann Bell", "Leeds", "ann@x.org",
         "Your password must be\nbetween 4 and 15 characters long."},
        {"annabel", "secret42", "secret43", "Ann Bell", "Leeds", "ann@x.org", "The passwords do not match."},
        {"annabel", "secret42", "secret42", "Ann Bell", "Leeds", "a@x.o",
         "Your e-mail address doesn't seem\nto be valid."},
        {"annabel", "secret42", "secret42", "Ann Bell", "Leeds", "ab@x.or", ""},
        {"annabel", "secret42", "secret42", "Ann Bell", "Leeds", "annxorg.uk",
         "Your e-mail address doesn't seem\nto be valid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Account) + " / " + c.Email);
        EXPECT_EQ(AccountFormProblem(c.Account, c.Password, c.Again, c.FullName, c.Location, c.Email), c.Problem);
    }
    // An overlong e-mail address that is otherwise well formed is reported as too long.
    EXPECT_EQ(AccountFormProblem("annabel", "secret42", "secret42", "Ann", "Leeds", std::string(30, 'a') + "@x.org"),
              "Your e-mail address can't be longer than 30 characters.");
    // A real name of 31 letters is one over its limit of 30.
    EXPECT_EQ(AccountFormProblem("annabel", "secret42", "secret42", std::string(31, 'a'), "Leeds", "ann@x.org"),
              "Your real name can't be longer than 30 characters.");
}

TEST_F(ScreensTest, AccountFormRefusalKeepsTheFormAndAcceptanceEndsAtTheTitle) {
    uint32_t answer = 6;
    // While answer is 6 the server refuses with reason 1. Any other value makes it accept.
    Server.On(TypeByte(ClientType::CreateAccount), [&answer](TScriptedServer& s, const TScriptedServer::Message&) {
        if (answer == 6)
            s.Send(Server::AccountRefused{1});
        else
            s.Send(Server::AccountCreated{0});
    });
    CreateAccountPressed();
    ASSERT_TRUE(RunUntil([] { return AccountForm.Form->Visible != 0; }));
    const char* values[6] = {"annabel", "secret42", "secret42", "Ann Bell", "Leeds", "ann@x.org"};
    auto fill = [&] {
        for (size_t i = 0; i < 6; ++i) AccountForm.Edits[i]->Text = values[i];
    };

    // A failing check sends nothing.
    fill();
    // An empty location together with a short name gives the empty-field text, the same as the
    // table row, and nothing is sent.
    AccountForm.Edits[4]->Text.clear();
    AccountForm.Edits[0]->Text = "an";
    AccountCreatePressed();
    Settle();
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Invalid data");
    EXPECT_EQ(NoticeText(TopNotice()), "Please fill out all fields.");
    EXPECT_EQ(CountSent(ClientType::CreateAccount), 0u);
    CloseNotice();

    fill();
    AccountCreatePressed();
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Account rejected");
    EXPECT_EQ(NoticeText(TopNotice()), "The account name is already in use.");
    // A refusal keeps the form open and the connection up, so the same filled form can be sent
    // again.
    EXPECT_TRUE(AccountForm.Form->Visible);
    EXPECT_TRUE(ServerConnection->HasConnection());
    CloseNotice();

    answer = 5;
    // Acceptance closes the form, returns to the title and drops the connection.
    AccountCreatePressed();
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Account accepted");
    EXPECT_FALSE(AccountForm.Form->Visible);
    EXPECT_TRUE(TitleScreen.MainMenu->Visible);
    EXPECT_FALSE(ServerConnection->HasConnection());
    const auto sent = LastSent<Client::CreateAccount>();
    // The sent request carries the account, the password once, the name, the location and the
    // e-mail.
    EXPECT_EQ(sent, (Client::CreateAccount{"annabel", "secret42", "Ann Bell", "Leeds", "ann@x.org"}));
}

TEST_F(ScreensTest, EachScreenShowsItsOwnControlsOverItsPartOfTheTitle) {
    // Which controls a screen shows: the title's picture, corner logo, menu and side picture, then
    // the credits, the standard and pad login windows, the pad, the account form, the characters.
    struct Case {
        TScreen Screen;
        std::array<bool, 10> Shown;
    };
    const Case cases[] = {
        {TScreen::Title, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},       {TScreen::Credits, {1, 0, 1, 0, 1, 0, 0, 0, 0, 0}},
        {TScreen::Login, {1, 1, 1, 0, 0, 1, 0, 0, 0, 0}},       {TScreen::PadLogin, {1, 1, 1, 0, 0, 0, 1, 0, 0, 0}},
        {TScreen::PadPassword, {1, 1, 1, 0, 0, 0, 0, 1, 0, 0}}, {TScreen::AccountForm, {1, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
        {TScreen::Characters, {1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
    };
    // Reads the ten controls in the same order as the Shown arrays.
    auto shown = [] {
        const Tarn_Control* controls[] = {
            TitleScreen.TitlePicture,    TitleScreen.CornerLogo,      TitleScreen.MainMenu,
            TitleScreen.SidePicture,     TitleScreen.Credits,         LoginWindows.StdLoginWindow,
            LoginWindows.PadLoginWindow, LoginWindows.PasswordWindow, AccountForm.Form,
            CharacterScreen.Root};
        std::array<bool, 10> visible{};
        for (size_t i = 0; i < visible.size(); ++i) visible[i] = controls[i]->Visible != 0;
        return visible;
    };
    // Every screen after every other, so that each one's controls are seen to go again.
    for (const Case& from : cases)
        for (const Case& to : cases) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(from.Screen) << " to " << static_cast<int>(to.Screen));
            ShowScreen(from.Screen);
            ShowScreen(to.Screen);
            EXPECT_EQ(shown(), to.Shown);
            EXPECT_EQ(ScreenShown(), to.Screen);
        }

    // A window opens over the character screen and goes with the next screen.
    ShowScreen(TScreen::Characters);
    // The creation window opens modal over the character screen, while ScreenShown still reports
    // Characters and the visible controls match that row.
    ShowScreen(TScreen::CharacterCreation);
    EXPECT_TRUE(CreationWindow.Window->Visible);
    EXPECT_EQ(ModalControl, CreationWindow.Window);
    EXPECT_EQ(shown(), cases[6].Shown);
    EXPECT_EQ(ScreenShown(), TScreen::Characters);
    // Showing the next screen hides the creation window and clears the modal control.
    ShowScreen(TScreen::Title);
    EXPECT_FALSE(CreationWindow.Window->Visible);
    EXPECT_EQ(ModalControl, nullptr);

    // So does the change-password window: it must not float over the title or the game.
    for (TScreen next : {TScreen::Title, TScreen::Login}) {
        ShowScreen(TScreen::Characters);
        ShowScreen(TScreen::PasswordChange);
        EXPECT_TRUE(PasswordWindowOpen());
        ShowScreen(next);
        EXPECT_FALSE(PasswordWindowOpen()) << static_cast<int>(next);
    }
}
