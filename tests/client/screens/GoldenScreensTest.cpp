// The title, the login window and the character screen drawn with the game's pictures, compared
// with frames a person has looked at.

#include "support/ScreensFixture.h"

#include "client/graphics/ScreenSurface.h"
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

TEST_F(GoldenScreens, CharacterScreen) {
    CharacterEntry dressed = Entry("Annabel", 12);
    dressed.Worn.Armour = 3;
    dressed.Worn.Boots = 2;
    dressed.Worn.Weapon = 4;
    CharacterEntry plain = Entry("Bors", 3);
    plain.Look.Female = false;
    plain.Look.HairStyle = 7;
    plain.Worn.Hat = 5;
    LogInWith(ListOf({dressed, plain}));
    // The side picture follows the hour; a fixed one keeps the frame the same at any time.
    TitleScreen.SidePicture->Hide();
    DrawFrame();
    EXPECT_TRUE(MatchesGolden("character-screen", "screens"));
}
