// The game screen's interface drawn with the game's pictures, compared with frames a person has
// looked at.

#include "support/GameScreenFixture.h"

#include "client/app/Modules.h"
#include "client/features/onlinelist/OnlineList.h"
#include "support/GoldenImage.h"

using namespace onlinelist;

using namespace screenstest;
using golden::MatchesGolden;

namespace {

class GameScreenGolden : public GameScreenTest {
protected:
    /// The whole client: every feature has its place in the game screen.
    std::vector<const TClientModule*> Composed() const override {
        return {ClientModules().begin(), ClientModules().end()};
    }

    void SetUp() override {
        GameScreenTest::SetUp();
        EnterTheGame();
    }

    /// The frame with the clock at a fixed time (every pass sets the local one).
    void DrawAt2147() {
        GameScreen.Clock->Text = "21:47:05";
        DrawFrame();
    }

    /// Lines of every look in "loc", which is shown.
    static void TalkInTown() {
        ShowPanel(GameScreen.ChatPanel);
        AddChatLine(ChatArea.Local, "Bruno", "Morning! Anyone selling arrows?", 0);
        AddChatLine(ChatArea.Local, "Annabel", "I have some, meet me at the well.", 1);
        AddChatLine(ChatArea.Local, "Annabel", "Bruno I'll be there in a minute", 12);
        AddChatLine(ChatArea.Local, "Cedric", "Party is forming at the gate.", 15);
        AddChatLine(ChatArea.Local, "Server", "Dorothea ignores you", 14);
        AddChatLine(ChatArea.Local, "Staff", "The server restarts in ten minutes.", 16);
        AddChatLine(ChatArea.Local, "", "You entered Greenwood.", 4);
        SelectList(ChatArea.Local);
    }
};

TEST_F(GameScreenGolden, JustEnteredShowsTheNews) {
    DrawAt2147();
    EXPECT_TRUE(MatchesGolden("game-entered", "screens"));
}

TEST_F(GameScreenGolden, ChatPanelWithEveryTabLook) {
    TalkInTown();
    // "glb" unread, "gld" idle after being shown, W1 unread, W2 idle.
    SelectList(ChatArea.Guild);
    SelectList(ChatArea.Local);
    AddChatLine(ChatArea.Global, "Bruno", "WTS arrows", 2);
    AddChatLine(FindPrivateChat("Bruno"), "Bruno", "thanks!", 13);
    FindPrivateChat("dorothea");
    DrawAt2147();
    EXPECT_TRUE(MatchesGolden("game-chat", "screens"));
}

TEST_F(GameScreenGolden, ThreeConversationsOnNarrowTabs) {
    ShowPanel(GameScreen.ChatPanel);
    AddChatLine(FindPrivateChat("Bruno"), "Bruno", "thanks!", 13);
    FindPrivateChat("Cedric");
    Tarn_ChatList* third = FindPrivateChat("maximilianus");
    AddChatLine(third, "Annabel", "see you at the gate", 12);
    AddChatLine(third, "Maximilianus", "on my way", 13);
    SelectList(third);
    DrawAt2147();
    EXPECT_TRUE(MatchesGolden("game-chat-three-tabs", "screens"));
}

TEST_F(GameScreenGolden, OnlinePanelWithThreePlayers) {
    Server::OnlinePlayerList list;
    list.Players = {{false, false, 0, "Cedric", "KNT", "Keeper of the Northern Gate and the Old Bridge", 0},
                    {true, false, 2, "annabel", std::nullopt, std::nullopt, 0},
                    {false, true, 6, "Bruno", std::nullopt, "Archer", 1}};
    Receive(list);
    ShowPanel(GameScreen.OnlinePanel);
    DrawAt2147();
    EXPECT_TRUE(MatchesGolden("game-online", "screens"));
}

TEST_F(GameScreenGolden, PointBarWithItsPopup) {
    ClickOn(GameScreen.PointBars[0]);
    ASSERT_TRUE(GameScreen.PointBars[0]->PopupShown);
    DrawAt2147();
    EXPECT_TRUE(MatchesGolden("game-bar-popup", "screens"));
}

}  // namespace
