/*
 * These tests cover Tarn_ScrollBar and the list box built on it. A bar's positions 0..Max map
 * linearly onto the thumb's travel: for a vertical bar, the length minus 18 at the start and 15 at
 * the end, so 153 pixels for 186. Each update reads the position back from the thumb, so
 * SetPosition, the arrows and dragging all have to leave the thumb where that read-back gives the
 * intended position. The list-box part builds Tarn_ListBox through HandleListBoxContents from
 * ListBoxContents messages. It covers 12 visible rows with paging, truncated cells, bad input,
 * closing, the message's bit layout, and dispatch that only works on the game screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/MessageRegistry.h"
#include "client/ui/Interface.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ListBox.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "protocol/interface_messages.h"
#include "support/UiFixture.h"

using namespace uitest;
using Protocol::Server::ListBoxContents;

namespace {

using ScrollBarTest = UiTest;

/// A vertical bar at (100, 50) whose positions OnChange records.
struct Bar {
    // A vertical bar at (100, 50), 186 pixels long by default, ranging from 0 to max, whose
    // OnChange callback records each reported position.
    explicit Bar(int max, int length = 186)
        : Control(100, 50, length, true, 0, max, false,
                  [this](Tarn_ScrollBar* b) { Reported.push_back(b->Position); }) {}
    Tarn_ScrollBar Control;
    std::vector<int> Reported;
};

}  // namespace

// The constructor leaves Position at Max. Only the first update reads the thumb at the track start
// (50 + 18), sets 0 and reports it.
TEST_F(ScrollBarTest, FirstUpdateReportsPositionZero) {
    Bar bar(10);
    EXPECT_EQ(bar.Control.Position, 10);
    Passes(1);
    EXPECT_EQ(bar.Control.Position, 0);
    EXPECT_EQ(bar.Reported, std::vector<int>{0});
    EXPECT_DOUBLE_EQ(bar.Control.Thumb->Y(), 68);  // y + 18
    EXPECT_EQ(bar.Control.Thumb->Travel(), 186 - 18 - 15);
}

TEST_F(ScrollBarTest, SetPositionClampsAndPlacesTheThumb) {
    struct Case {
        int Max;
        int Value;
        int Position;
        double ThumbY;
    };
    // Trace for max 10, value 5: 68 + 5 / 10 * 153 = 144.5. Values outside 0..Max are clamped
    // first, and a Max of 0 keeps the thumb at the start.
    const Case cases[] = {
        // max  value  position  thumb y (travel 153 from 68)
        {10, 5, 5, 68 + 76.5}, {10, -3, 0, 68}, {10, 99, 10, 68 + 153}, {0, 5, 0, 68}, {488, 1, 1, 68 + 153.0 / 488},
    };
    for (const Case& c : cases) {
        Bar bar(c.Max);
        bar.Control.SetPosition(c.Value);
        EXPECT_EQ(bar.Control.Position, c.Position) << c.Max << " " << c.Value;
        EXPECT_DOUBLE_EQ(bar.Control.Thumb->Y(), c.ThumbY) << c.Max << " " << c.Value;
        // The next update reads the same position back from the thumb.
        Passes(1);
        EXPECT_EQ(bar.Control.Position, c.Position) << c.Max << " " << c.Value;
    }
}

// With 488 positions on 153 pixels, one step moves the thumb by about 0.31 pixels. Each arrow step
// must still gain exactly one position and keep it through the next update's read-back.
TEST_F(ScrollBarTest, ArrowsStepOnePositionEvenWhenAStepIsLessThanAPixel) {
    // A 500-line list showing 12: 488 positions on 153 pixels of track.
    Bar bar(488);
    Passes(1);
    for (int i = 1; i <= 20; ++i) {
        bar.Control.StepMore();
        Passes(1);
        ASSERT_EQ(bar.Control.Position, i);
    }
    bar.Control.SetPosition(488);
    // Stepping at Max leaves the position at Max.
    bar.Control.StepMore();
    EXPECT_EQ(bar.Control.Position, 488);
    bar.Control.StepLess();
    Passes(1);
    EXPECT_EQ(bar.Control.Position, 487);
    EXPECT_EQ(bar.Reported.back(), 487);
}

// With no range, the arrows move nothing and report nothing.
TEST_F(ScrollBarTest, ArrowClicksDoNothingWithoutARange) {
    Bar bar(0);
    Passes(1);
    const double y = bar.Control.Thumb->Y();
    bar.Control.StepMore();
    bar.Control.StepLess();
    EXPECT_EQ(bar.Control.Position, 0);
    EXPECT_DOUBLE_EQ(bar.Control.Thumb->Y(), y);
    EXPECT_TRUE(bar.Reported.empty());
}

TEST_F(ScrollBarTest, DraggingTheThumbSetsThePosition) {
    struct Case {
        int DragBy;  // pixels from the track start
        int Position;
    };
    // The position is drag / 153 * 10, rounded half up. 77 gives 5.03 and 76 gives 4.97, both 5; 7
    // gives 0.46, so 0; 8 gives 0.52, so 1. The drag starts at y 70, two pixels into the thumb at
    // 68, so the thumb moves by exactly DragBy.
    const Case cases[] = {
        // drag      position of 0..10 on 153 pixels
        {153, 10}, {500, 10},  // limited to the track
        {77, 5},               // 5.03
        {76, 5},               // 4.97: a half or more counts up
        {7, 0},                // 0.46
        {8, 1},                // 0.52
    };
    for (const Case& c : cases) {
        Bar bar(10);
        Passes(1);
        Mouse(Input::kMouseDown, 105, 70);
        Mouse(Input::kMouseMove, 105, 70 + c.DragBy);
        Mouse(Input::kMouseUp, 105, 70 + c.DragBy);
        FlushMouse();
        Passes(1);
        EXPECT_EQ(bar.Control.Position, c.Position) << c.DragBy;
    }
}

// The press at y 240 hits the more arrow, which starts at the bar's end (236). It steps once at
// once, then again each time 150 ms of held time have passed. Two more steps reach Max 3, where
// the position stops.
TEST_F(ScrollBarTest, HoldingAnArrowRepeatsEvery150Milliseconds) {
    Bar bar(3);
    Passes(1);
    const uint32_t start = Host.GetTickCount();
    // The press clicks the more arrow at (100, 50 + 186).
    Mouse(Input::kMouseDown, 105, 240);
    FlushMouse();
    EXPECT_EQ(bar.Control.Position, 1);
    Host.SetTick(start + 149);
    Passes(1);
    EXPECT_EQ(bar.Control.Position, 1);
    Host.SetTick(start + 150);
    Passes(1);
    EXPECT_EQ(bar.Control.Position, 2);
    Host.SetTick(start + 400);
    Passes(1);
    Host.SetTick(start + 600);
    Passes(1);
    EXPECT_EQ(bar.Control.Position, 3);  // stops at Max
    // A hidden bar does not scroll under a held button.
    bar.Control.Hide();
    bar.Control.SetPosition(0);
    Host.SetTick(start + 1000);
    Passes(1);
    EXPECT_EQ(bar.Control.Position, 0);
    // Releases the button so the held arrow does not carry into later tests.
    Mouse(Input::kMouseUp, 105, 240);
    FlushMouse();
}

// A horizontal bar at (50, 100), 200 long, with a track. The track is 216 by 19 and starts at y
// 98. The thumb starts at x + 18 = 68 and the more button at x + length = 250. At Max the thumb is
// at 68 + 200 - 18 - 16, so horizontal travel is 166.
TEST_F(ScrollBarTest, HorizontalBarWithTrack) {
    Tarn_ScrollBar bar(50, 100, 200, false, 0, 4, true, nullptr);
    ASSERT_NE(bar.Track, nullptr);
    EXPECT_EQ(bar.Track->Width(), 216);
    EXPECT_EQ(bar.Track->Height(), 19);
    EXPECT_DOUBLE_EQ(bar.Track->Y(), 98);
    EXPECT_DOUBLE_EQ(bar.Thumb->X(), 68);
    EXPECT_DOUBLE_EQ(bar.MoreButton->X(), 250);
    bar.SetPosition(4);
    EXPECT_DOUBLE_EQ(bar.Thumb->X(), 68 + 200 - 18 - 16);
    DrawAll();
    EXPECT_EQ(ScreenPixel(50, 98), ui::kTrackBorderColour);
    EXPECT_EQ(ScreenPixel(150, 105), 0xAAAAAAu);  // the track piece
}

// ---- List box -------------------------------------------------------------------------------------

namespace {

// Builds a title entry in column 0 and one column-1 entry per row. Column 2 gets an entry only for
// the first secondColumnRows rows, or for every row when that argument is negative.
ListBoxContents Contents(int rows, int secondColumnRows = -1) {
    ListBoxContents m;
    // Columns are given as x and maximum width. Column 2's 60-pixel limit is what shortens its
    // long texts.
    m.Columns = {{0, 0}, {22, 0}, {120, 60}};
    ListBoxContents::Entry title;
    title.Column = 0;
    title.Text = "Ranking";
    title.Font = 2;
    title.DX = -5;
    title.DY = 3;
    title.Colour = 255;
    m.Entries.push_back(title);
    for (int r = 0; r < rows; ++r) {
        ListBoxContents::Entry e;
        e.Column = 1;
        e.Text = "row " + std::to_string(r);
        m.Entries.push_back(e);
        if (secondColumnRows < 0 || r < secondColumnRows) {
            e.Column = 2;
            e.Text = "a rather long text " + std::to_string(r);
            e.Transparency = 9;
            m.Entries.push_back(e);
        }
    }
    return m;
}

}  // namespace

// 30 rows with 12 visible give Max 30 - 12 = 18. Cells are indexed by column, then visible row, so
// at position 18 the first visible row holds row 18 and the twelfth holds row 29.
TEST_F(ScrollBarTest, ListBoxWithThirtyRowsScrollsEighteenPositions) {
    Tarn_ListBox* box = HandleListBoxContents(Contents(30));
    EXPECT_EQ(box->RowCount, 30);
    EXPECT_EQ(box->ScrollBar->Max, 18);
    EXPECT_EQ(box->TitleLabel->Text, "Ranking");
    EXPECT_DOUBLE_EQ(box->TitleLabel->X(), box->Frame->X() + 16);
    EXPECT_EQ(box->TitleLabel->Font, 2);
    EXPECT_EQ(box->Cells[1][0]->Text, "row 0");
    box->ScrollBar->SetPosition(18);
    EXPECT_EQ(box->Cells[1][0]->Text, "row 18");
    EXPECT_EQ(box->Cells[1][11]->Text, "row 29");
    // Shortened to 60 pixels (12 characters of 5): 9 characters and the dots.
    EXPECT_EQ(box->Cells[2][0]->Text, "a rather ...");
    EXPECT_EQ(box->Cells[2][0]->Transparency, 9);
    // The list box opens on layer 10 without becoming modal.
    EXPECT_EQ(box->Frame->Layer, 10);
    EXPECT_EQ(ModalControl, nullptr);
    delete box;
}

// 5 rows fit in 12, so there is nothing to scroll. Visible rows past the last entry show empty
// text.
TEST_F(ScrollBarTest, ListBoxShortColumnsShowEmptyCells) {
    Tarn_ListBox* box = HandleListBoxContents(Contents(5, 2));
    EXPECT_EQ(box->ScrollBar->Max, 0);
    EXPECT_EQ(box->Cells[1][4]->Text, "row 4");
    EXPECT_EQ(box->Cells[1][5]->Text, "");
    EXPECT_EQ(box->Cells[2][1]->Text.substr(0, 1), "a");
    EXPECT_EQ(box->Cells[2][2]->Text, "");  // this column has two entries only
    delete box;
}

TEST_F(ScrollBarTest, ListBoxIgnoresBadColumnsAndFonts) {
    ListBoxContents m = Contents(2);
    ListBoxContents::Entry stray;
    stray.Column = 9;  // no such column
    stray.Text = "stray";
    m.Entries.push_back(stray);
    m.Entries[1].Font = 31;  // the client has 14 fonts
    Tarn_ListBox* box = HandleListBoxContents(m);
    EXPECT_EQ(box->RowCount, 2);
    // A font number past the client's fonts falls back to font 0, and the stray column-9 entry
    // adds no row.
    EXPECT_EQ(box->Cells[1][0]->Font, 0);
    delete box;

    // No columns at all: nothing to show, nothing indexed.
    ListBoxContents empty;
    empty.Entries = m.Entries;
    box = HandleListBoxContents(empty);
    EXPECT_EQ(box->TitleLabel->Text, "");
    delete box;
}

// A dispatched message of type 1 kills the box, and the close button removes it. Both give the
// focus back, and afterwards only the focused control is left in ControlList.
TEST_F(ScrollBarTest, ListBoxClosesOnItsButtonOrALostConnectionAndGivesFocusBack) {
    Tarn_Control focused;
    focused.SetFocus();
    Tarn_ListBox* box = HandleListBoxContents(Contents(3));
    Tarn_KillCheck* check = box->Reference();
    LinkedList<ServerMessage> messages(true);
    messages.Append(new ServerMessage(1, new TBitStream()));
    DispatchMessages(messages);
    EXPECT_TRUE(check->Killed);
    ReleaseKillCheck(check);
    EXPECT_EQ(FocusedControl, &focused);

    box = HandleListBoxContents(Contents(3));
    Click(static_cast<int>(box->CloseButton->X()) + 5, static_cast<int>(box->CloseButton->Y()) + 5);
    FlushMouse();
    EXPECT_EQ(ControlList.Count(), 1);
    focused.KillFocus();
}

// The message must read back equal to what was written. Dispatched before any game screen exists,
// it creates nothing; once GameScreenRoot is set, it opens a box. The loop deletes every control
// after the root so that no window outlives the test.
TEST_F(ScrollBarTest, ListBoxMessageRoundTripAndOnlyOnTheGameScreen) {
    ListBoxContents m = Contents(2);
    auto message = MessageOf(m);
    ListBoxContents read;
    read.Read(*message->Body);
    EXPECT_EQ(read, m);

    // Not on the game screen: dropped.
    RegisterInterface();
    DispatchServerMessage(*message);
    EXPECT_EQ(ControlList.Count(), 0);
    Tarn_BlankLabel root;
    GameScreenRoot = &root;
    EXPECT_TRUE(DispatchServerMessage(*message));
    EXPECT_GT(ControlList.Count(), 1);
    while (ControlList.Count() > 1) {
        // The list box object is the first control created after the root.
        delete ControlList.Items(1);
    }
    GameScreenRoot = nullptr;
}

// Layout traced here: a 4-bit column count; per column a 10-bit x and a 10-bit width; a 16-bit
// entry count. Per entry: a 4-bit column, a 7-bit text length with 8 bits per character, and an
// 8-bit transparency. Then four optional fields, each behind a 1-bit flag: a 5-bit font, an 8-bit
// dx stored 128 above its value (130 reads as 2), dy, and a colour of three bytes.
TEST(ListBoxMessage, ReadsTheFieldsInOrder) {
    // 1 column (x 5, width 7), 1 entry: column 0, "A", transparency 3, font 4, dx +2, no dy,
    // colour (1, 2, 3).
    TBitStream s;
    s.WriteBits(1, 4);
    s.WriteBits(5, 10);
    s.WriteBits(7, 10);
    s.WriteBits(1, 16);
    s.WriteBits(0, 4);
    s.WriteBits(1, 7);
    s.WriteBits('A', 8);
    s.WriteBits(3, 8);
    s.WriteBits(1, 1), s.WriteBits(4, 5);
    s.WriteBits(1, 1), s.WriteBits(130, 8);
    s.WriteBits(0, 1);
    s.WriteBits(1, 1), s.WriteBits(1, 8), s.WriteBits(2, 8), s.WriteBits(3, 8);
    s.PadToByte();
    s.Seek(0);
    ListBoxContents m;
    m.Read(s);
    ASSERT_EQ(m.Columns.size(), 1u);
    EXPECT_EQ(m.Columns[0].X, 5);
    EXPECT_EQ(m.Columns[0].MaxWidth, 7);
    ASSERT_EQ(m.Entries.size(), 1u);
    const auto& e = m.Entries[0];
    EXPECT_EQ(e.Text, "A");
    EXPECT_EQ(e.Transparency, 3);
    EXPECT_EQ(e.Font, 4);
    EXPECT_EQ(e.DX, 2);
    EXPECT_EQ(e.DY, 0);
    // The colour's bytes pack low-first: the first byte read becomes bits 0 to 7.
    EXPECT_EQ(e.Colour, 1u | 2u << 8 | 3u << 16);
}
