/*
 * Exercises the client's modal dialogs, input boxes, drop window and on-screen notifications
 * through the UiTest fixture's simulated keyboard, mouse and main-loop passes. Each test builds a
 * dialog and checks its geometry relative to its frame and the global ModalControl and
 * FocusedControl. It then clicks or types, and checks which callbacks ran and whether the controls
 * have left ControlList. Notification tests also install a blank label as GameScreenRoot, because
 * notifications attach there, and track each notification through a Reference kill check so they
 * can still ask whether it was deleted. Server messages are serialised with MessageOf and fed
 * through DispatchServerMessage or straight to their handlers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/net/MessageRegistry.h"
#include "client/runtime/Events.h"
#include "client/ui/Interface.h"
#include "client/ui/Tarn_DropWindow.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_Notification.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "protocol/interface_messages.h"
#include "protocol/player_service_messages.h"
#include "support/UiFixture.h"

using namespace uitest;
using Platform::VK_BACK;
using Platform::VK_RETURN;

namespace {

using DialogsTest = UiTest;

/// Presses the left button in the middle of a control and delivers the pass's mouse events.
void ClickControl(Tarn_Control* c) {
    // Aims at the control's centre, truncating its double position; a down and an up at the same
    // point make one click.
    const int x = static_cast<int>(c->X()) + c->Width() / 2, y = static_cast<int>(c->Y()) + c->Height() / 2;
    Input::Mouse(Input::kMouseDown, x, y, Input::kLeftButton);
    Input::Mouse(Input::kMouseUp, x, y, Input::kLeftButton);
    // Input::Mouse only queues events, and nothing reaches a control until DispatchMouse runs;
    // clearing afterwards keeps the same events from being dispatched again by the next click.
    DispatchMouse(Input::MouseQueue);
    Input::MouseQueue.Clear();
}

// A control counts as alive while it is still in ControlList; the tests below rely on deletion
// removing it, so IndexOf then gives -1.
bool Alive(Tarn_Control* c) { return ControlList.IndexOf(c) != -1; }

}  // namespace

// ---- Notice and prompt ---------------------------------------------------------------------------

TEST_F(DialogsTest, NoticeLaysOutItsLinesByLineCount) {
    struct Case {
        const char* Text;
        int X;
        std::vector<int> Ys;  // relative to the frame
    };
    // One line sits 65 below the frame's top, two lines start at 60 and step 18, and three start
    // at 56 and step 16; the left margin narrows from 25 to 20 once there is more than one line.
    const Case cases[] = {
        {"one", 25, {65}},
        {"one\ntwo", 20, {60, 78}},
        {"one\ntwo\nthree", 20, {56, 72, 88}},
    };
    for (const Case& c : cases) {
        Tarn_NoticeWindow* notice = ShowNotice(c.Text, "Caption");
        // The 272 by 142 frame is centred on the point 320, 240, which puts it at X 184 and Y 169.
        EXPECT_DOUBLE_EQ(notice->Frame->X(), 320 - 272 / 2);
        EXPECT_DOUBLE_EQ(notice->Frame->Y(), 240 - 142 / 2);
        EXPECT_TRUE(notice->Frame->Draggable);
        EXPECT_EQ(notice->Frame->Layer, 10);
        // Showing a notice makes its frame both the modal and the focused control; deleting the
        // notice below must clear both again.
        EXPECT_EQ(ModalControl, notice->Frame);
        EXPECT_EQ(FocusedControl, notice->Frame);
        ASSERT_EQ(notice->TextLines.size(), c.Ys.size()) << c.Text;
        for (size_t i = 0; i < c.Ys.size(); ++i) {
            EXPECT_DOUBLE_EQ(notice->TextLines[i]->X() - notice->Frame->X(), c.X);
            EXPECT_DOUBLE_EQ(notice->TextLines[i]->Y() - notice->Frame->Y(), c.Ys[i]);
        }
        EXPECT_DOUBLE_EQ(notice->OkButton->X() - notice->Frame->X(), 181);
        // Button, then frame, then window: callbacks use this parent chain to reach their dialog.
        EXPECT_EQ(notice->OkButton->Parent->Parent, notice);
        delete notice;
        EXPECT_EQ(ModalControl, nullptr);
        EXPECT_EQ(FocusedControl, nullptr);
    }
}

TEST_F(DialogsTest, TextWithMoreLinesThanTheDialogHasIsJoinedOntoItsLastLine) {
    Tarn_NoticeWindow* notice = ShowNotice("a\nb\nc\nd\ne", "Too long");
    // The notice has only three text rows, so the five lines a to e collapse into three.
    ASSERT_EQ(notice->TextLines.size(), 3u);
    // Lines past the last row are joined onto it with spaces.
    EXPECT_EQ(notice->TextLines[2]->Text, "c d e");
    // Only the joined last row gets a width limit, the frame width less 40 (232); the other rows
    // keep -1, meaning no limit.
    EXPECT_EQ(notice->TextLines[2]->MaxWidth, 272 - 40);
    EXPECT_EQ(notice->TextLines[0]->MaxWidth, -1);
    delete notice;

    std::string ten;
    // Builds "1\n2\n...\n10"; the separator is added only before the second and later numbers.
    for (int i = 1; i <= 10; ++i) ten += (i > 1 ? "\n" : "") + std::to_string(i);
    auto* large = new Tarn_LargeMessageBox("Caption", ten);
    ASSERT_EQ(large->TextLines.size(), 8u);
    EXPECT_EQ(large->TextLines[7]->Text, "8 9 10");
    // The rows that reach down to the close button end before it.
    EXPECT_EQ(large->TextLines[5]->MaxWidth, -1);
    // 185 - 20 - 4 gives a 161 wide limit for the two lowest rows.
    EXPECT_EQ(large->TextLines[6]->MaxWidth, 185 - 20 - 4);
    EXPECT_EQ(large->TextLines[7]->MaxWidth, 185 - 20 - 4);
    delete large;
}

TEST_F(DialogsTest, ClosingStackedNoticesRestoresModalityAndFocusInTurn) {
    std::vector<std::string> log;
    // Both notices are centred at the same place, so the upper one covers the lower and takes
    // modality from it.
    Tarn_NoticeWindow* lower = ShowNotice("lower", "1", [&](Tarn_Button*) { log.push_back("lower"); });
    Tarn_NoticeWindow* upper = ShowNotice("upper", "2", [&](Tarn_Button* b) {
        // The callback runs before the notice is deleted, and reaches it through the button.
        EXPECT_TRUE(Alive(b->Parent->Parent));
        log.push_back("upper");
    });
    EXPECT_EQ(ModalControl, upper->Frame);
    // Both OK buttons lie at the same place: only the upper dialog is reachable.
    ClickControl(upper->OkButton);
    EXPECT_EQ(log, std::vector<std::string>{"upper"});
    // Closing the upper notice hands modality and focus back to the lower frame rather than
    // clearing them.
    EXPECT_EQ(ModalControl, lower->Frame);
    EXPECT_EQ(FocusedControl, lower->Frame);
    ClickControl(lower->OkButton);
    EXPECT_EQ(log, (std::vector<std::string>{"upper", "lower"}));
    EXPECT_EQ(ModalControl, nullptr);
    EXPECT_EQ(FocusedControl, nullptr);
}

TEST_F(DialogsTest, ACallbackMayDeleteItsOwnDialog) {
    ShowNotice("x", "y", [](Tarn_Button* b) { delete b->Parent->Parent; });
    // No pointer to the notice is kept, so the control to click is found through ControlList: the
    // parent of the last-registered control, then that parent's first child.
    ClickControl(ControlList.Items(ControlList.Count() - 1)->Parent->Children->Items(0));
    // The callback deleting the whole window during its own click still leaves nothing registered.
    EXPECT_EQ(ControlList.Count(), 0);
}

TEST_F(DialogsTest, PromptAnswersBeforeItDisappears) {
    std::vector<std::string> log;
    auto* prompt = new Tarn_PromptWindow("Really?\nSure?", "Question", [&](Tarn_PromptWindow* p, bool answer) {
        // Records the answer, and whether the prompt was still registered when the answer came.
        log.push_back(std::string(answer ? "yes" : "no") + (Alive(p) ? " alive" : " gone"));
    });
    EXPECT_TRUE(prompt->Frame->Draggable);
    EXPECT_DOUBLE_EQ(prompt->TextLines[1]->Y() - prompt->Frame->Y(), 56);
    ClickControl(prompt->NoButton);
    // The answer arrived while the prompt still existed, and the click then removed every control
    // of the prompt.
    EXPECT_EQ(log, std::vector<std::string>{"no alive"});
    EXPECT_EQ(ControlList.Count(), 0);
    // Deleted by its owner: no answer.
    delete new Tarn_PromptWindow("x", "y", [&](Tarn_PromptWindow*, bool) { log.push_back("late"); });
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(DialogsTest, LargePromptAnswersYes) {
    bool answer = false;
    auto* prompt =
        new Tarn_LargePromptWindow("Wedding", "Do you?", [&](Tarn_LargePromptWindow*, bool a) { answer = a; });
    // 276 / 2 is 138, so X is 182; 175 / 2 is 87 in integer arithmetic, so Y is 154 - 87 = 67.
    EXPECT_DOUBLE_EQ(prompt->Frame->X(), 320 - 276 / 2);
    EXPECT_DOUBLE_EQ(prompt->Frame->Y(), 154 - 175 / 2);
    EXPECT_DOUBLE_EQ(prompt->YesButton->X() - prompt->Frame->X(), 92);
    ClickControl(prompt->YesButton);
    EXPECT_TRUE(answer);
    EXPECT_EQ(ControlList.Count(), 0);
}

// ---- Input boxes ---------------------------------------------------------------------------------

TEST_F(DialogsTest, InputBoxStaysOpenOnOkAndClosesOnCancel) {
    // A plain control on the stack stands in as the box's creator; it stays registered after the
    // box is gone.
    Tarn_Control creator;
    std::vector<std::string> typed;
    auto* box = new Tarn_InputBox(
        "Guild", "Name:",
        [&](Tarn_Button* b) {
            auto* owner = static_cast<Tarn_InputBox*>(b->Parent->Parent);
            ASSERT_EQ(owner->Type, TARN_INPUTBOX);
            typed.push_back(owner->Edit->Text);
        },
        &creator, kFilterLower | kFilterCapitalise, 13);
    EXPECT_DOUBLE_EQ(box->Frame->X(), 188);
    EXPECT_EQ(box->Creator, &creator);
    EXPECT_EQ(FocusedControl, box->Edit);
    EXPECT_TRUE(box->Edit->NoBox);
    // With kFilterLower | kFilterCapitalise the typed "mIRA x" comes out as "Mirax": letters are
    // lowered, the first one is raised, and the space is refused.
    Type("mIRA x");
    Press(VK_RETURN);  // does nothing
    ClickControl(box->OkButton);
    EXPECT_EQ(typed, std::vector<std::string>{"Mirax"});  // no space in this filter
    // OK only runs the callback; the box stays open, and closing it is left to its user.
    EXPECT_TRUE(Alive(box));
    ClickControl(box->CancelButton);
    // Cancel deletes the box and releases modality, leaving only the creator in ControlList.
    EXPECT_EQ(ControlList.Count(), 1);
    EXPECT_EQ(ModalControl, nullptr);
}

TEST_F(DialogsTest, MultipleInputBoxSizesItsFrameByRows) {
    struct Case {
        int Rows;
        int Height;
        bool ScrollBar;
        int OkY;
    };
    // The frame grows by 23 a row from 125, so two rows give 171 and four give 217. Five rows
    // reach the cap of 240 (125 + 5 * 23). Seven rows keep that height and get a scroll bar, and
    // the OK button then stays at 80 + 115.
    const Case cases[] = {
        // rows  height          scroll  ok y
        {2, 125 + 46, false, 80 + 46},
        {4, 125 + 92, false, 80 + 92},
        {5, 240, false, 80 + 115},
        {7, 240, true, 80 + 115},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        for (int i = 0; i < c.Rows; ++i) rows.push_back("Row " + std::to_string(i));
        auto* box = new Tarn_MultipleInputBox("Caption", "Text", rows, nullptr, 7);
        EXPECT_EQ(box->Frame->Width(), 330);
        EXPECT_EQ(box->Frame->Height(), c.Height) << c.Rows;
        // The 330 wide frame is centred on x 320 (X 155) and vertically on 154.
        EXPECT_DOUBLE_EQ(box->Frame->X(), 320 - 165);
        EXPECT_DOUBLE_EQ(box->Frame->Y(), 154 - c.Height / 2);
        EXPECT_EQ(box->ScrollBar != nullptr, c.ScrollBar);
        EXPECT_DOUBLE_EQ(box->OkButton->Y() - box->Frame->Y(), c.OkY);
        EXPECT_EQ(FocusedControl, box->Edits[0]);
        // The row edits take lower and upper case letters, whatever the box's text says.
        EXPECT_EQ(box->Edits[0]->Filter, kFilterLower | kFilterUpper);
        EXPECT_EQ(box->UserValue, 7);
        delete box;
    }
}

TEST_F(DialogsTest, MultipleInputBoxScrollsItsRows) {
    std::vector<std::string> rows;
    for (int i = 0; i < 7; ++i) rows.push_back("Row " + std::to_string(i));
    auto* box = new Tarn_MultipleInputBox("Caption", "Text", rows, nullptr, 0);
    ASSERT_NE(box->ScrollBar, nullptr);
    // Seven rows with five shown leave two scroll steps, so Max is 2.
    EXPECT_EQ(box->ScrollBar->Max, 2);
    EXPECT_FALSE(box->Edits[5]->Visible);
    Passes(1);  // the bar reports position 0
    EXPECT_TRUE(box->Edits[0]->Visible);
    // Position 2 shows rows 2 to 6 and hides rows 0 and 1.
    box->ScrollBar->SetPosition(2);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(box->Edits[static_cast<size_t>(i)]->Visible, i >= 2) << i;
    // The first visible row moves up to 69 below the frame's top, and each later row is 23 further
    // down, so row 6 is at 161.
    EXPECT_DOUBLE_EQ(box->Edits[2]->Y() - box->Frame->Y(), 69);
    EXPECT_DOUBLE_EQ(box->RowLabels[6]->Y() - box->Frame->Y(), 69 + 4 * 23);
    // Focus follows the scroll onto the first visible edit.
    EXPECT_EQ(FocusedControl, box->Edits[2]);
    delete box;
}

// ---- Drop window ---------------------------------------------------------------------------------

namespace {

// Wraps a drop window whose OK callback reaches the window through the button's parent chain and
// records its Amount.
struct Drop {
    Drop(int max, int itemType) {
        Window = new Tarn_DropWindow(
            "Apple", "would you like to drop?", max, nullptr, 11, 12, itemType,
            [this](Tarn_Button* b) { Amounts.push_back(static_cast<Tarn_DropWindow*>(b->Parent->Parent)->Amount()); });
    }
    // The thumb runs from 24 (amount 1) to 132 (the maximum), a track of 108 pixels.
    double ThumbOffset() const { return Window->Thumb->X() - Window->Frame->X(); }
    Tarn_DropWindow* Window;
    std::vector<int> Amounts;
};

void DragThumb(Tarn_DropWindow* w, int dx) {
    // Grabs the thumb 3 pixels inside its top-left corner, drags it by dx, and releases; x is
    // clamped at 0 so large leftward drags stay on the screen.
    const int x = static_cast<int>(w->Thumb->X()) + 3, y = static_cast<int>(w->Thumb->Y()) + 3;
    Input::Mouse(Input::kMouseDown, x, y, Input::kLeftButton);
    Input::Mouse(Input::kMouseMove, std::max(x + dx, 0), y, Input::kNoButton);
    Input::Mouse(Input::kMouseUp, std::max(x + dx, 0), y, Input::kLeftButton);
    DispatchMouse(Input::MouseQueue);
    Input::MouseQueue.Clear();
}

}  // namespace

TEST_F(DialogsTest, DropWindowStartsAtOneOrAtTheMaximum) {
    struct Case {
        int Max;
        int ItemType;
        const char* Text;
        double Thumb;
    };
    // Item type 5 starts at the maximum, 109, with the thumb at its right end (132). Item types 0
    // and 614 start at 1 with the thumb at the left end (24). A maximum of 1 or 0 also starts at
    // 1.
    const Case cases[] = {
        // max  item  shown   thumb offset
        {109, 5, "109", 132}, {109, 0, "1", 24},                   // gold
        {109, 614, "1", 24},  {1, 5, "1", 24},   {0, 5, "1", 24},  // no maximum below 1
    };
    for (const Case& c : cases) {
        Drop d(c.Max, c.ItemType);
        EXPECT_EQ(d.Window->Edit->Text, c.Text) << c.Max << " " << c.ItemType;
        EXPECT_DOUBLE_EQ(d.ThumbOffset(), c.Thumb) << c.Max << " " << c.ItemType;
        EXPECT_DOUBLE_EQ(d.Window->Frame->X(), 188);
        EXPECT_DOUBLE_EQ(d.Window->Frame->Y(), 154 - 85);
        EXPECT_EQ(FocusedControl, d.Window->Edit);
        delete d.Window;
    }
}

TEST_F(DialogsTest, DropWindowKeepsEditAndSliderInStep) {
    struct Case {
        int Max;
        const char* Typed;
        const char* Shown;
        double Thumb;
    };
    // The 108 pixel track spans max - 1 steps. For 109 that is one pixel an amount, so 50 sits at
    // 24 + 49. For 55, 28 sits at 24 + 27 * 108 / 54 = 78. Amounts above the maximum are clamped
    // to it, and 0 is raised to 1.
    const Case cases[] = {
        // max  typed          shown   thumb offset
        {109, "50", "50", 24 + 49},
        {109, "500", "109", 132},
        {109, "9999999999", "109", 132},  // ten digits: no overflow
        {109, "0", "1", 24},
        {1, "7", "1", 24},  // one item: the thumb stays
        {55, "28", "28", 24 + 27 * 108.0 / 54},
    };
    for (const Case& c : cases) {
        Drop d(c.Max, 5);
        // Three backspaces clear every starting text these cases have, the longest being "109".
        for (int i = 0; i < 3; ++i) Press(VK_BACK);
        Type(c.Typed);
        // One pass lets the window bring the edit and the slider into line with what was typed.
        Passes(1);
        EXPECT_EQ(d.Window->Edit->Text, c.Shown) << c.Typed;
        EXPECT_DOUBLE_EQ(d.ThumbOffset(), c.Thumb) << c.Typed;
        delete d.Window;
    }
}

TEST_F(DialogsTest, DropWindowSliderSetsTheAmount) {
    struct Case {
        int Max;
        int Drag;
        const char* Shown;
    };
    // From the right end, a drag of -54 for a maximum of 109 moves the thumb to 78, giving 1 + 54
    // = 55. With 217 the 108 pixels carry 216 steps, so -54 gives 217 - 108 = 109. A drag far past
    // the left end gives 1, and with a maximum of 1 the amount never moves.
    const Case cases[] = {
        // max  drag   shown
        {109, -200, "1"},
        {109, -54, "55"},
        {1, 50, "1"},
        {217, -54, "109"},  // two amounts a pixel
    };
    for (const Case& c : cases) {
        Drop d(c.Max, 5);
        DragThumb(d.Window, c.Drag);
        Passes(1);
        EXPECT_EQ(d.Window->Edit->Text, c.Shown) << c.Max << " " << c.Drag;
        delete d.Window;
    }
}

TEST_F(DialogsTest, DropWindowOkGivesTheAmountAndCloses) {
    Drop d(20, 5);
    // Two backspaces empty the starting text "20".
    for (int i = 0; i < 2; ++i) Press(VK_BACK);
    Passes(1);  // emptied: the slider stays where it was
    EXPECT_DOUBLE_EQ(d.ThumbOffset(), 132);
    ClickControl(d.Window->OkButton);
    // With the edit empty, OK gives 1, not the 20 the slider still shows.
    EXPECT_EQ(d.Amounts, std::vector<int>{1});
    EXPECT_EQ(ControlList.Count(), 0);

    Drop cancelled(20, 5);
    ClickControl(cancelled.Window->CancelButton);
    // Cancel closes the window without calling back.
    EXPECT_TRUE(cancelled.Amounts.empty());
    EXPECT_EQ(ControlList.Count(), 0);
}

TEST(ParseAmount, StopsAtTheFirstNonDigitAndSaturates) {
    // Empty text or a leading non-digit gives -1. Digits are read until the first non-digit.
    // Leading zeros do not count towards overflow, and values past the int range saturate at
    // INT32_MAX.
    EXPECT_EQ(ParseAmount(""), -1);
    EXPECT_EQ(ParseAmount("x1"), -1);
    EXPECT_EQ(ParseAmount("12x"), 12);
    EXPECT_EQ(ParseAmount("000000000000042"), 42);
    EXPECT_EQ(ParseAmount("999999999999999"), INT32_MAX);
}

// ---- Notifications and their messages ------------------------------------------------------------

namespace {

class NotificationTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        RegisterInterface();
        // Tests turn this root's Visible off to stand for being off the game screen.
        Root = new Tarn_BlankLabel();
        GameScreenRoot = Root;
    }
    void TearDown() override {
        // Notifications are children of the game screen but belong to nobody: clear them away.
        while (Root->Children->Count() > 0) delete Root->Children->Items(0);
        delete Root;
        GameScreenRoot = nullptr;
        DialogsTest::TearDown();
    }
    Tarn_BlankLabel* Root = nullptr;
};

}  // namespace

TEST_F(NotificationTest, PrivateNotificationsStackUpwardsAndLeaveInOrder) {
    auto* a = ShowPrivateNotification("a", 255, 510);
    Passes(10);
    auto* b = ShowPrivateNotification("b", 255, 510);
    Passes(10);
    auto* c = ShowPrivateNotification("c", 255, 510);
    // The first notification sits lowest at 280, and each later one is placed 20 higher.
    EXPECT_DOUBLE_EQ(a->Label->Y(), 280);
    EXPECT_DOUBLE_EQ(b->Label->Y(), 260);
    EXPECT_DOUBLE_EQ(c->Label->Y(), 240);
    EXPECT_TRUE(a->Label->Bold);
    EXPECT_EQ(a->Parent, Root);
    Passes(100);  // a is 120 passes old
    // a was made 120 passes ago and is half faded by now.
    EXPECT_EQ(a->Label->Transparency, 127);
    Passes(21);
    // a is gone at 141 passes old. b and c, made 10 and 20 passes later, leave 10 and 20 passes
    // after it, so each lives the same span.
    EXPECT_FALSE(Alive(a));
    EXPECT_TRUE(Alive(b));
    Passes(10);
    EXPECT_FALSE(Alive(b));
    EXPECT_TRUE(Alive(c));
    Passes(10);
    EXPECT_FALSE(Alive(c));
    // Once the last one leaves, the first and last private IDs are back at their empty values.
    EXPECT_EQ(FirstPrivNotifyID, kNoNotifyFirst);
    EXPECT_EQ(LastPrivNotifyID, 0);
}

TEST_F(NotificationTest, AnOlderPrivateNotificationHoldsBackTheYoungerOnes) {
    LoopTick = 0;
    auto* a = ShowPrivateNotification("a", 255, 10);
    auto* b = ShowPrivateNotification("b", 255, 10);
    // b is older than its life but a is still first: nothing leaves before a does.
    b->LifeStart = -500;
    Passes(50);
    EXPECT_TRUE(Alive(a) && Alive(b));
    Passes(100);
    // By 150 passes a has reached its own end, and b, overdue all along, has left with it; only
    // Root remains.
    EXPECT_EQ(ControlList.Count(), 1);
}

// Notifications arriving faster than they leave: each stands at its rank among the live ones, on
// the screen, and one that does not fit waits hidden until there is room, its life not running.
TEST_F(NotificationTest, AStreamOfFortyStaysOnTheScreen) {
    struct Case {
        const char* what;
        int every;  // passes between two arrivals
        bool global;
        int room;  // how many fit
    };
    const Case kCases[] = {
        {"private, each 100 passes after the last", 100, false, Tarn_PrivateNotification::kRoom},
        {"global, each 100 passes after the last", 100, true, Tarn_GlobalNotification::kRoom},
        {"private, all in one pass", 0, false, Tarn_PrivateNotification::kRoom},
        {"global, all in one pass", 0, true, Tarn_GlobalNotification::kRoom},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<Tarn_Notification*> all;
        std::vector<Tarn_KillCheck*> checks;
        std::vector<bool> seen;
        // Walks the notifications in arrival order and ranks only the live ones. A hidden one must
        // rank beyond the room. A shown one must lie inside the 480 high screen: global ones go
        // down from 70 and private ones up from 280, 20 a rank.
        auto checkScreen = [&] {
            int shown = 0, rank = 0;
            for (size_t i = 0; i < all.size(); ++i) {
                if (checks[i]->Killed) continue;
                ++rank;
                const Tarn_TextLabel* label = all[i]->Label;
                if (!label->Visible) {
                    EXPECT_GT(rank, c.room);
                    continue;
                }
                ++shown;
                seen[i] = true;
                EXPECT_GE(label->Y(), 0);
                EXPECT_LE(label->Y() + 20, 480);
                EXPECT_DOUBLE_EQ(label->Y(), c.global ? 70 + 20 * (rank - 1) : 280 - 20 * (rank - 1));
            }
            EXPECT_LE(shown, c.room);
        };
        // Forty arrivals, with the whole screen checked after each arrival and after every pass in
        // between.
        for (int i = 0; i < 40; ++i) {
            const std::string text = "n" + std::to_string(i);
            all.push_back(c.global ? static_cast<Tarn_Notification*>(ShowGlobalNotification(text, 255, 10))
                                   : ShowPrivateNotification(text, 255, 10));
            // The kill check lets Killed be read after the notification itself has been deleted.
            checks.push_back(all.back()->Reference());
            seen.push_back(false);
            checkScreen();
            for (int pass = 0; pass < c.every; ++pass) {
                Passes(1);
                checkScreen();
            }
        }
        // Everyone is shown in the end and then leaves.
        auto allGone = [&] {
            return std::all_of(checks.begin(), checks.end(), [](Tarn_KillCheck* k) { return k->Killed; });
        };
        // 2000 passes is the ceiling; the loop ends early once every notification is gone.
        for (int pass = 0; pass < 2000 && !allGone(); ++pass) {
            Passes(1);
            checkScreen();
        }
        // Every notification was visible at some pass, so none was skipped.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 40);
        for (Tarn_KillCheck* check : checks) {
            EXPECT_TRUE(check->Killed);
            // Each check is handed back once it has been read.
            ReleaseKillCheck(check);
        }
        EXPECT_EQ(c.global ? LastGlobalNotifyID : LastPrivNotifyID, 0);
    }
}

// A stream that never lets up: at most 32 wait hidden; each further one drops the oldest waiting,
// never one on the screen, and the rest still come and go in order.
TEST_F(NotificationTest, PastThirtyTwoWaitingTheOldestWaitingIsDropped) {
    struct Case {
        const char* what;
        bool global;
        int room;
    };
    const Case kCases[] = {
        {"private", false, Tarn_PrivateNotification::kRoom},
        {"global", true, Tarn_GlobalNotification::kRoom},
    };
    constexpr int kExtra = 5;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Five more than room plus the waiting limit, so exactly five waiting notifications must
        // be dropped.
        const int total = c.room + kMaxWaitingNotifications + kExtra;
        std::vector<Tarn_Notification*> all;
        std::vector<Tarn_KillCheck*> checks;
        for (int i = 0; i < total; ++i) {
            const std::string text = "n" + std::to_string(i);
            all.push_back(c.global ? static_cast<Tarn_Notification*>(ShowGlobalNotification(text, 255, 10))
                                   : ShowPrivateNotification(text, 255, 10));
            checks.push_back(all.back()->Reference());
            // A single pass between arrivals is too short for any shown notification to leave.
            Passes(1);
        }
        // index  what happened
        //   0 .. room-1          on the screen
        //   room .. room+4       dropped while waiting, oldest first
        //   room+5 .. total-1    waiting
        for (int i = 0; i < total; ++i) {
            const bool dropped = i >= c.room && i < c.room + kExtra;
            EXPECT_EQ(checks[static_cast<size_t>(i)]->Killed, dropped) << i;
            if (!dropped) {
                EXPECT_EQ(all[static_cast<size_t>(i)]->Label->Visible != 0, i < c.room) << i;
            }
        }
        // Passes run until all the notifications are gone, up to a ceiling of 20000.
        for (int pass = 0; pass < 20000; ++pass) {
            if (std::all_of(checks.begin(), checks.end(), [](Tarn_KillCheck* k) { return k->Killed; })) break;
            Passes(1);
        }
        for (Tarn_KillCheck* check : checks) {
            EXPECT_TRUE(check->Killed);
            ReleaseKillCheck(check);
        }
        EXPECT_EQ(c.global ? LastGlobalNotifyID : LastPrivNotifyID, 0);
        EXPECT_EQ(c.global ? FirstGlobalNotifyID : FirstPrivNotifyID, kNoNotifyFirst);
    }
}

TEST_F(NotificationTest, GlobalNotificationsStackDownwards) {
    auto* a = ShowGlobalNotification("a", 255, 100);
    auto* b = ShowGlobalNotification("b", 255, 100);
    auto* c = ShowGlobalNotification("c", 255, 100);
    EXPECT_DOUBLE_EQ(c->Label->Y(), b->Label->Y() + 20);
    // Global notifications start at 70 and each later one goes 20 lower.
    EXPECT_DOUBLE_EQ(a->Label->Y(), 70);
    Passes(240);
    // At 240 passes old c is still at transparency 0; by 260 it reaches 127, and by 290 all three
    // are gone.
    EXPECT_EQ(c->Label->Transparency, 0);
    Passes(20);
    EXPECT_EQ(c->Label->Transparency, 127);
    Passes(30);
    EXPECT_EQ(ControlList.Count(), 1);
    EXPECT_EQ(FirstGlobalNotifyID, kNoNotifyFirst);
    EXPECT_EQ(LastGlobalNotifyID, 0);
}

TEST_F(NotificationTest, ServerNoticeModes) {
    using Protocol::Server::ServerNotice;
    ServerNotice m;
    m.Mode = ServerNotice::kInformation;
    m.Text = "[Information] Saved";
    HandleServerNotice(m);
    ASSERT_NE(InformationBar, nullptr);
    // Information mode does not open a window; it fills the information bar for 160 ticks.
    EXPECT_EQ(InformationBar->Duration, 160);
    delete InformationBar;

    m.Mode = ServerNotice::kNoticeWindow;
    m.Caption = "The caption";
    auto message = MessageOf(m);
    ServerNotice read;
    read.Read(*message->Body);
    EXPECT_EQ(read, m);
    // Read consumed the body, so it is rewound before dispatch reads it again.
    message->Body->Seek(0);
    ASSERT_TRUE(DispatchServerMessage(*message));
    // Index 0 is Root, so the new notice is the second registered control.
    auto* notice = dynamic_cast<Tarn_NoticeWindow*>(ControlList.Items(1));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->CaptionLabel->Text, "The caption");
    EXPECT_EQ(notice->TextLines[0]->Text, "[Information] Saved");
    delete notice;

    m.Mode = ServerNotice::kPrivate;
    m.Caption.clear();  // travels only with a notice window
    m.Red = 1, m.Green = 2, m.Blue = 3, m.X = 444;
    message = MessageOf(m);
    read.Read(*message->Body);
    EXPECT_EQ(read, m);
    HandleServerNotice(read);
    auto* priv = dynamic_cast<Tarn_PrivateNotification*>(Root->Children->Items(0));
    ASSERT_NE(priv, nullptr);
    // The three colour bytes are packed red lowest, then green, then blue.
    EXPECT_EQ(priv->Label->Colour, 1u | 2u << 8 | 3u << 16);
    EXPECT_DOUBLE_EQ(priv->Label->X(), 444);

    m.Mode = ServerNotice::kGlobal;
    HandleServerNotice(m);
    EXPECT_NE(dynamic_cast<Tarn_GlobalNotification*>(Root->Children->Items(1)), nullptr);

    const int before = ControlList.Count();
    // A mode outside the known ones shows nothing.
    m.Mode = 9;
    HandleServerNotice(m);
    EXPECT_EQ(ControlList.Count(), before);

    // Off the game screen nothing is shown.
    Root->Visible = 0;
    m.Mode = ServerNotice::kNoticeWindow;
    message = MessageOf(m);
    DispatchServerMessage(*message);
    EXPECT_EQ(ControlList.Count(), before);
}

TEST_F(NotificationTest, WarningsShowTheirTextsOnTheInformationBar) {
    using Protocol::Server::RequestRefusedWithWarning;
    // code  text
    const std::pair<uint32_t, const char*> kCases[] = {
        {0, "[Warning] You're muted"},
        {1, "[Warning] Please wait before you attempt to trade again"},
        {2, "[Warning] Please wait before you attempt another party request"},
        {3, "[Warning] You are not allowed to talk on the guild channel"},
        {4, "[Warning] There is no map for this area"},
        {5, "[Warning] You do not have any pets."},
    };
    // Each refusal code selects its own warning text on the information bar.
    for (auto [code, text] : kCases) {
        auto message = MessageOf(RequestRefusedWithWarning{static_cast<uint8_t>(code)});
        ASSERT_TRUE(DispatchServerMessage(*message));
        ASSERT_NE(InformationBar, nullptr) << code;
        EXPECT_EQ(InformationBar->TextLabel->Text, text);
        delete InformationBar;
    }
    const int before = ControlList.Count();
    // Code 6 has no text, so nothing is shown.
    auto message = MessageOf(RequestRefusedWithWarning{6});
    DispatchServerMessage(*message);
    EXPECT_EQ(ControlList.Count(), before);
}

TEST_F(NotificationTest, FriendLoggedInOrOff) {
    using Protocol::Server::FriendLoggedInOrOff;
    std::vector<int> sounds;
    SoundRequested.Subscribe([&](int n) { sounds.push_back(n); });
    FriendLoggedInOrOff m{true, "Old tom"};
    auto message = MessageOf(m);
    ASSERT_TRUE(DispatchServerMessage(*message));
    auto* in = static_cast<Tarn_PrivateNotification*>(Root->Children->Items(0));
    EXPECT_EQ(in->Label->Text, "Old tom logged in");
    EXPECT_EQ(in->Label->Colour, 16765600u);
    EXPECT_DOUBLE_EQ(in->Label->X(), 510);
    // Logging in both shows the line and requests sound 76; logging off, below, shows a line in a
    // different colour and requests no sound.
    EXPECT_EQ(sounds, std::vector<int>{76});
    m.LoggedIn = false;
    HandleFriendLoggedInOrOff(m);
    auto* off = static_cast<Tarn_PrivateNotification*>(Root->Children->Items(1));
    EXPECT_EQ(off->Label->Text, "Old tom logged off");
    EXPECT_EQ(off->Label->Colour, 11850495u);
    EXPECT_EQ(sounds.size(), 1u);

    // Before the game screen is up the sound is still heard; there is nothing to show a line on.
    Root->Visible = 0;
    const int before = ControlList.Count();
    m.LoggedIn = true;
    ASSERT_TRUE(DispatchServerMessage(*MessageOf(m)));
    m.LoggedIn = false;
    ASSERT_TRUE(DispatchServerMessage(*MessageOf(m)));
    // Off the game screen neither message adds a control, yet the login still requests its sound.
    EXPECT_EQ(ControlList.Count(), before);
    EXPECT_EQ(sounds, (std::vector<int>{76, 76}));
}
