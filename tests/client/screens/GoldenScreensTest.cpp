// The six screens drawn over the title picture (the title, the login window, the account form, the
// character screen, the creation window and the password window) with the game's pictures,
// compared with frames a person has looked at.

#include "support/ScreensFixture.h"

#include "assets/AssetAddresses.h"
#include "client/graphics/ScreenSurface.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "support/GoldenImage.h"

using namespace screenstest;
using golden::MatchesGolden;

namespace {

class GoldenScreens : public ScreensTest {
protected:
    void DrawFrame() {
        Screen->Clear();
        DrawAll();
    }

    /// The side picture follows the hour; the first one, at its place, keeps the frame the same at
    /// any time.
    static void FixSidePicture() {
        TitleScreen.SidePicture->Sprite->SetBitmap(ui::RegistryPicture(assets::SidePicture(0)), false);
        TitleScreen.SidePicture->Sprite->Y = 480 - TitleScreen.SidePicture->Height() - 10;
    }

    void LogInWithTwo() {
        CharacterEntry dressed = Entry("Annabel", 12);
        dressed.Worn.Armour = 3;
        dressed.Worn.Boots = 2;
        dressed.Worn.Weapon = 4;
        CharacterEntry plain = Entry("Bors", 3);
        plain.Look.Female = false;
        plain.Look.HairStyle = 7;
        plain.Worn.Hat = 5;
        LogInWith(ListOf({dressed, plain}));
        FixSidePicture();
    }
};

}  // namespace

TEST_F(GoldenScreens, TitleScreen) {
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("title", "screens"));
}

TEST_F(GoldenScreens, LoginWindow) {
    OpenLoginWindow();
    LoginWindows.StdLoginAccountEdit->Text = "annabel";
    LoginWindows.StdLoginPasswordEdit->Text = "secret";
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("login-window", "screens"));
}

TEST_F(GoldenScreens, AccountForm) {
    CreateAccountPressed();
    ASSERT_TRUE(RunUntil([] { return AccountForm.Form->Visible != 0; }));
    const char* values[6] = {"annabel", "secret42", "secret42", "ann bell", "harbour", "ann@example.org"};
    for (size_t i = 0; i < 6; ++i) AccountForm.Edits[i]->Text = values[i];
    FixSidePicture();
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("account-form", "screens"));
}

TEST_F(GoldenScreens, CharacterScreen) {
    LogInWithTwo();
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("character-screen", "screens"));
}

TEST_F(GoldenScreens, CreationWindow) {
    LogInWithTwo();
    CharacterCreatePressed();
    ASSERT_TRUE(CreationWindow.Window->Visible);
    CreationWindow.NameEdit->Text = "Rowan";
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("creation-window", "screens"));
}

TEST_F(GoldenScreens, PasswordWindow) {
    LogInWithTwo();
    PasswordButtonPressed();
    const auto edits = PasswordWindowEdits();
    ASSERT_NE(edits[0], nullptr);
    const char* texts[4] = {"annabel", "secret42", "newpass1", "newpass1"};
    for (size_t i = 0; i < 4; ++i) edits[i]->Text = texts[i];
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("password-window", "screens"));
}
