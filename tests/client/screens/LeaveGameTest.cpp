// The game screen's exit button asks before leaving: yes leaves as the button alone did, no and
// Esc keep the game, and a lost connection goes to the title without asking.

#include "support/GameScreenFixture.h"

#include "client/hud/GameScreen.h"
#include "client/hud/GameWindows.h"
#include "client/net/TServerConnection.h"
#include "client/ui/Tarn_Control.h"
#include "platform/platform.h"

using namespace screenstest;

namespace {

// SetUp enters the game, so every test here starts on the game screen.
class LeaveGame : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        EnterTheGame();
    }

    // Takes the twelfth button (n == 11, counting from 0) whose parent is GameScreenRoot, in
    // ControlList order. It gives null if there are fewer such buttons.
    static Tarn_Button* ExitButton() {
        for (int i = 0, n = 0; i < ControlList.Count(); ++i) {
            auto* button = dynamic_cast<Tarn_Button*>(ControlList.Items(i));
            if (button && button->Parent == GameScreenRoot && n++ == 11) return button;
        }
        return nullptr;
    }

    // Searches from the end, so the most recently listed prompt window is found.
    static Tarn_PromptWindow* LeavePrompt() {
        for (int i = ControlList.Count() - 1; i >= 0; --i)
            if (auto* p = dynamic_cast<Tarn_PromptWindow*>(ControlList.Items(i))) return p;
        return nullptr;
    }

    // Joins the line labels with no separator between them.
    static std::string PromptText(const Tarn_PromptWindow* p) {
        std::string text;
        for (const Tarn_TextLabel* line : p->TextLines) text += line->Text;
        return text;
    }
};

enum class TAnswer { Yes, No, Escape };

struct TLeaveCase {
    TAnswer Answer;
    bool Leaves;
};

//                         answer          leaves the game
const TLeaveCase kLeaveCases[] = {
    {TAnswer::No, false},
    {TAnswer::Escape, false},
    {TAnswer::Yes, true},
};

TEST_F(LeaveGame, TheExitButtonAsksAndOnlyYesLeaves) {
    // Each case starts where the one before it ended. Yes comes last because after it the game
    // screen is gone and the next ASSERT would fail.
    for (const TLeaveCase& c : kLeaveCases) {
        SCOPED_TRACE(static_cast<int>(c.Answer));
        ASSERT_TRUE(GameScreenActive());
        ClickOn(ExitButton());
        Settle();
        Tarn_PromptWindow* prompt = LeavePrompt();
        ASSERT_TRUE(prompt) << "one click on the exit button never leaves at once";
        EXPECT_TRUE(GameScreenActive());
        EXPECT_EQ(PromptText(prompt), "Leave the game?");
        EXPECT_FALSE(InputIsFree()) << "the question holds the game's input";
        EXPECT_TRUE(ServerConnection && ServerConnection->HasConnection());

        if (c.Answer == TAnswer::Yes) ClickOn(prompt->YesButton);
        if (c.Answer == TAnswer::No) ClickOn(prompt->NoButton);
        if (c.Answer == TAnswer::Escape) {
            PressKey(Platform::VK_ESCAPE);
            Pass();
        }
        Settle();
        EXPECT_EQ(LeavePrompt(), nullptr);
        EXPECT_EQ(GameScreenActive(), !c.Leaves);
        EXPECT_EQ(TitleScreen.MainMenu->Visible != 0, c.Leaves);
        EXPECT_EQ(Server.ClientGone, c.Leaves);
        EXPECT_FALSE(TopNotice()) << "leaving by the exit button is no lost connection";
        EXPECT_EQ(ModalControl, nullptr);
        // When the case leaves, the right side is already true. Free input is therefore only
        // checked for the answers that stay.
        EXPECT_EQ(InputIsFree(), !c.Leaves || !GameScreenActive());
    }
}

// A lost connection while the question is open must close it, show the notice and go to the title
// with no game window left open.
TEST_F(LeaveGame, ALostConnectionClosesTheQuestionAndReturnsWithoutAsking) {
    ClickOn(ExitButton());
    ASSERT_TRUE(LeavePrompt());
    Server.CloseClient();
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    EXPECT_EQ(LeavePrompt(), nullptr);
    EXPECT_EQ(TopNotice()->CaptionLabel->Text, "Lost connection");
    CloseNotice();
    Settle();
    EXPECT_FALSE(GameScreenActive());
    EXPECT_TRUE(TitleScreen.MainMenu->Visible);
    EXPECT_EQ(LeavePrompt(), nullptr);
    EXPECT_EQ(OpenGameWindowCount(), 0);
}

}  // namespace
