/*
 * These tests cover the NPC interaction window: SetMenu's row layout, paging by the scroll bar,
 * mouse routing to entries, sub-menus and closing. SetMenu stacks entries 22 pixels right of the
 * frame and from 48 pixels below it, in rows of 16 pixels for small entries or 38 for symbol
 * entries. The scroll bar's position selects the first entry shown. TMenuFixture creates a window
 * and fills it with numbered entries whose callbacks append a TCall to Calls, which lets the mouse
 * tests compare what each entry heard. Each test deletes the window itself unless the window
 * closes itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NPC_InteractionWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "support/UiFixture.h"

using namespace uitest;

namespace {

using NPCWindowTest = UiTest;

/// What the entries' callbacks heard.
struct TCall {
    // False for a mouse move and true for a press.
    bool Pressed;
    // Coordinates relative to the entry's own top-left corner, not to the screen.
    int X, Y;
    // The number the entry was created with, which Fill sets to the entry's index.
    int32_t Data;
    bool operator==(const TCall&) const = default;
};

struct TMenuFixture {
    std::vector<TCall> Calls;
    Tarn_NPC_InteractionWindow* Window = new Tarn_NPC_InteractionWindow("Shop", 77, nullptr, nullptr);

    // Every callback also checks that it is called with the fixture's window as its owner.
    TMenuPointCallback Recorder() {
        return [this](bool pressed, int x, int y, Tarn_NPC_InteractionWindow* owner, int32_t data) {
            EXPECT_EQ(owner, Window);
            Calls.push_back({pressed, x, y, data});
        };
    }
    void Fill(int count, bool small) {
        auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
        for (int i = 0; i < count; ++i) {
            if (small)
                points->Append(new Tarn_SmallMenuPoint("entry " + std::to_string(i), i, Recorder()));
            else
                points->Append(new Tarn_SymbolMenuPoint(nullptr, "entry", std::to_string(i), i, Recorder()));
        }
        // The small flag picks the 16-pixel rows. A symbol menu uses 38-pixel rows.
        Window->SetMenu(points, small);
    }
    Tarn_Interaction_MenuPoint* Point(int i) { return Window->Points->Items(i); }
    double FrameX() const { return Window->Frame->X(); }
    double FrameY() const { return Window->Frame->Y(); }
};

}  // namespace

// Max is the entry count minus the rows that fit: 12 small rows or 5 symbol rows, and never below
// 0. For example, 20 small entries give 20 - 12 = 8, and 3 symbol entries give 0. At position 8,
// entries 8 to 19 are shown, and entry 8 sits in the first row at frame y + 48.
TEST_F(NPCWindowTest, MenusPageByTheirRowSize) {
    struct Case {
        int Count;
        bool Small;
        int Max;
        int Position;
        int FirstShown, LastShown;
        int RowHeight;
    };
    const Case cases[] = {
        // count  small  max  position  shown      row height
        {20, true, 8, 0, 0, 11, 16}, {20, true, 8, 8, 8, 19, 16}, {7, false, 2, 0, 0, 4, 38},
        {7, false, 2, 2, 2, 6, 38},  {3, false, 0, 0, 0, 2, 38},  {12, true, 0, 0, 0, 11, 16},
    };
    for (const Case& c : cases) {
        TMenuFixture f;
        f.Fill(c.Count, c.Small);
        EXPECT_EQ(f.Window->ScrollBar->Max, c.Max) << c.Count;
        f.Window->ScrollBar->SetPosition(c.Position);
        for (int i = 0; i < c.Count; ++i) {
            const bool shown = i >= c.FirstShown && i <= c.LastShown;
            // Entries outside the window's rows must be hidden, not just left unplaced.
            EXPECT_EQ(f.Point(i)->Visible != 0, shown) << c.Count << " entry " << i;
            if (!shown) continue;
            EXPECT_DOUBLE_EQ(f.Point(i)->X(), f.FrameX() + 22);
            EXPECT_DOUBLE_EQ(f.Point(i)->Y(), f.FrameY() + 48 + (i - c.Position) * c.RowHeight);
        }
        delete f.Window;
    }
}

// At position 2, entry 3 is in the second row, so its second line sits one row (38) and 16 more
// below the menu's top. Its first line starts 64 pixels right of the entry.
TEST_F(NPCWindowTest, EntriesDrawTheirTextsAtTheirRows) {
    TMenuFixture f;
    f.Fill(7, false);
    f.Window->ScrollBar->SetPosition(2);
    auto* point = static_cast<Tarn_SymbolMenuPoint*>(f.Point(3));
    EXPECT_EQ(point->Line2->Text, "3");
    EXPECT_DOUBLE_EQ(point->Line1->X(), f.FrameX() + 22 + 64);
    EXPECT_DOUBLE_EQ(point->Line2->Y(), f.FrameY() + 48 + 38 + 16);
    // A hidden entry's texts are hidden with it.
    EXPECT_FALSE(static_cast<Tarn_SymbolMenuPoint*>(f.Point(0))->Line1->IsShown());
    delete f.Window;
}

// The active area runs from frame x + 22 to x + 245 and from frame y + 48 to y + 235; column 246
// already belongs to the scroll bar. Trace of the third case: 235 - 48 = 187, and 187 / 16 gives
// row 11 with 11 pixels left over, so at position 8 entry 19 hears (245 - 22, 11). A point below
// the last of 3 entries reaches no entry.
TEST_F(NPCWindowTest, TheMouseReachesTheEntryUnderIt) {
    struct Case {
        int Count;
        bool Small;
        int Position;
        int Dx, Dy;  // from the frame
        std::vector<TCall> Calls;
    };
    const Case cases[] = {
        // count small position  where      what the entry hears on a move and a press
        {20, true, 0, 30, 50, {{false, 8, 2, 0}, {true, 8, 2, 0}}},
        {20, true, 0, 30, 48 + 16 * 3 + 15, {{false, 8, 15, 3}, {true, 8, 15, 3}}},
        {20, true, 8, 245, 235, {{false, 223, 11, 19}, {true, 223, 11, 19}}},
        {7, false, 2, 100, 48 + 38 * 2 + 1, {{false, 78, 1, 4}, {true, 78, 1, 4}}},
        {3, false, 0, 100, 48 + 38 * 3 + 1, {}},  // below the last entry
        {20, true, 0, 21, 50, {}},                // left of the menu
        {20, true, 0, 246, 50, {}},               // right of it (the scroll bar)
        {20, true, 0, 30, 47, {}},                // above it
        {20, true, 0, 30, 236, {}},               // below it
    };
    for (const Case& c : cases) {
        TMenuFixture f;
        f.Fill(c.Count, c.Small);
        f.Window->ScrollBar->SetPosition(c.Position);
        // The frame coordinates are doubles, so they are truncated to whole pixels before the
        // offsets are added.
        const int x = static_cast<int>(f.FrameX()) + c.Dx, y = static_cast<int>(f.FrameY()) + c.Dy;
        Mouse(Input::kMouseMove, x, y);
        Mouse(Input::kMouseDown, x, y);
        // The move and the press only reach the entries once the queued mouse events are flushed.
        FlushMouse();
        EXPECT_EQ(f.Calls, c.Calls) << c.Count << " at (" << c.Dx << ", " << c.Dy << ")";
        delete f.Window;
    }
}

TEST_F(NPCWindowTest, ASubMenuOpensFromItsEntryAndBackRebuildsTheMainMenu) {
    TMenuFixture f;
    int backs = 0;
    // The main menu's one entry opens a sub-menu of three from inside its own callback, which
    // deletes the entry while it runs.
    auto mainMenu = [&](Tarn_NPC_InteractionWindow* w) {
        auto* points = new LinkedList<Tarn_Interaction_MenuPoint>(true);
        points->Append(
            new Tarn_SymbolMenuPoint(nullptr, "Buy item(s)", "3 items in store", 9,
                                     [&](bool pressed, int, int, Tarn_NPC_InteractionWindow* owner, int32_t) {
                                         if (!pressed) return;
                                         // The callback runs inside the entry that Fill is about
                                         // to replace. The test checks that the window survives
                                         // refilling its menu from within that callback.
                                         f.Window = owner;
                                         f.Fill(3, true);
                                         // With two buttons, the single Cancel gives way to Back
                                         // and a left-hand Cancel, as the assertions below expect.
                                         owner->ShowTwoButtons();
                                     }));
        w->SetMenu(points, false);
    };
    // Back hands control to OnBack, which rebuilds the one-entry symbol menu. This brings back the
    // single Cancel button and hides the other two.
    f.Window->OnBack = [&](Tarn_NPC_InteractionWindow* w) {
        ++backs;
        mainMenu(w);
    };
    // Only the symbol menu's single Cancel is visible at the start.
    mainMenu(f.Window);
    EXPECT_TRUE(f.Window->CancelButton->Visible);
    EXPECT_FALSE(f.Window->BackButton->Visible);

    const int x = static_cast<int>(f.FrameX()) + 40, y = static_cast<int>(f.FrameY()) + 50;
    Click(x, y);
    FlushMouse();
    ASSERT_EQ(f.Window->Points->Count(), 3);
    EXPECT_TRUE(f.Window->SmallRows);
    EXPECT_TRUE(f.Window->BackButton->Visible);
    EXPECT_TRUE(f.Window->LeftCancelButton->Visible);
    EXPECT_FALSE(f.Window->CancelButton->Visible);

    Click(static_cast<int>(f.Window->BackButton->X()) + 5, static_cast<int>(f.Window->BackButton->Y()) + 5);
    FlushMouse();
    EXPECT_EQ(backs, 1);
    ASSERT_EQ(f.Window->Points->Count(), 1);
    EXPECT_FALSE(f.Window->SmallRows);
    EXPECT_TRUE(f.Window->CancelButton->Visible);
    EXPECT_FALSE(f.Window->BackButton->Visible);
    EXPECT_FALSE(f.Window->LeftCancelButton->Visible);
    delete f.Window;
}

// The window is closed three ways: a dispatched message of type 1, the single Cancel, and the left
// Cancel after ShowTwoButtons. Each time, the window must be killed, the NPC_InteractionWindow
// global cleared and the focus handed back. Only the focused control may be left in ControlList,
// so the entries go with their window.
TEST_F(NPCWindowTest, ClosesOnCancelOrALostConnectionAndGivesFocusBack) {
    Tarn_Control focused;
    for (int way = 0; way < 3; ++way) {
        focused.SetFocus();
        TMenuFixture f;
        f.Fill(20, true);
        // Creating the window makes it the global NPC_InteractionWindow.
        EXPECT_EQ(NPC_InteractionWindow, f.Window);
        EXPECT_EQ(f.Window->Frame->Layer, Tarn_NPC_InteractionWindow::kLayer);
        // The kill check outlives the window, so it can be read after the close and then released.
        Tarn_KillCheck* check = f.Window->Reference();
        if (way == 0) {
            LinkedList<ServerMessage> messages(true);
            messages.Append(new ServerMessage(1, new TBitStream()));
            DispatchMessages(messages);
        } else {
            // Only the two-button layout shows the left Cancel.
            if (way == 2) f.Window->ShowTwoButtons();
            Tarn_Button* cancel = way == 1 ? f.Window->CancelButton : f.Window->LeftCancelButton;
            Click(static_cast<int>(cancel->X()) + 5, static_cast<int>(cancel->Y()) + 5);
            FlushMouse();
        }
        EXPECT_TRUE(check->Killed) << way;
        ReleaseKillCheck(check);
        EXPECT_EQ(NPC_InteractionWindow, nullptr);
        EXPECT_EQ(FocusedControl, &focused);
        EXPECT_EQ(ControlList.Count(), 1) << "the entries go with the window";
    }
    focused.KillFocus();
}
