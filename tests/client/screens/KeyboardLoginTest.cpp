// Logging in from the keyboard through the real main loop: key events queued as the window
// delivers them, dispatched by the pass. A key that opens the next window must not also act in
// it, and a key pressed twice before the answer must not send the request twice.

#include "support/ScreensFixture.h"

using namespace screenstest;

namespace {

class KeyboardLoginTest : public ScreensTest {
protected:
    /// Types letters into the focused edit, one pass per key.
    void TypeKeys(const std::string& text) {
        for (char c : text) {
            PressKey(static_cast<uint16_t>(c >= 'a' && c <= 'z' ? c - 32 : c));
            Pass();
        }
    }
    /// Walks the pad's cursor to the character's cell and takes it with Enter.
    void PadType(char c) {
        const int n = c >= 'a' ? c - 'a' : 26 + c - '0';
        Tarn_Password_Window* pad = LoginWindows.PasswordWindow;
        const int column = n % Tarn_Password_Window::kColumns, row = n / Tarn_Password_Window::kColumns;
        while (pad->CursorColumn != column) {
            PressKey(pad->CursorColumn < column ? Platform::VK_RIGHT : Platform::VK_LEFT);
            Pass();
        }
        while (pad->CursorRow != row) {
            PressKey(pad->CursorRow < row ? Platform::VK_DOWN : Platform::VK_UP);
            Pass();
        }
        PressKey(Platform::VK_RETURN);
        Pass();
    }
};

TEST_F(KeyboardLoginTest, TheEnterThatOpensThePadTypesNothingIntoIt) {
    SoftPad = 1;
    PlayPressed();
    ASSERT_TRUE(RunUntil([] { return LoginWindows.PadLoginWindow->Visible != 0; }));
    ASSERT_EQ(FocusedControl, LoginWindows.LoginAccountEdit);
    TypeKeys("annabel");
    EXPECT_EQ(LoginWindows.LoginAccountEdit->Text, "annabel");

    PressKey(Platform::VK_RETURN);
    Pass();
    ASSERT_TRUE(LoginWindows.PasswordWindow->Visible);
    EXPECT_EQ(FocusedControl, LoginWindows.PasswordWindow);
    EXPECT_EQ(LoginWindows.PasswordWindow->Password, "");

    for (char c : std::string("secret42")) PadType(c);
    EXPECT_EQ(LoginWindows.PasswordWindow->Password, "secret42");
    ClickOn(LoginWindows.PadLoginButton);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::Login) == 1; }));
    EXPECT_EQ(LastSent<Client::Login>().Account, "annabel");
    EXPECT_EQ(LastSent<Client::Login>().Password, "secret42");
    SoftPad = 0;
}

TEST_F(KeyboardLoginTest, EnterTwiceBeforeTheAnswerSendsOneLogin) {
    OpenLoginWindow();  // the server answers only when told to
    TypeKeys("annabel");
    PressKey(Platform::VK_TAB);
    Pass();
    ASSERT_EQ(FocusedControl, LoginWindows.StdLoginPasswordEdit);
    TypeKeys("secret42");
    PressKey(Platform::VK_RETURN);
    PressKey(Platform::VK_RETURN);
    Pass();
    PressKey(Platform::VK_RETURN);
    Settle();
    EXPECT_EQ(CountSent(ClientType::Login), 1u);

    // Once refused, the next Enter is a new attempt.
    Server.Send(Server::LoginRefused{1});
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    CloseNotice();
    ASSERT_TRUE(RunUntil([] { return FocusedControl == LoginWindows.StdLoginPasswordEdit; }));
    PressKey(Platform::VK_RETURN);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::Login) == 2; }));
}

TEST_F(KeyboardLoginTest, ASlotKeyPressedTwiceBeforeTheAnswerSendsOneSelect) {
    LogInWith(ListOf({Entry("Annabel", 12), Entry("Bors", 3)}));
    PressKey(Tarn_CharacterScreen::kNumPad1);
    PressKey(Tarn_CharacterScreen::kNumPad1 + 1);
    Pass();
    PressKey(Tarn_CharacterScreen::kNumPad1);
    Settle();
    EXPECT_EQ(CountSent(ClientType::SelectCharacter), 1u);
    EXPECT_EQ(LastSent<Client::SelectCharacter>().Slot, 0);

    // The refusal ends the wait; the key works again.
    Server.Send(Server::CharacterLoginRefused{1});
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    CloseNotice();
    PressKey(Tarn_CharacterScreen::kNumPad1 + 1);
    ASSERT_TRUE(RunUntil([this] { return CountSent(ClientType::SelectCharacter) == 2; }));
    EXPECT_EQ(LastSent<Client::SelectCharacter>().Slot, 1);
}

}  // namespace
