// The "#" commands answer where the player looks: texts typed before the arrival wait for it
// instead of reaching a server that drops them, and the answers bring the system lines forward.

#include "support/GameScreenFixture.h"

#include <algorithm>

#include "client/features/talk/SendChat.h"
#include "client/features/talk/Talk.h"
#include "client/hud/GameScreen.h"

using namespace screenstest;

namespace {

// Fixture over the game-screen test base that loads only the talk feature, so no other feature
// reacts to the same chat messages, and adds helpers to inject a system line and read a list's
// last line.
class ChatCommands : public GameScreenTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&talk::TalkFeature}; }

    /// The server's system line (18, channel 5).
    void SystemLine(const std::string& text) { Receive(Server::ChannelChat{5, "", text}); }

    // Returns an empty string for an empty list, so an expectation fails on a wrong value instead
    // of reading past the end of an empty vector.
    static std::string LastLine(const Tarn_ChatList* list) {
        const std::vector<std::string> texts = Texts(list);
        return texts.empty() ? "" : texts.back();
    }
};

TEST_F(ChatCommands, TextsTypedBeforeTheArrivalGoOutAfterItInOrder) {
    // Entered with false, the arrival stays outstanding until the test sends MapComplete itself,
    // so every text submitted before that must be held.
    EnterTheGame(Entering(), false);
    SubmitChatText("#loc");
    SubmitChatText("hello");
    SubmitChatText("#usage");
    Settle();
    // Nothing goes out yet, but the player's own speech already shows in the local list.
    EXPECT_TRUE(ChatSent().empty()) << "the server drops chat texts before the arrival";
    EXPECT_EQ(LastLine(ChatArea.Local), "Annabel  hello") << "the own line shows at once";

    Server.Send(Server::MapComplete{});
    // Waits until all three held texts are sent; the ASSERT stops the test if they never are, so
    // the order checks below never see a short list.
    ASSERT_TRUE(RunUntil([this] { return ChatSent().size() == 3; }));
    EXPECT_EQ(ChatSent(), (std::vector<std::string>{"#loc", "hello", "#usage"}));
    const auto types = SentTypes();
    const auto arrival = std::find(types.begin(), types.end(), TypeByte(ClientType::ArrivedOnMap));
    const auto firstText = std::find(types.begin(), types.end(), TypeByte(ClientType::ChatText));
    // Both positions come from the same sequence of sent types, so comparing the iterators
    // compares send order.
    EXPECT_LT(arrival, firstText) << "the arrival goes out first";
}

TEST_F(ChatCommands, TextsHeldInAGameLeftBeforeTheArrivalStayBehind) {
    EnterTheGame(Entering(), false);
    SubmitChatText("#loc");
    // The connection closes while "#loc" is still held; the later default entry completes its
    // arrival, and the held text must not be flushed into that new game.
    Server.CloseClient();
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    // The disconnect notice is dismissed before the server accepts again and the game is entered
    // anew.
    CloseNotice();
    Server.AcceptAgain();
    EnterTheGame();
    Settle();
    EXPECT_TRUE(ChatSent().empty()) << "a text held in a left game stays behind";
}

TEST_F(ChatCommands, ACommandsAnswerOpensTheChatPanelOnTheSystemLines) {
    EnterTheGame();
    ASSERT_TRUE(GameScreen.NewsPanel->Visible) << "the news show on entering";
    SystemLine("A line nobody asked for.");
    EXPECT_TRUE(GameScreen.NewsPanel->Visible) << "a system line alone moves nothing";
    EXPECT_FALSE(GameScreen.ChatPanel->Visible);

    // Before each command the inventory panel is shown and the Global list selected, so each
    // answer must switch both the panel and the list.
    for (const char* command : {"#loc", "#usage", "#arenarec"}) {
        SCOPED_TRACE(command);
        ShowPanel(GameScreen.InventoryPanel);
        SelectList(ChatArea.Global);
        SubmitChatText(command);
        // Waiting until this exact command is the last one sent ties the system line that follows
        // to this command.
        ASSERT_TRUE(RunUntil([this, command] { return !ChatSent().empty() && ChatSent().back() == command; }));
        SystemLine(std::string("answer to ") + command);
        EXPECT_TRUE(GameScreen.ChatPanel->Visible);
        EXPECT_FALSE(GameScreen.InventoryPanel->Visible);
        EXPECT_EQ(ChatArea.VisibleList(), ChatArea.System);
        EXPECT_EQ(LastLine(ChatArea.System), std::string("answer to ") + command);
    }

    // Speech is no command: a system line after it leaves the panels alone.
    ShowPanel(GameScreen.InventoryPanel);
    SubmitChatText("hello");
    Settle();
    // Host time passes between the speech and the system line; the inventory panel must still be
    // showing afterwards.
    Platform::Host().Sleep(4000);
    SystemLine("Later.");
    EXPECT_TRUE(GameScreen.InventoryPanel->Visible);
}

}  // namespace
