// The player menu in the game against the scripted server: a right press on another player's
// character opens it beside him; its buttons send their request (or fill the chat entry) and close
// it, button 1 is shown disabled and does nothing; the reputation row asks before it rates; it
// follows the character and closes a second after he walked away, at once when he leaves the view.

#include "client/chat/ChatArea.h"
#include "client/features/actions/PlayerActions.h"
#include "client/features/friends/Friends.h"
#include "client/features/playermenu/PlayerMenu.h"
#include "client/features/talk/Talk.h"
#include "client/hud/GameWindows.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/AwarenessList.h"
#include "library/TSprite.h"
#include "protocol/inventory_messages.h"
#include "protocol/party_messages.h"
#include "protocol/player_service_messages.h"
#include "protocol/trade_messages.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

#include <fstream>

using namespace playermenu;
using namespace ingametest;
namespace C = Protocol::Client;

namespace {

// Exercises the player menu together with the actions, talk and friends features, against two
// characters that SetUp places around the player. Cases open the menu with a right press on Mara's
// tile, drive its buttons with raw mouse events, and then check two things: the global PlayerMenu,
// which is null when no menu is open, and what the scripted server received. SetUp and most cases
// clear the server's queue first, so counts cover only the step under check. Movement cases feed
// ObjectMoved and ObjectDisappears messages and step the clock to see when the menu follows its
// character and when it closes. kX and kY are the player's own tile: Mara stands two tiles below
// it and Olaf two to the right.
constexpr int kX = ws::kCentre, kY = ws::kCentre;

class PlayerMenuTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override {
        return {&actions::ActionsFeature, &talk::TalkFeature, &playermenu::PlayerMenuFeature, &friends::FriendsFeature};
    }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
        // EnterPlaying can fail fatally; returning here keeps SetUp from feeding characters to a
        // client that never reached play.
        if (HasFatalFailure()) return;
        // Mara two tiles down the street, Olaf on a tile with an item beside her.
        Receive(ws::CharacterAt("Mara", nullptr, true, 0, 2, 3, {}),
                ws::CharacterAt("Olaf", "ASH", false, 2, 0, 2, {}));
        Settle();
        // Clears the queue so each case sees only its own sends.
        Server.Received.clear();
    }

    // The pointer moves onto the button first, then presses and releases there. The point 20 by 10
    // from the button's corner lands inside it, and Settle lets the press's handlers run.
    void PressButton(const Tarn_Button* button) {
        const int x = static_cast<int>(button->X()) + 20, y = static_cast<int>(button->Y()) + 10;
        Input::Mouse(Input::kMouseMove, x, y, Input::kNoButton);
        Input::Mouse(Input::kMouseDown, x, y, Input::kLeftButton);
        Input::Mouse(Input::kMouseUp, x, y, Input::kLeftButton);
        Settle();
    }
    void OpenOnMara() {
        // A right press on the tile two below the player, where Mara stands.
        ClickTile(kX, kY + 2, Input::kOtherButton);
        ASSERT_NE(PlayerMenu, nullptr);
        ASSERT_EQ(PlayerMenu->Name, "Mara");
    }
    /// Mara's list position (she entered first).
    static constexpr uint32_t kMara = 0, kOlaf = 1;
};

}  // namespace

// The left button, the player's own tile and an empty tile one right and one down each open
// nothing.
TEST_F(PlayerMenuTest, ARightPressOnAnotherCharacterOpensOneMenuBesideHim) {
    ClickTile(kX, kY + 2, Input::kLeftButton);
    EXPECT_EQ(PlayerMenu, nullptr) << "the left button is not the menu's";
    ClickTile(kX, kY, Input::kOtherButton);
    EXPECT_EQ(PlayerMenu, nullptr) << "the player's own tile";
    ClickTile(kX + 1, kY + 1, Input::kOtherButton);
    EXPECT_EQ(PlayerMenu, nullptr) << "nobody stands there";

    OpenOnMara();
    const Tarn_PlayerMenu* first = PlayerMenu;
    // SpriteRect is Mara's drawn picture. The menu must start at or past its right edge and fit
    // vertically between 0 and kViewHeight.
    const TFigureRect& body = static_cast<Tarn_PC*>(AwarenessList.At(kMara))->SpriteRect;
    EXPECT_GE(PlayerMenu->X(), body.X + body.Width) << "right of her picture";
    EXPECT_GE(PlayerMenu->Y(), 0);
    EXPECT_LE(PlayerMenu->Y() + Tarn_PlayerMenu::MenuHeight(), Tarn_Window::kViewHeight);
    EXPECT_TRUE(Server.Received.empty()) << "opening asks the server nothing";

    // A right press on Olaf replaces Mara's menu rather than adding a second one: the menu is a
    // new object, and there is still one open game window.
    ClickTile(kX + 2, kY, Input::kOtherButton);
    ASSERT_NE(PlayerMenu, nullptr);
    EXPECT_EQ(PlayerMenu->Name, "Olaf");
    EXPECT_NE(PlayerMenu, first);
    EXPECT_EQ(OpenGameWindowCount(), 1) << "one menu at a time";
}

TEST_F(PlayerMenuTest, TheWorkingButtonsActAndCloseTheMenu) {
    // action   what the server receives or the entry line shows
    for (int action : {kShowPaperdoll, kAskToJoinParty, kInviteToParty, kRequestTrade, kWhisper}) {
        SCOPED_TRACE(action);
        OpenOnMara();
        Server.Received.clear();
        PressButton(PlayerMenu->Buttons[static_cast<size_t>(action)]);
        EXPECT_EQ(PlayerMenu, nullptr);
        EXPECT_EQ(OpenGameWindowCount(), 0);
        const auto paperdolls = AllSent<C::ShowPaperdoll>();
        const auto trades = AllSent<C::TradeRequest>();
        const auto parties = AllSent<C::PartyRequest>();
        EXPECT_EQ(paperdolls.size(), action == kShowPaperdoll ? 1u : 0u);
        // Both party buttons send a PartyRequest naming Mara, told apart only by its kind.
        const bool party = action == kAskToJoinParty || action == kInviteToParty;
        ASSERT_EQ(parties.size(), party ? 1u : 0u);
        if (party) {
            const auto kind =
                action == kAskToJoinParty ? Protocol::PartyRequestKind::Join : Protocol::PartyRequestKind::Invite;
            EXPECT_EQ(parties[0], (C::PartyRequest{kind, "Mara"}));
        }
        EXPECT_EQ(trades.size(), action == kRequestTrade ? 1u : 0u);
        if (!paperdolls.empty()) {
            EXPECT_EQ(paperdolls[0].Name, "Mara");
        }
        if (!trades.empty()) {
            EXPECT_EQ(trades[0], (C::TradeRequest{C::TradeRequestMode::Ask, "Mara"}));
        }
        if (action == kWhisper) {
            EXPECT_EQ(ChatArea.Entry->Text, "!Mara ");
            EXPECT_TRUE(ChatArea.Entry->IsFocused());
        } else {
            // Every other button leaves the chat entry empty.
            EXPECT_EQ(ChatArea.Entry->Text, "");
        }
    }
}

// Button kUnused is built disabled, and its hover picture is the same as its normal one. A press
// on it keeps the menu open and sends nothing, while other buttons, such as the paperdoll, stay
// enabled.
TEST_F(PlayerMenuTest, ButtonOneIsDisabledAndDoesNothing) {
    OpenOnMara();
    const Tarn_Button* button = PlayerMenu->Buttons[kUnused];
    EXPECT_FALSE(button->Enabled);
    EXPECT_EQ(button->HoverBitmap, button->NormalBitmap) << "no hover look pretends it answers";
    PressButton(button);
    ASSERT_NE(PlayerMenu, nullptr);
    EXPECT_TRUE(Server.Received.empty());
    EXPECT_TRUE(PlayerMenu->Buttons[kShowPaperdoll]->Enabled);
}

// Only a final lower-case s takes the bare apostrophe. "Charles" and "Bess" end in s and get it
// alone, while "CHARLES" and "S" end in an upper-case S and get "'s".
TEST_F(PlayerMenuTest, ThePossessiveTakesAnApostropheAloneAfterALowerCaseS) {
    const std::pair<const char*, const char*> kCases[] = {
        {"Charles", "Charles'"}, {"Anna", "Anna's"}, {"CHARLES", "CHARLES's"}, {"Bess", "Bess'"}, {"S", "S's"},
    };
    for (auto [name, possessive] : kCases) EXPECT_EQ(Possessive(name), possessive) << name;
}

// Each reputation button closes the menu and asks its question; yes sends 73 with the button's
// rating, no sends nothing.
TEST_F(PlayerMenuTest, TheReputationButtonsAskAndOnlyYesSendsTheRating) {
    // Each reputation button with its caption, its question as joined lines, and the rating that
    // yes must send.
    struct Case {
        int Button;
        const char* Caption;
        const char* Question;
        Protocol::Client::ReputationRating Rating;
    } const kCases[] = {
        {kRaiseReputation, "Raise Reputation", "Are you sure that you want to\nincrease Mara's reputation?",
         Protocol::Client::ReputationRating::Raise},
        {kNeutralReputation, "Neutral Reputation",
         "Are you sure that you want to give\nMara a neutral reputation rating?",
         Protocol::Client::ReputationRating::Neutral},
        {kLowerReputation, "Lower Reputation", "Are you sure that you want to\ndecrease Mara's reputation?",
         Protocol::Client::ReputationRating::Lower},
    };
    // Walks ControlList from the last item down and returns the first prompt window found, which
    // is the newest; it returns null when none is open.
    auto prompt = [&]() -> Tarn_PromptWindow* {
        for (int i = ControlList.Count() - 1; i >= 0; --i)
            if (auto* w = dynamic_cast<Tarn_PromptWindow*>(ControlList.Items(i))) return w;
        return nullptr;
    };
    for (const Case& c : kCases) {
        // Every button is tried with both answers. The menu is reopened each time, because
        // pressing a reputation button closes it before the prompt appears.
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::to_string(c.Button) + (yes ? " yes" : " no"));
            OpenOnMara();
            Server.Received.clear();
            EXPECT_TRUE(PlayerMenu->ReputationButtons[static_cast<size_t>(c.Button)]->Enabled);
            ClickOn(PlayerMenu->ReputationButtons[static_cast<size_t>(c.Button)]);
            Settle();
            EXPECT_EQ(PlayerMenu, nullptr);
            Tarn_PromptWindow* asked = prompt();
            ASSERT_NE(asked, nullptr);
            EXPECT_EQ(asked->CaptionLabel->Text, c.Caption);
            // The prompt holds its question as LineCount separate labels; joining them with "\n"
            // lets them be compared with the two-line question.
            std::string text;
            for (int i = 0; i < asked->LineCount; ++i)
                text += (i ? "\n" : "") + asked->TextLines[static_cast<size_t>(i)]->Text;
            EXPECT_EQ(text, c.Question);
            EXPECT_TRUE(Server.Received.empty()) << "nothing before the answer";
            ClickOn(yes ? asked->YesButton : asked->NoButton);
            Settle();
            // Either answer removes the prompt.
            EXPECT_EQ(prompt(), nullptr);
            const auto sent = AllSent<C::ReputationAdjustment>();
            if (yes) {
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(sent[0], (C::ReputationAdjustment{"Mara", c.Rating}));
            } else {
                EXPECT_TRUE(Server.Received.empty()) << "a declined prompt sends nothing";
            }
        }
    }
}

// Result codes 0 to 3 each put their own text on the information bar. The bar is deleted after
// each code, so the next code must make a new one.
TEST_F(PlayerMenuTest, ReputationResultsShowTheirTextsOnTheInformationBar) {
    const std::pair<uint8_t, const char*> kCases[] = {
        {0, "[Information] Reputation adjustment has been successful."},
        {1, "[Warning] Please wait before you attempt to do another reputation adjustment."},
        {2, "[Warning] Reputation adjustment request ignored."},
        {3, "[Warning] Reputation adjustment failed."},
    };
    for (auto [code, text] : kCases) {
        Server.Send(Server::ReputationAdjustmentResult{code});
        Settle();
        ASSERT_NE(InformationBar, nullptr) << int(code);
        EXPECT_EQ(InformationBar->TextLabel->Text, text);
        delete InformationBar;
    }
    // Codes past 3, here 4 and 15, put up no bar. The last delete left none, so a null bar means
    // nothing was shown.
    for (uint8_t code : {4, 15}) {
        Server.Send(Server::ReputationAdjustmentResult{code});
        Settle();
        EXPECT_EQ(InformationBar, nullptr) << "no text for " << int(code);
    }
}

// Buttons 6 and 7 ask through the friends feature: the add request with the all-ones checksum, and
// its answer lands in the cached list (and its file) as an add from the list window's box would.
TEST_F(PlayerMenuTest, FriendAndIgnoreButtonsAddThePlayerThroughTheFriendLists) {
    // An empty cache file, loaded by the FriendCache startup hook, so no names are cached before
    // the first add and the file exists to be read back at the end.
    std::ofstream(Folder / "filcache.dat").close();
    RunStartupHooks(TStartupStep::FriendCache);
    // The friend add succeeds. The first ignore is refused as already listed, which shows a notice
    // and caches nothing. The second ignore succeeds.
    struct Case {
        int Action;
        uint8_t Kind;
        Server::FriendListChange Result;
        bool Cached;         ///< "Mara" is in the cached list afterwards
        const char* Notice;  ///< the refusal's text, empty for none
    } const kCases[] = {
        {kAddFriend, Protocol::kFriendList, Server::FriendListChange::Done, true, ""},
        {kIgnore, Protocol::kIgnoreList, Server::FriendListChange::AlreadyListed, false,
         "You already added this player."},
        {kIgnore, Protocol::kIgnoreList, Server::FriendListChange::Done, true, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Action);
        OpenOnMara();
        Server.Received.clear();
        PressButton(PlayerMenu->Buttons[static_cast<size_t>(c.Action)]);
        EXPECT_EQ(PlayerMenu, nullptr);
        const auto sent = AllSent<C::ChangeFriendOrIgnoreList>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], (C::ChangeFriendOrIgnoreList{c.Kind, 0xFFFFFFFF, true, "Mara", 0}));
        // The add leaves a request pending until the FriendListChangeAnswer below arrives.
        EXPECT_TRUE(RequestPending()) << "it waits for the answer";
        Server.Send(Server::FriendListChangeAnswer{c.Kind, Server::FriendListChangeAnswer::kAdd, c.Result, true});
        Settle();
        EXPECT_FALSE(RequestPending());
        const friends::Tarn_CacheFIL* list = friends::OwnList(c.Kind);
        // OwnList can return null before anything was cached, and a null list counts as not
        // holding Mara.
        EXPECT_EQ(list && list->CharNameList == std::vector<std::string>{"Mara"}, c.Cached);
        Tarn_NoticeWindow* notice = TopNotice();
        // A missing notice reads as the empty text, which matches the cases that expect none.
        EXPECT_EQ(notice ? NoticeText(notice) : "", c.Notice);
        if (notice) CloseNotice();
        Settle();
    }
    // The file holds both lists for the next start.
    friends::Tarn_FIL_Cache file;
    ASSERT_TRUE(file.Load(Folder / "filcache.dat"));
    // The file is looked up by the player's own character name together with the list kind.
    EXPECT_TRUE(file.Find(CharacterState.Name, friends::ListKindOf(Protocol::kFriendList)));
    EXPECT_TRUE(file.Find(CharacterState.Name, friends::ListKindOf(Protocol::kIgnoreList)));
}

TEST_F(PlayerMenuTest, ItClosesASecondAfterTheCharacterWalkedAwayAndAtOnceWhenHeLeaves) {
    OpenOnMara();
    // The menu's starting height, kept for comparison once the menu has followed her.
    const double y0 = PlayerMenu->Y();
    // Mara moves from two to four tiles below the player.
    Receive(Server::ObjectMoved{kMara, false, kX, kY + 4, 1});
    ASSERT_EQ(AwarenessList.At(kMara)->Pos.Y, kY + 4);
    for (int i = 0; i < 10; ++i) Pass();  // the figure is drawn at its new place
    ASSERT_NE(PlayerMenu, nullptr) << "not at once";
    EXPECT_GT(PlayerMenu->Y(), y0) << "it follows her down";
    // After a further second of clock and one pass, she is seen away from where the menu opened,
    // so it closes.
    AdvanceClock(1000);
    Pass();
    EXPECT_EQ(PlayerMenu, nullptr) << "seen away again after the second";
}

// She steps away and back to her opening tile before the second ends, so when the clock passes
// 1500 the menu finds her in place and stays. A sideways step afterwards closes it during the
// receive itself, with no pass or wait, because the second has already run out.
TEST_F(PlayerMenuTest, ACharacterBackInPlaceWhenTheSecondEndsKeepsItUntilSeenAwayAgain) {
    OpenOnMara();
    Receive(Server::ObjectMoved{kMara, false, kX, kY + 3, 1});
    Pass();
    Receive(Server::ObjectMoved{kMara, false, kX, kY + 2, 1});
    AdvanceClock(1500);
    Pass();
    ASSERT_NE(PlayerMenu, nullptr) << "back where it opened";
    Receive(Server::ObjectMoved{kMara, false, kX + 1, kY + 2, 1});
    EXPECT_EQ(PlayerMenu, nullptr);
}

TEST_F(PlayerMenuTest, ACharacterLeavingTheViewClosesItAtOnce) {
    OpenOnMara();
    // ObjectDisappears closes the menu within the receive, with no pass needed, and no game window
    // remains.
    Receive(Server::ObjectDisappears{kMara});
    EXPECT_EQ(PlayerMenu, nullptr);
    EXPECT_EQ(OpenGameWindowCount(), 0);
}

TEST_F(PlayerMenuTest, TheMenuAsAPlayerSeesIt) {
    OpenOnMara();
    // The hover look on the trade button.
    const Tarn_Button* trade = PlayerMenu->Buttons[kRequestTrade];
    // The point 30 by 5 past the trade button's corner puts the pointer over it; one pass lets the
    // hover look take effect before drawing.
    Input::Mouse(Input::kMouseMove, static_cast<int>(trade->X()) + 30, static_cast<int>(trade->Y()) + 5,
                 Input::kNoButton);
    Pass();
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    // The compared image is the top 640 by 309 pixels of the screen, with the world drawn beneath
    // the menu.
    EXPECT_TRUE(golden::MatchesGolden(golden::Crop(golden::ScreenImage(), 0, 0, 640, 309), "player-menu", "world"));
}

TEST_F(PlayerMenuTest, TheReputationRowAsAPlayerSeesIt) {
    OpenOnMara();
    // The hover look on the neutral button, the others in their normal look.
    const Tarn_Button* neutral = PlayerMenu->ReputationButtons[kNeutralReputation];
    Input::Mouse(Input::kMouseMove, static_cast<int>(neutral->X()) + 8, static_cast<int>(neutral->Y()) + 8,
                 Input::kNoButton);
    Pass();
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    // The crop skips the menu's first 150 pixels and adds 8 on each side and below, so it covers
    // the reputation row and the menu's bottom edge.
    const int left = static_cast<int>(PlayerMenu->X()) - 8, top = static_cast<int>(PlayerMenu->Y()) + 150;
    EXPECT_TRUE(golden::MatchesGolden(golden::Crop(golden::ScreenImage(), left, top, Tarn_PlayerMenu::MenuWidth() + 16,
                                                   Tarn_PlayerMenu::MenuHeight() - 150 + 8),
                                      "player-menu-reputation", "world"));
}
