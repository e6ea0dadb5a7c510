// The game screen's chat against the scripted server: what typing sends and shows, the chat
// messages the server sends, the online panel, and leaving the game with windows open.

#include "support/GameScreenFixture.h"

#include "client/app/Modules.h"
#include "client/features/onlinelist/OnlineList.h"
#include "client/features/talk/SendChat.h"
#include "client/hud/GameScreen.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/world/Attachments.h"
#include "client/world/Tarn_Actor.h"
#include "client/world/Tarn_Map.h"

using namespace onlinelist;
using namespace talk;

using namespace screenstest;

namespace {

// Runs each test already inside the game with every client module composed, so chat, the online
// list and the game windows are all present.
class GameScreenChat : public GameScreenTest {
protected:
    /// The whole client: every feature has its place in the game screen.
    std::vector<const TClientModule*> Composed() const override {
        return {ClientModules().begin(), ClientModules().end()};
    }

    void SetUp() override {
        GameScreenTest::SetUp();
        // ASSERT stops a test whose entry left no character, since every test reads MainChar.
        EnterTheGame();
        ASSERT_TRUE(MainChar);
    }

    /// The text of the own character's bubble, empty without one.
    static std::string OwnBubble() {
        // The bubble's lines are joined without separators, so a wrapped text compares equal to
        // the typed one.
        if (!MainChar->SpeechBubble) return "";
        std::string text;
        for (const std::string& line : MainChar->SpeechBubble->Lines) text += line;
        return text;
    }

    // No bar reads as "", which is what every case that is not refused expects.
    static std::string Information() { return InformationBar ? InformationBar->TextLabel->Text : ""; }

    static std::string LastLine(const Tarn_ChatList* list) {
        const std::vector<std::string> texts = Texts(list);
        return texts.empty() ? "" : texts.back();
    }

    // Counts, in ControlList order, only buttons whose parent is GameScreenRoot; the tests use 6
    // for the online panel and 11 for the exit button.
    static Tarn_Button* MenuButton(int j) {
        for (int i = 0, n = 0; i < ControlList.Count(); ++i) {
            auto* button = dynamic_cast<Tarn_Button*>(ControlList.Items(i));
            if (button && button->Parent == GameScreenRoot && n++ == j) return button;
        }
        return nullptr;
    }
};

/// One typed text: what goes out as message 9, the line it leaves and where, the own bubble, and
/// whether it is refused (the whisper error, the text kept).
struct TTyped {
    const char* Text;
    const char* Sent;  ///< nullptr: no message 9
    // The chat list expected to get Line; nullptr when no list gets one.
    Tarn_ChatList* TChatArea::*List;
    const char* Line;
    // The expected own bubble, "" for none.
    const char* Bubble;
    // Refused: the whisper error shows and the text stays in the entry.
    bool Refused;
};

TEST_F(GameScreenChat, TypedTextsAreSentShownAndRefusedAsTheRulesSay) {
    // Server commands such as "#usage" go out but leave no line or bubble, while "#other" is said;
    // "'hi" leaves only the bubble; "~" and "%" go to Global without a bubble. The refused
    // whispers have a three-letter name, no text, an empty text after the space, or a name too
    // long; the empty entry sends nothing and is not refused.
    const TTyped kCases[] = {
        {"hello", "hello", &TChatArea::Local, "Annabel  hello", "hello", false},
        {"#other", "#other", &TChatArea::Local, "Annabel  #other", "#other", false},
        {"#usage", "#usage", nullptr, nullptr, "", false},
        {"#loc", "#loc", nullptr, nullptr, "", false},
        {"#arenarec", "#arenarec", nullptr, nullptr, "", false},
        {"'hi", "'hi", nullptr, nullptr, "hi", false},
        {"~hi", "~hi", &TChatArea::Global, "Annabel  hi", "", false},
        {"%all", "%all", &TChatArea::Global, "Annabel  all", "", false},
        {"&x", "&x", nullptr, nullptr, "", false},
        {"@x", "@x", nullptr, nullptr, "", false},
        {"$w x", "$w x", nullptr, nullptr, "", false},  // no tile under the pointer
        {"!Bob hi", nullptr, nullptr, nullptr, "", true},
        {"!Bobby", nullptr, nullptr, nullptr, "", true},
        {"!Bobby ", nullptr, nullptr, nullptr, "", true},
        {"!Averyveryverylongname hi", nullptr, nullptr, nullptr, "", true},
        {"", nullptr, nullptr, nullptr, "", false},
        {"!Bobby hi", "!Bobby hi", nullptr, nullptr, "", false},
    };
    for (const TTyped& c : kCases) {
        ClearChatArea();
        MainChar->SpeechBubble.reset();
        // Each case starts without an information bar, so a bar afterwards comes from this case
        // alone.
        delete InformationBar;
        // ChatSent grows across cases; only the messages after `before` belong to this one.
        const std::vector<std::string> before = ChatSent();
        SubmitChatText(c.Text);
        if (c.Sent) {
            // Waits only when a message is expected; the later Settle gives an unexpected one time
            // to appear.
            EXPECT_TRUE(RunUntil([&] { return ChatSent().size() > before.size(); })) << c.Text;
        }
        Settle();
        std::vector<std::string> sent = ChatSent();
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(before.size()));
        EXPECT_EQ(sent, c.Sent ? std::vector<std::string>{c.Sent} : std::vector<std::string>{}) << c.Text;
        // Every list but the expected one must stay empty, which catches a line put in the wrong
        // list.
        for (Tarn_ChatList* list : {ChatArea.Local, ChatArea.Global, ChatArea.System, ChatArea.Guild}) {
            const bool expected = c.List && list == ChatArea.*(c.List);
            EXPECT_EQ(Texts(list), expected ? std::vector<std::string>{c.Line} : std::vector<std::string>{}) << c.Text;
        }
        EXPECT_EQ(OwnBubble(), c.Bubble) << c.Text;
        EXPECT_EQ(Information(), c.Refused ? kWhisperError : "") << c.Text;
        // A refused text stays for correction; every other one, the empty text included, leaves
        // the entry empty.
        EXPECT_EQ(ChatArea.Entry->Text, c.Refused ? c.Text : "") << c.Text;
    }
    // The last whisper opened a conversation with the name as typed.
    EXPECT_EQ(Texts(ChatArea.Private[0]), std::vector<std::string>{"Annabel  hi"});
    EXPECT_EQ(ChatArea.WideTabs[0]->Text(), "Bobby");
}

TEST_F(GameScreenChat, PingIsNoChatAndWhispersInATabGoToItsPartner) {
    const size_t pings = CountSent(ClientType::PingRequest);
    SubmitChatText("#ping");
    // Settle alone gives a loaded machine too little time to deliver it.
    EXPECT_TRUE(RunUntil([&] { return CountSent(ClientType::PingRequest) > pings; }));
    Settle();
    // Exactly one ping, and no message 9: "#ping" is no chat text.
    EXPECT_EQ(CountSent(ClientType::PingRequest), pings + 1);
    EXPECT_TRUE(ChatSent().empty());

    SelectList(FindPrivateChat("Bobby"));
    // Typed in Bobby's tab, the text goes out with the partner's name after the "!": "!Bobby see
    // you".
    SubmitChatText("!see you");
    // A partner of 15 letters and a long message outgrow what message 9 carries: refused whole.
    SelectList(FindPrivateChat("Maximilianusabc"));
    // In that tab it would become "!Maximilianusabc " plus 109 characters, 17 + 109 = 126, past
    // the 124 of kMaxChatText.
    const std::string tooLong = "!" + std::string(109, 'x');
    SubmitChatText(tooLong);
    // Waiting for the first whisper and then comparing the whole sent list shows the long one
    // never went out.
    EXPECT_TRUE(RunUntil([this] { return !ChatSent().empty(); }));
    Settle();
    EXPECT_EQ(ChatSent(), std::vector<std::string>{"!Bobby see you"});
    EXPECT_EQ(Texts(ChatArea.Private[0]), std::vector<std::string>{"Annabel  see you"});
    EXPECT_TRUE(Texts(ChatArea.Private[1]).empty());
    // The refused text stays in the entry, and the whisper error shows.
    EXPECT_EQ(ChatArea.Entry->Text, tooLong);
    EXPECT_EQ(Information(), kWhisperError);
}

TEST_F(GameScreenChat, TileCommandsNameTheTileUnderThePointer) {
    Tarn_Map* entered = CurrentMap;
    // A 30 × 30 map numbered 5 with the pointer on tile (10, 20) gives the tile commands their
    // arguments.
    Tarn_Map map(30, 30);
    map.MapNumber = 5;
    CurrentMap = &map;
    MapSelX = 10;
    MapSelY = 20;
    // "$w x" goes out as "$w 5 10 20" and "$wpxhome" as "$wp 5 10 20home"; "$w 1 2 3" already has
    // numbers and goes as typed.
    for (const char* text : {"$w x", "$s x", "$wpxhome", "$w 1 2 3"}) SubmitChatText(text);
    // With no tile under the pointer, "$s x" goes out unchanged.
    MapSelX = MapSelY = -1;
    SubmitChatText("$s x");
    // The local map goes out of scope at the end of the test, so the entered map is put back
    // before the loop runs on.
    CurrentMap = entered;
    EXPECT_TRUE(RunUntil([this] { return ChatSent().size() >= 5; }));
    Settle();
    EXPECT_EQ(ChatSent(),
              (std::vector<std::string>{"$w 5 10 20", "$s 5 10 20", "$wp 5 10 20home", "$w 1 2 3", "$s x"}));
}

TEST_F(GameScreenChat, ServerChatMessagesFillTheirListsWithTheirSounds) {
    Sounds.clear();
    // A whisper opens a tab named after its sender, adds "Bruno  psst" and plays sound 9.
    Receive(Server::WhisperReceived{"Bruno", "psst"});
    EXPECT_EQ(ChatArea.WideTabs[0]->Text(), "Bruno");
    EXPECT_EQ(Texts(ChatArea.Private[0]), std::vector<std::string>{"Bruno  psst"});
    EXPECT_EQ(Sounds, std::vector<int>{9});

    // channel, lists with the line, sound (0: none)
    const struct {
        uint8_t Channel;
        std::vector<Tarn_ChatList * TChatArea::*> Lists;
        int Sound;
    } kChannels[] = {
        {0, {}, 0},
        {1, {&TChatArea::Global}, 0},
        {2, {&TChatArea::Guild}, 29},
        {3, {&TChatArea::Local}, 18},
        {4, {&TChatArea::Local, &TChatArea::Global, &TChatArea::System}, 5},
        {5, {&TChatArea::System}, 5},
        {6, {&TChatArea::Local, &TChatArea::Global, &TChatArea::System}, 14},
        {7, {}, 0},
    };
    // Channels 0 and 7 show and play nothing; 4 and 6 reach Local, Global and System at once; 5
    // shows the line without the speaker's name.
    for (const auto& c : kChannels) {
        ClearChatArea();
        Sounds.clear();
        // Cleared each round, since only channel 6 puts the line in the own bubble.
        MainChar->SpeechBubble.reset();
        Receive(Server::ChannelChat{c.Channel, "Cedric", "line"});
        const std::string line = c.Channel == 5 ? "line" : "Cedric  line";
        for (auto list : {&TChatArea::Local, &TChatArea::Global, &TChatArea::Guild, &TChatArea::System}) {
            const bool expected = std::find(c.Lists.begin(), c.Lists.end(), list) != c.Lists.end();
            EXPECT_EQ(Texts(ChatArea.*list), expected ? std::vector<std::string>{line} : std::vector<std::string>{})
                << int{c.Channel};
        }
        EXPECT_EQ(Sounds, c.Sound ? std::vector<int>{c.Sound} : std::vector<int>{}) << int{c.Channel};
        EXPECT_EQ(OwnBubble(), c.Channel == 6 ? "line" : "") << int{c.Channel};
    }
}

TEST_F(GameScreenChat, UndeliveredWhispersSayWhy) {
    // reason, where the line goes, its text
    ClearChatArea();
    // Reasons 1 to 3 each add a "Server" line to the sender's tab, opening it on the first.
    Receive(Server::WhisperNotDelivered{"Dorothea", 1});
    Receive(Server::WhisperNotDelivered{"Dorothea", 2});
    Receive(Server::WhisperNotDelivered{"Dorothea", 3});
    Receive(Server::WhisperNotDelivered{"Dorothea", 9});  // no such reason: ignored
    EXPECT_EQ(ChatArea.WideTabs[0]->Text(), "Dorothea");
    EXPECT_EQ(Texts(ChatArea.Private[0]), (std::vector<std::string>{"Server  Dorothea deactivated private messages",
                                                                    "Server  Dorothea can't receive private messages",
                                                                    "Server  Dorothea ignores you"}));
    // Not found: the conversation closes, "sys" shows the line. With three open and a fourth
    // name, nothing closes.
    FindPrivateChat("Bruno");
    FindPrivateChat("Cedric");
    // Three tabs are open (Dorothea, Bruno, Cedric) and Zacharias has none, so nothing closes;
    // System is shown with the line.
    Receive(Server::WhisperNotDelivered{"Zacharias", 0});
    EXPECT_TRUE(ChatArea.ThreeTabMode());
    EXPECT_EQ(ChatArea.VisibleList(), ChatArea.System);
    EXPECT_EQ(LastLine(ChatArea.System), "Zacharias couldn't be found");
    // Bruno's tab closes, three-tab mode ends and Cedric moves up to the second tab, while
    // Dorothea's keeps its three lines.
    Receive(Server::WhisperNotDelivered{"Bruno", 0});
    EXPECT_FALSE(ChatArea.ThreeTabMode());
    EXPECT_EQ(ChatArea.WideTabs[0]->Text(), "Dorothea");
    EXPECT_EQ(Texts(ChatArea.Private[0]).size(), 3u);
    EXPECT_EQ(ChatArea.WideTabs[1]->Text(), "Cedric");
}

TEST_F(GameScreenChat, ChatMessagesWaitForTheGameScreen) {
    // With the screen hidden, none of the three messages leaves a line or a sound, not even after
    // Show.
    GameScreenRoot->Hide();
    ClearChatArea();
    Sounds.clear();
    Receive(Server::WhisperReceived{"Bruno", "psst"});
    Receive(Server::ChannelChat{1, "Bruno", "hi"});
    Receive(Server::WhisperNotDelivered{"Bruno", 0});
    GameScreenRoot->Show();
    for (Tarn_ChatList* list : ChatArea.Lists()) EXPECT_TRUE(Texts(list).empty());
    EXPECT_TRUE(Sounds.empty());
}

TEST_F(GameScreenChat, TheOnlinePanelCountsTheViewAndAsksAtMostEveryTwentySeconds) {
    // The count stands right-aligned in four characters.
    EXPECT_EQ(OnlinePanel.CountLabel->Text, "   0");
    const size_t asked = CountSent(ClientType::OnlineListRequest);
    ClickOn(MenuButton(6));
    ShowPanel(GameScreen.NewsPanel);
    // The second click comes within twenty seconds of the first, so only one request goes out.
    ClickOn(MenuButton(6));
    EXPECT_TRUE(RunUntil([&] { return CountSent(ClientType::OnlineListRequest) > asked; }));
    Settle();
    EXPECT_TRUE(GameScreen.OnlinePanel->Visible);
    EXPECT_EQ(CountSent(ClientType::OnlineListRequest), asked + 1);
    Server::OnlinePlayerList list;
    list.Players = {{false, false, 0, "Cedric", std::nullopt, std::nullopt, 0},
                    {false, false, 0, "Annabel", std::nullopt, std::nullopt, 0},
                    {false, false, 0, "Bruno", std::nullopt, std::nullopt, 0},
                    // no character's name: dropped, not listed after Z
                    {false, false, 0, "-Al", std::nullopt, std::nullopt, 0}};
    // "-Al" is dropped, so the count reads 3 and the rows come sorted by name.
    Receive(list);
    EXPECT_EQ(OnlinePanel.CountLabel->Text, "   3");
    std::vector<std::string> rows;
    for (const Tarn_OLPlayerControl* row : OnlinePanel.Rows)
        if (row->Visible) rows.push_back(row->Player->Name);
    EXPECT_EQ(rows, (std::vector<std::string>{"Annabel", "Bruno", "Cedric"}));
}

/// A window of the game that reads the world when it closes, as a paperdoll or trade window
/// reads its character.
struct TPointsAtTheWorld : Tarn_BlankLabel {
    // Read when the window closes, so the test fails if the world is gone by then.
    Tarn_PC* Character = MainChar;
};

TEST_F(GameScreenChat, LeavingClosesTheGamesWindowsFirstAndEnteringAgainStartsClean) {
    std::string readAtClosing;
    auto* paperdoll = new TPointsAtTheWorld();
    // The close callback reads the character and deletes the window itself.
    JoinGameWindows(paperdoll, {}, [&] {
        readAtClosing = paperdoll->Character->Name;  // the world is still there
        delete paperdoll;
    });
    TGameWindowKind holds;
    holds.HoldsInput = true;
    // This window holds input and has no close callback; the counts after leaving show it closed
    // all the same.
    JoinGameWindows(new TPointsAtTheWorld(), holds);
    EXPECT_FALSE(InputIsFree());
    Receive(Server::WhisperReceived{"Bruno", "psst"});
    FindPrivateChat("Cedric");
    FindPrivateChat("Dorothea");
    AddChatLine(ChatArea.Global, "Bruno", "hi", kLineGlobal);
    SelectList(ChatArea.Global);
    ShowPanel(GameScreen.ChatPanel);
    ClickOn(MenuButton(11));  // the exit button asks first
    Tarn_PromptWindow* leave = nullptr;
    // The prompt the exit button opened is found among the controls; the first Tarn_PromptWindow
    // is taken as it.
    for (int i = 0; i < ControlList.Count() && !leave; ++i)
        leave = dynamic_cast<Tarn_PromptWindow*>(ControlList.Items(i));
    ASSERT_TRUE(leave);
    ClickOn(leave->YesButton);
    EXPECT_FALSE(GameScreenActive());
    // The name read at closing shows the windows closed while the world still stood.
    EXPECT_EQ(readAtClosing, "Annabel");
    EXPECT_EQ(OpenGameWindowCount(), 0);
    EXPECT_EQ(ModalControl, nullptr);
    EXPECT_TRUE(InputIsFree());
    EXPECT_FALSE(TopNotice()) << "leaving by the exit button is no lost connection";

    // Lets the scripted server accept the second login.
    Server.AcceptAgain();
    EnterTheGame();
    // Entering again resets what the first visit changed: lists, tabs, the shown list and panel,
    // and the point bar.
    for (Tarn_ChatList* list : ChatArea.Lists()) EXPECT_TRUE(Texts(list).empty());
    EXPECT_FALSE(ChatArea.ThreeTabMode());
    EXPECT_FALSE(ChatArea.WideTabs[0]->Visible);
    EXPECT_EQ(ChatArea.VisibleList(), ChatArea.Local);
    EXPECT_TRUE(GameScreen.NewsPanel->Visible);
    EXPECT_FALSE(GameScreen.ChatPanel->Visible);
    EXPECT_EQ(GameScreen.PointBars[2]->Text, "40 / 40");
}

TEST_F(GameScreenChat, ALostConnectionEndsTheGamesWaitingHandlersBeforeTheWorld) {
    bool lost = false;
    // The waiting handler's callback records whether MainChar still exists when the connection is
    // lost.
    JoinGameWindows(Wait({}, [&] { lost = MainChar != nullptr; }));
    JoinGameWindows(new TPointsAtTheWorld());
    Server.CloseClient();
    ASSERT_TRUE(RunUntil([this] { return TopNotice() != nullptr; }));
    // True shows the handler ended before the world was torn down.
    EXPECT_TRUE(lost);
    CloseNotice();
    EXPECT_FALSE(GameScreenActive());
    EXPECT_EQ(OpenGameWindowCount(), 0);
    // Once the notice is closed, nothing of the game is left open or modal.
    EXPECT_EQ(ModalControl, nullptr);
}

}  // namespace
