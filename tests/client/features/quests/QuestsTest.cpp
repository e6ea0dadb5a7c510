// Quests on the client: the dialogue's pages and buttons, the answer a click sends (counted from
// the first answer, whatever the scroll), 109 replacing or closing the dialogue, and the progress
// window's two views; both windows close when the game is left.

#include "client/features/quests/Quests.h"
#include "client/features/quests/Tarn_QuestDialogueWindow.h"
#include "client/features/quests/Tarn_QuestProgressWindow.h"
#include "client/hud/GameWindows.h"
#include "client/player/CharacterState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/world/WorldRenderer.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"

using namespace quests;
using namespace ingametest;

namespace {

using Lines = std::vector<std::string>;

// Drives the quest dialogue and progress windows through the in-game fixture. The dialogue helpers
// send a server dialogue, numbered {8, 2, 0, 1} by default. They find the window by comparing
// GlobalQuestDialogueWindow before and after the send, which also catches a replacement, read its
// rows back as one string, and press rows by index from the frame. The progress helpers build one
// quest per state and find the window through GQuestWindow. While that window is open a further
// progress message is ignored, so cases close or delete it before receiving another.
class QuestsTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&QuestsFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        EnterPlaying();
    }

    static Server::QuestDialogue Dialogue(const std::string& title, Lines lines, Lines options,
                                          std::array<uint32_t, 4> numbers = {8, 2, 0, 1}) {
        Server::QuestDialogue m;
        m.Numbers = numbers;
        m.Title = title;
        m.Lines = std::move(lines);
        m.Options = std::move(options);
        return m;
    }
    /// The server's dialogue; the window it opened (none when it opened none).
    Tarn_QuestDialogueWindow* Receive(const Server::QuestDialogue& m) {
        Tarn_QuestDialogueWindow* before = GlobalQuestDialogueWindow;
        Server.Send(m);
        RunUntil([before] { return GlobalQuestDialogueWindow != before; });
        // A null return means the message changed nothing, as happens with an ignored dialogue.
        return GlobalQuestDialogueWindow != before ? GlobalQuestDialogueWindow : nullptr;
    }
    static std::string Rows(const Tarn_QuestDialogueWindow& w) {
        std::string rows;
        // Each label becomes its text plus "|", with a leading "_" on underlined rows, which are
        // answers. One line, the blank row and three answers on six rows read
        // "One||_Yes|_No|_Later||".
        for (const Tarn_TextLabel* label : w.RowLabels) rows += (label->Underline ? "_" : "") + label->Text + "|";
        return rows;
    }
    /// A left press on row r of the dialogue.
    void PressRow(const Tarn_QuestDialogueWindow& w, int r) {
        // Rows begin 48 pixels below the frame's top and are 15 high. The extra 5 lands inside row
        // r, so row 5 is pressed at 48 + 75 + 5 = 128.
        Click(static_cast<int>(w.Frame->X()) + 60, static_cast<int>(w.Frame->Y()) + 48 + 15 * r + 5);
        FlushMouse();
        Settle();
    }

    static Server::QuestProgress Progress(std::vector<uint8_t> states) {
        Server::QuestProgress m;
        for (size_t i = 0; i < states.size(); ++i)
            m.Quests.push_back({states[i], "Quest " + std::to_string(i), "What to do " + std::to_string(i),
                                static_cast<uint8_t>(i % 16), std::to_string(i) + "/5 Rat"});
        return m;
    }
    Tarn_QuestProgressWindow* ReceiveProgress(const Server::QuestProgress& m) {
        Server.Send(m);
        RunUntil([] { return GQuestWindow != nullptr; });
        return GQuestWindow;
    }
    static std::vector<std::string> ShownNames(const Tarn_QuestProgressWindow& w) {
        std::vector<std::string> names;
        for (const Tarn_QuestControl* row : w.Rows)
            if (row->Visible && row->Info) names.push_back(row->Info->Name);
        return names;
    }
};

}  // namespace

// Each line that is exactly "\n" closes the page gathered so far, even an empty one. Lines after
// the last separator form a page only if there are any, and input that forms no page still yields
// one empty page.
TEST(QuestPagesTest, LinesSplitIntoPagesAtEveryNewLineLine) {
    // lines                               pages
    const std::pair<Lines, std::vector<Lines>> kCases[] = {
        {{}, {{}}},
        {{"\n"}, {{}}},
        {{"a", "b"}, {{"a", "b"}}},
        {{"a", "b", "\n"}, {{"a", "b"}}},
        {{"a", "\n", "b"}, {{"a"}, {"b"}}},
        {{"a", "\n", "\n"}, {{"a"}, {}}},
    };
    for (const auto& [lines, pages] : kCases) EXPECT_EQ(SplitPages(lines), pages) << lines.size();
}

TEST_F(QuestsTest, EachPageShowsItsButtonsAndTheLastPageItsAnswers) {
    // Each case pairs lines and answers with a page to show. The six rows hold the page's lines,
    // then a blank row, then the underlined answers, padded with empty rows.
    struct Case {
        Lines lines, answers;
        int page;
        const char* shown;  // OK, Cancel, Next, Back: 1 shown, 0 hidden
        int okCancelDx;
        const char* rows;
    };
    // A one-page dialogue with answers offers only Cancel, and one without answers offers only OK.
    // The first of two pages shows Cancel and Next; the last page shows Back together with Cancel
    // when there are answers, or OK when there are none. OK and Cancel sit 97 pixels from the
    // frame's left on one-page dialogues and 87 when there are more pages, while Next stays at
    // 181.
    const Case kCases[] = {
        {{"One"}, {"Yes", "No", "Later"}, 0, "0100", 97, "One||_Yes|_No|_Later||"},
        {{"One"}, {}, 0, "1000", 97, "One||||||"},
        {{"One", "\n", "Two"}, {"Yes"}, 0, "0110", 87, "One||||||"},
        {{"One", "\n", "Two"}, {"Yes"}, 1, "0101", 87, "Two||_Yes||||"},
        {{"One", "\n", "Two"}, {}, 1, "1001", 87, "Two||||||"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rows);
        // Deleting the previous case's window makes each case start with none open.
        delete GlobalQuestDialogueWindow;
        Tarn_QuestDialogueWindow* w = Receive(Dialogue("Title", c.lines, c.answers));
        ASSERT_NE(w, nullptr);
        w->ShowPage(c.page);
        std::string shown;
        for (const Tarn_Button* b : {w->OkButton, w->CancelButton, w->NextButton, w->BackButton})
            shown += b->Visible ? "1" : "0";
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(w->OkButton->X() - w->Frame->X(), c.okCancelDx);
        EXPECT_EQ(w->CancelButton->X() - w->Frame->X(), c.okCancelDx);
        EXPECT_EQ(w->NextButton->X() - w->Frame->X(), 181);
        EXPECT_EQ(Rows(*w), c.rows);
    }
}

TEST_F(QuestsTest, AnAnswerSendsItsIndexAmongTheAnswersWithTheScrollMovedAndOnlyOnce) {
    // Five lines, the separator and three answers: nine rows, three more than the window shows.
    Tarn_QuestDialogueWindow* w =
        Receive(Dialogue("Rats", {"l0", "l1", "l2", "l3", "l4"}, {"a0", "a1", "a2"}, {1023, 65535, 255, 7}));
    ASSERT_NE(w, nullptr);
    // Nine rows with six shown leave a scroll range of 0 to 3.
    EXPECT_EQ(w->ScrollBar->Max, 3);
    EXPECT_EQ(w->Title, "Rats");
    EXPECT_EQ(w->TitleLabel->Text, "Rats");
    PressRow(*w, 5);  // the separator, unscrolled
    PressRow(*w, 2);  // a line
    EXPECT_EQ(CountSent(ClientType::QuestAnswer), 0u);
    // Scrolled by two, row 5 shows the second answer. The sent Option counts from the first
    // answer, not from the top row, so it is 1.
    w->ScrollBar->SetPosition(2);
    EXPECT_EQ(Rows(*w), "l2|l3|l4||_a0|_a1|");
    PressRow(*w, 5);  // a1
    ASSERT_EQ(CountSent(ClientType::QuestAnswer), 1u);
    const auto sent = LastSent<Client::QuestAnswer>();
    // The four numbers come back as received, including 65535 in the second and 255 in the third.
    EXPECT_EQ(sent.Numbers, (std::array<uint32_t, 4>{1023, 65535, 255, 7}));
    EXPECT_EQ(sent.Option, 1);
    // Once Answered is set, further presses send nothing until the server's next dialogue replaces
    // the window.
    EXPECT_TRUE(w->Answered);
    PressRow(*w, 4);
    EXPECT_EQ(CountSent(ClientType::QuestAnswer), 1u) << "the window waits for the server's next dialogue";
}

// On the first page row 2 is blank, because answers show only on the last page. After Next, row 2
// holds "Yes", which is sent as option 0.
TEST_F(QuestsTest, AnAnswerOnAPageBeforeTheLastSendsNothing) {
    Tarn_QuestDialogueWindow* w = Receive(Dialogue("Two pages", {"One", "\n", "Two"}, {"Yes"}));
    ASSERT_NE(w, nullptr);
    PressRow(*w, 2);
    EXPECT_EQ(CountSent(ClientType::QuestAnswer), 0u);
    ClickOn(w->NextButton);
    Settle();
    EXPECT_EQ(w->CurrentPage, 1);
    PressRow(*w, 2);
    EXPECT_EQ(CountSent(ClientType::QuestAnswer), 1u);
    EXPECT_EQ(LastSent<Client::QuestAnswer>().Option, 0);
}

// A second dialogue replaces the first rather than opening beside it, and the window keeps the
// numbers as signed 32-bit values.
TEST_F(QuestsTest, ADialogueReplacesTheOpenOneAndSubOneClosesIt) {
    Tarn_QuestDialogueWindow* first = Receive(Dialogue("First", {"a"}, {"x"}));
    ASSERT_NE(first, nullptr);
    Tarn_QuestDialogueWindow* second = Receive(Dialogue("Second", {"b"}, {"y"}, {8, 2, 1, 2}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Title, "Second");
    EXPECT_EQ(second->Numbers, (std::array<int32_t, 4>{8, 2, 1, 2}));
    int windows = 0;
    for (int i = 0; i < ControlList.Count(); ++i)
        windows += dynamic_cast<Tarn_QuestDialogueWindow*>(ControlList.Items(i)) != nullptr;
    EXPECT_EQ(windows, 1) << "the replaced window is gone";
    // Numbers wider than the answer carries back would answer another dialogue: ignored.
    for (const auto& numbers : {std::array<uint32_t, 4>{1u << 30, 1, 1, 1}, std::array<uint32_t, 4>{1, 1u << 16, 1, 1},
                                std::array<uint32_t, 4>{1, 1, 256, 1}, std::array<uint32_t, 4>{1, 1, 1, 256}}) {
        Server.Send(Dialogue("Too wide", {"c"}, {"z"}, numbers));
        Settle();
        EXPECT_EQ(GlobalQuestDialogueWindow, second);
    }
    // A dialogue whose Action is Close removes the open window; RunUntil returns true once the
    // global is null.
    Server::QuestDialogue close;
    close.Action = Server::QuestDialogueAction::Close;
    Server.Send(close);
    ASSERT_TRUE(RunUntil([] { return GlobalQuestDialogueWindow == nullptr; }));
}

TEST_F(QuestsTest, TheProgressWindowShowsEachStateInItsViewAndTheEmptyTexts) {
    // The window's title is built from this name.
    CharacterState.Name = "Annabel";
    // states 0 in progress; 1 done, 2 failed and 3 (any other) in the history
    Tarn_QuestProgressWindow* w = ReceiveProgress(Progress({1, 0, 2, 3, 0}));
    ASSERT_NE(w, nullptr);
    // The progress window is modal: its frame holds ModalControl.
    EXPECT_EQ(ModalControl, w->Frame);
    EXPECT_EQ(w->TitleLabel->Text, "Annabel's Quest Progress");
    // Only the state 0 quests, indices 1 and 4, show in the progress view, in list order. The
    // history view shows the rest, with states 1, 2 and 3 treated alike.
    EXPECT_EQ(ShownNames(*w), (std::vector<std::string>{"Quest 1", "Quest 4"}));
    EXPECT_FALSE(w->EmptyLabel->Visible);
    EXPECT_FALSE(w->ProgressButton->Visible);
    EXPECT_TRUE(w->HistoryButton->Visible);
    // The two view buttons swap: each view shows only the button that leads to the other.
    ClickOn(w->HistoryButton);
    Settle();
    EXPECT_EQ(ShownNames(*w), (std::vector<std::string>{"Quest 0", "Quest 2", "Quest 3"}));
    EXPECT_TRUE(w->ProgressButton->Visible);
    EXPECT_FALSE(w->HistoryButton->Visible);
    // Another 110 while it is open is ignored.
    Server.Send(Progress({}));
    Settle();
    EXPECT_EQ(GQuestWindow, w);
    // OK closes the window and clears GQuestWindow.
    ClickOn(w->OkButton);
    Settle();
    EXPECT_EQ(GQuestWindow, nullptr);

    // view        states       empty text
    const std::tuple<bool, std::vector<uint8_t>, const char*> kEmpty[] = {
        {false, {}, "You haven't started any quests yet"},
        {false, {1, 2}, "You haven't started any quests yet"},
        {true, {}, "You haven't finished any quests yet"},
        {true, {0}, "You haven't finished any quests yet"},
    };
    // Each empty view shows its own text, chosen by the view and not by whether the other view has
    // quests. The window is deleted so the next ReceiveProgress waits for a new one.
    for (const auto& [history, states, text] : kEmpty) {
        SCOPED_TRACE(text);
        Tarn_QuestProgressWindow* e = ReceiveProgress(Progress(states));
        ASSERT_NE(e, nullptr);
        e->ShowView(history);
        EXPECT_TRUE(e->EmptyLabel->Visible);
        EXPECT_EQ(e->EmptyLabel->Text, text);
        EXPECT_TRUE(ShownNames(*e).empty());
        delete e;
    }
}

TEST_F(QuestsTest, FourteenQuestsScrollByOneRow) {
    // Thirteen rows show at once, so fourteen quests in progress give a scroll range of 0 to 1.
    Tarn_QuestProgressWindow* w = ReceiveProgress(Progress(std::vector<uint8_t>(14, 0)));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ScrollBar->Min, 0);
    EXPECT_EQ(w->ScrollBar->Max, 1);
    EXPECT_EQ(ShownNames(*w).size(), 13u);
    EXPECT_EQ(ShownNames(*w).front(), "Quest 0");
    w->ScrollBar->SetPosition(1);
    EXPECT_EQ(ShownNames(*w).front(), "Quest 1");
    EXPECT_EQ(ShownNames(*w).back(), "Quest 13");
    // The history of none: nothing to scroll.
    w->ShowView(true);
    // With every quest in progress, the history view has no rows to scroll.
    EXPECT_EQ(w->ScrollBar->Max, 0);
}

TEST_F(QuestsTest, BothWindowsCloseOnALostConnectionAndOnLeavingTheGame) {
    // Each round opens both windows and closes them one way. Removing the modal progress window
    // also clears ModalControl.
    for (bool leaving : {false, true}) {
        SCOPED_TRACE(leaving ? "leaving" : "message 1");
        ASSERT_NE(Receive(Dialogue("Title", {"a"}, {"b"})), nullptr);
        ASSERT_NE(ReceiveProgress(Progress({0})), nullptr);
        if (leaving)
            CloseGameWindows();
        else
            CloseGameWindowsOnLostConnection();
        EXPECT_EQ(GlobalQuestDialogueWindow, nullptr);
        EXPECT_EQ(GQuestWindow, nullptr);
        EXPECT_EQ(ModalControl, nullptr);
    }
}

TEST_F(QuestsTest, QuestWindowsGolden) {
    // Draws the world, then all windows, and compares a crop starting 10 pixels above and to the
    // left of the given frame with the named image in the "quests" set.
    auto frame = [this](const Tarn_Window* f, int w, int h, const char* name) {
        Screen->Clear();
        DrawGameWorld();
        DrawAll();
        const int x = static_cast<int>(f->X()), y = static_cast<int>(f->Y());
        EXPECT_TRUE(golden::MatchesGolden(golden::Crop(golden::ScreenImage(), x - 10, y - 10, w, h), name, "quests"));
    };
    Tarn_QuestDialogueWindow* d =
        Receive(Dialogue("Rat Trouble", {"The meadow south of town is full", "of rats. Kill five of them for me."},
                         {"I will deal with the rats.", "Tell me more.", "Not now."}));
    ASSERT_NE(d, nullptr);
    frame(d->Frame, 305, 210, "quest-dialogue-answers");
    // The second dialogue replaces the first, which leaves the control list, so d is reassigned
    // rather than deleted.
    d = Receive(
        Dialogue("Rat Trouble", {"Rats! The meadow south of town is full", "of them.", "\n", "Page two."}, {"Yes."}));
    ASSERT_NE(d, nullptr);
    frame(d->Frame, 305, 210, "quest-dialogue-first-page");
    // Deleting the dialogue keeps it out of the progress window's pictures.
    delete d;

    CharacterState.Name = "Annabel";
    Server::QuestProgress m;
    m.Quests = {{0, "Rat Trouble", "Kill five rats in the meadow south of Tarnel.", 4, "3/5 Rat"},
                {0, "A Word with the Master", "Hektor the guard sends you to the Skill Master.", 3, "0/1 Skill Master"},
                {0, "Furs for Winter", "Bring Old Tom three fox furs.", 12, "2/3 Fox Fur"}};
    Tarn_QuestProgressWindow* p = ReceiveProgress(m);
    ASSERT_NE(p, nullptr);
    frame(p->Frame, 504, 310, "quest-progress");
    // All three quests are in progress, so the history view is empty and shows its empty text.
    p->ShowView(true);
    frame(p->Frame, 504, 310, "quest-progress-history-empty");
}
