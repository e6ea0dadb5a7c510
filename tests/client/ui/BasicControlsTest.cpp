/*
 * Drives the individual controls with simulated input and checks their state or the pixels they
 * draw. The controls covered are buttons, edit boxes and their character filter, memos, draggable
 * windows, the password pad, text labels, the information bar and borders. The UiTest fixture
 * queues mouse events that FlushMouse delivers, feeds keys through Type, Press and Key, advances
 * loop passes with Passes, and draws every control into Screen with DrawAll. Focus and
 * Input::KeyState are shared globals: tests that take focus drop it again, and keys held by hand
 * are released. Widths assume 5 pixels a character, as the tests' own sums show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/runtime/Events.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "platform/platform.h"
#include "support/UiFixture.h"

using namespace uitest;
using Platform::VK_BACK;
using Platform::VK_RETURN;
using Platform::VK_TAB;

namespace {

using ControlsTest = UiTest;

// Builds a w by h picture filled with one colour through MakePicture's painting callback.
TSpriteBitmap* Solid(int w, int h, uint32_t colour) {
    return ui::MakePicture(w, h, [colour](ui::TPictureCanvas& c) { c.Fill(colour); });
}

}  // namespace

// ---- Button --------------------------------------------------------------------------------------

TEST_F(ControlsTest, ButtonHoverFollowsTheMouseUnlessLatched) {
    TSpriteBitmap* hover = Solid(20, 10, kColourRed);
    TSpriteBitmap* normal = Solid(20, 10, kColourWhite);
    Tarn_Button button(hover, normal, 100, 100, nullptr);
    button.AdoptBitmap(hover);
    button.AdoptBitmap(normal);
    Mouse(Input::kMouseMove, 105, 105);
    FlushMouse();
    EXPECT_TRUE(button.ShowsHover());
    // The hover picture is 20 wide at x 100, so the box covers 100 to 119.
    Mouse(Input::kMouseMove, 120, 105);  // the right edge is outside
    FlushMouse();
    EXPECT_FALSE(button.ShowsHover());
    // With Tag4 set, the hover state stays after the mouse leaves: the pointer moves in and then
    // far out, and hover still shows after the flush.
    button.Tag4 = 1;
    Mouse(Input::kMouseMove, 105, 105);
    Mouse(Input::kMouseMove, 300, 300);
    FlushMouse();
    EXPECT_TRUE(button.ShowsHover());
    // Hidden and shown again, it is back to normal.
    button.Hide();
    // The button is drawn while hidden, so Show starts from the normal look.
    DrawAll();
    button.Show();
    EXPECT_FALSE(button.ShowsHover());
}

TEST_F(ControlsTest, ButtonClickRecordsThePlaceAndIsConsumedOnlyWithACallback) {
    std::vector<std::string> log;
    // Three 50 by 50 buttons overlap at the origin. The one without a callback records the click
    // place but lets the click pass on. The next button's callback consumes the click, so the
    // third is never reached.
    Tarn_Button silent(nullptr, nullptr, 0, 0, nullptr);
    silent.Sprite->Width = silent.Sprite->Height = 50;
    Tarn_Button clicked(nullptr, nullptr, 0, 0,
                        [&](Tarn_Button* b) { log.push_back("click " + std::to_string(b->ClickX)); });
    clicked.Sprite->Width = clicked.Sprite->Height = 50;
    Tarn_Button never(nullptr, nullptr, 0, 0, [&](Tarn_Button*) { log.push_back("never"); });
    never.Sprite->Width = never.Sprite->Height = 50;
    Click(7, 9, Input::kOtherButton);  // any mouse button clicks
    FlushMouse();
    EXPECT_EQ(log, std::vector<std::string>{"click 7"});
    EXPECT_EQ(silent.ClickX, 7);
    EXPECT_EQ(silent.ClickY, 9);
    // Disabling the consuming button lets the next click pass on to the third button.
    clicked.Enabled = 0;
    Click(7, 9);
    FlushMouse();
    EXPECT_EQ(log, (std::vector<std::string>{"click 7", "never"}));
}

// ---- Edit -----------------------------------------------------------------------------------------

TEST(EditFilter, CharactersByFilter) {
    // Each row gives the filter bits, whether the box is still empty, the character typed, and
    // what the filter makes of it.
    struct Case {
        uint8_t Filter;
        bool Empty;
        char In;
        char Out;  // 0: rejected
    };
    // Lower with Capitalise upper-cases only the first character of an empty box. Capitalise alone
    // accepts a capital only there. Upper rejects lowercase rather than converting it. kFilterNone
    // rejects everything even next to kFilterAll. '\xE9' passes only kFilterAll.
    const Case cases[] = {
        // filter                          empty  typed  result
        {kDefaultFilter, true, 'A', 'A'},
        {kDefaultFilter, false, 'a', 'a'},
        {kDefaultFilter, false, '@', 0},
        {kDefaultFilter, false, ' ', ' '},
        {kFilterLower, false, 'A', 'a'},
        {kFilterLower, false, '1', 0},
        {kFilterLower | kFilterCapitalise, true, 'a', 'A'},
        {kFilterLower | kFilterCapitalise, false, 'a', 'a'},
        {kFilterLower | kFilterCapitalise, true, 'A', 'A'},
        {kFilterLower | kFilterCapitalise, false, 'A', 'a'},
        {kFilterUpper, false, 'a', 0},
        {kFilterCapitalise, true, 'A', 'A'},
        {kFilterCapitalise, false, 'A', 0},
        {kFilterDigits, false, '7', '7'},
        {kFilterDigits, false, 'x', 0},
        {kFilterSymbols, false, '_', '_'},
        {kFilterSymbols, false, '@', '@'},
        {kFilterSymbols, false, '+', 0},
        {kFilterSpace, false, ' ', ' '},
        {kFilterAll, false, '~', '~'},
        {kFilterAll, false, '\xE9', '\xE9'},
        {kDefaultFilter, false, '\xE9', 0},
        {kFilterAll | kFilterNone, false, 'a', 0},
    };
    for (const Case& c : cases) {
        char ch = c.In;
        // FilterCharacter may rewrite ch in place, as when kFilterLower turns 'A' into 'a', so the
        // rewritten ch is what gets compared.
        const bool allowed = FilterCharacter(c.Filter, c.Empty, ch);
        // The filter is printed as an int so that a failing case shows a number rather than a raw
        // byte.
        EXPECT_EQ(allowed ? ch : 0, c.Out) << "filter " << int(c.Filter) << " char " << c.In;
    }
}

TEST_F(ControlsTest, EditTypesThroughItsFilterOnlyWhenFocused) {
    Tarn_Edit edit(0, 0, 200, 20);
    // Typing before the edit has focus changes nothing.
    Type("ab");
    EXPECT_EQ(edit.Text, "");
    edit.Filter = kFilterLower | kFilterCapitalise;
    edit.SetFocus();
    // "tOM" becomes "Tom": the first character is capitalised in the empty box and the rest are
    // lowered.
    Type("tOM");
    EXPECT_EQ(edit.Text, "Tom");
    // Keypad digits never type; the main keyboard's digits do.
    edit.Filter = kDefaultFilter;
    Press(Platform::VK_NUMPAD0 + 5);
    Press(Platform::VK_DECIMAL);
    Press('5');
    EXPECT_EQ(edit.Text, "Tom5");
    // Ctrl+letter types the plain letter.
    Input::KeyState[Platform::VK_CONTROL] = 1;
    Press('X');
    Input::KeyState[Platform::VK_CONTROL] = 0;
    EXPECT_EQ(edit.Text, "Tom5x");
    // A read-only edit ignores typing even while it keeps focus.
    edit.ReadOnly = true;
    Press('Y');
    EXPECT_EQ(edit.Text, "Tom5x");
    edit.KillFocus();
}

TEST_F(ControlsTest, EditBackspaceEnterAndChangeCallbacks) {
    Tarn_Edit edit(0, 0, 200, 20);
    int changes = 0, enters = 0;
    edit.OnChange = [&](Tarn_Edit*) { ++changes; };
    edit.OnEnter = [&](Tarn_Edit*) { ++enters; };
    edit.SetFocus();
    Type("abc");
    Press(VK_BACK);
    Key(VK_BACK, Input::kKeyHeld);  // auto-repeat deletes too
    Press(VK_RETURN);
    EXPECT_EQ(edit.Text, "a");
    // Five changes: three typed letters plus two deletions, one from the press and one from the
    // held repeat; Enter counts only as an enter.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(enters, 1);
    Press(VK_BACK);
    // The first press removes the last 'a' and counts as the sixth change; the second finds the
    // text empty and is not counted.
    Press(VK_BACK);  // nothing left: no change
    EXPECT_EQ(changes, 6);
    edit.KillFocus();
}

TEST_F(ControlsTest, EditStopsAtItsMaximumLengthAndAtItsWidth) {
    Tarn_Edit edit(0, 0, 400, 20);
    edit.MaxLength = 3;
    int changes = 0;
    edit.OnChange = [&](Tarn_Edit*) { ++changes; };
    edit.SetFocus();
    // The 'd' beyond MaxLength 3 is dropped and raises no change, so the count stays at 3.
    Type("abcd");
    EXPECT_EQ(edit.Text, "abc");
    EXPECT_EQ(changes, 3);
    // Backspace and Enter still work at the maximum.
    Press(VK_BACK);
    EXPECT_EQ(edit.Text, "ab");
    edit.KillFocus();

    // Width 100: 18 characters are 90 pixels; the 19th would make 95, which with the margin of 5
    // reaches the box.
    Tarn_Edit narrow(0, 0, 100, 20);
    narrow.MaxLength = 50;
    narrow.SetFocus();
    Type(std::string(19, 'a'));
    EXPECT_EQ(narrow.Text.size(), 18u);
    // With Scrolling on, the width no longer limits the text, so the five b's are added: 18 + 5 =
    // 23 characters.
    narrow.Scrolling = true;
    Type("bbbbb");
    EXPECT_EQ(narrow.Text.size(), 23u);
    // Only the end that fits is shown.
    EXPECT_EQ(narrow.ShownText(), std::string(13, 'a') + "bbbbb");
    // Password mode masks the same 18 characters that fit, not the whole 23-character text.
    narrow.PasswordMode = true;
    EXPECT_EQ(narrow.ShownText(), std::string(18, '*'));
    narrow.KillFocus();
}

TEST_F(ControlsTest, TabMovesFocusExactlyOneEditPerPress) {
    Tarn_Window window(nullptr, 0, 0);
    Tarn_Edit a(0, 0, 100, 20), b(0, 30, 100, 20), c(0, 60, 100, 20);
    // All three edits are children of one window. Each Tab press moves focus to the next edit, and
    // after the last it wraps back to the first.
    for (Tarn_Edit* e : {&a, &b, &c}) e->SetParent(&window);
    a.SetFocus();
    Press(VK_TAB);
    EXPECT_EQ(FocusedControl, &b);
    Press(VK_TAB);
    EXPECT_EQ(FocusedControl, &c);
    Press(VK_TAB);
    EXPECT_EQ(FocusedControl, &a);
    FocusedControl->KillFocus();
}

TEST_F(ControlsTest, EditTakesFocusOnAPressWithoutConsumingIt) {
    Tarn_Edit edit(10, 10, 100, 20);
    int behind = 0;
    // The edit and the button overlap at (10, 10). The edit takes focus on the press but does not
    // consume it, so the button's callback still runs.
    Tarn_Button button(nullptr, nullptr, 10, 10, [&](Tarn_Button*) { ++behind; });
    button.Sprite->Width = button.Sprite->Height = 50;
    Click(20, 20);
    FlushMouse();
    EXPECT_TRUE(edit.IsFocused());
    EXPECT_EQ(behind, 1);
    edit.KillFocus();
    // A read-only edit does not take focus from a click.
    edit.ReadOnly = true;
    Click(20, 20);
    FlushMouse();
    EXPECT_FALSE(edit.IsFocused());
}

TEST_F(ControlsTest, EditDrawsItsBoxTextAndCaret) {
    // The edit is 60 by 20 at (10, 10). Its ring shows one pixel in at (11, 11), its corner stays
    // transparent, and its middle is fill.
    Tarn_Edit edit(10, 10, 60, 20);
    edit.SetFocus();
    Type("ab");
    DrawAll();
    EXPECT_EQ(ScreenPixel(11, 11), ui::kEditRingColour);
    EXPECT_EQ(ScreenPixel(10, 10), 0u);  // transparent corner
    EXPECT_EQ(ScreenPixel(30, 20), ui::kEditFillColour);
    EXPECT_EQ(ScreenPixel(16, 13), 0u);  // ink of the first glyph at (+6, +3)
    // Caret right after the text: x + 7 + 10, rows +4 .. +15.
    EXPECT_EQ(ScreenPixel(27, 14), ui::kEditRingColour);
    EXPECT_EQ(ScreenPixel(27, 25), ui::kEditRingColour);
    EXPECT_EQ(ScreenPixel(27, 26), ui::kEditFillColour);
    // The caret blinks every 30 passes while focused.
    Passes(30);
    EXPECT_FALSE(edit.CaretOn);
    edit.KillFocus();
}

TEST_F(ControlsTest, DeletingAFocusedEditBlursItWhileItIsStillAnEdit) {
    std::string seen;
    auto* edit = new Tarn_Edit(0, 0, 100, 20);
    // Deleting a focused edit runs OnBlur while the object is still a Tarn_Edit, so the callback
    // can read Text through the cast. Afterwards focus is left empty.
    edit->Text = "a text long enough to live outside the edit object";
    edit->OnBlur = [&](Tarn_Control* c) { seen = static_cast<Tarn_Edit*>(c)->Text; };
    edit->SetFocus();
    delete edit;
    EXPECT_EQ(seen, "a text long enough to live outside the edit object");
    EXPECT_EQ(FocusedControl, nullptr);
}

// ---- Memo -----------------------------------------------------------------------------------------

TEST_F(ControlsTest, MemoScrollsToKeepTheNewLineShown) {
    // A 60-pixel-high memo shows four lines.
    Tarn_Memo memo(0, 0, 200, 60);
    ASSERT_EQ(memo.VisibleLines, 4);
    memo.SetFocus();
    Type("a");
    for (char c : std::string("bcd")) {
        Press(VK_RETURN);
        Type(std::string(1, c));
    }
    EXPECT_EQ(memo.TopLine, 0);
    // A fifth line moves TopLine from 0 to 1 so that the new line is shown.
    Press(VK_RETURN);
    EXPECT_EQ(memo.LineCount(), 5);
    EXPECT_EQ(memo.TopLine, 1);
    // Four letters plus four line breaks.
    EXPECT_EQ(memo.TextLength(), 4 + 4);
    // Deleting the empty last line scrolls back.
    Press(VK_BACK);
    EXPECT_EQ(memo.LineCount(), 4);
    EXPECT_EQ(memo.TopLine, 0);
    memo.KillFocus();
}

TEST_F(ControlsTest, MemoTakesNoControlCharactersAndNoKeypadKeys) {
    Tarn_Memo memo(0, 0, 200, 60);
    memo.SetFocus();
    Type("x");
    // Tab, Escape, keypad 1, keypad point and F1 add nothing. Ctrl+C then types a plain 'c', just
    // as Ctrl+letter does in an edit.
    for (uint16_t key : {uint16_t(VK_TAB), uint16_t(Platform::VK_ESCAPE), uint16_t(Platform::VK_NUMPAD0 + 1),
                         uint16_t(Platform::VK_DECIMAL), uint16_t(Platform::VK_F1)})
        Key(key, Input::kKeyPressed);
    Input::KeyState[Platform::VK_CONTROL] = 1;
    Press('C');
    Input::KeyState[Platform::VK_CONTROL] = 0;
    EXPECT_EQ(memo.Line(0), "xc");
    EXPECT_EQ(memo.LineCount(), 1);
    memo.KillFocus();
}

TEST_F(ControlsTest, MemoLineTakesNoMoreOnceItFillsTheWidthAndTopLineStaysAtZero) {
    // At 5 pixels a character, "abcd" reaches 20 pixels, the memo's width, so 'e', 'f' and 'g' are
    // refused and no second line starts.
    Tarn_Memo memo(0, 0, 20, 60);
    memo.SetFocus();
    Type("abcdefg");
    // A line at 20 pixels or more takes no more characters: the fourth made it 20.
    EXPECT_EQ(memo.Line(0), "abcd");
    EXPECT_EQ(memo.TopLine, 0);
    memo.KillFocus();
    // A new memo holds no text.
    EXPECT_EQ(Tarn_Memo(0, 0, 10, 10).TextLength(), 0);
}

// ---- Window ---------------------------------------------------------------------------------------

TEST_F(ControlsTest, WindowDragsWithinItsArea) {
    // The window is 100 by 50 at (100, 100) with a 10 by 10 child at (110, 110). The press at
    // (150, 120) misses the child, so the window is dragged.
    TSpriteBitmap* picture = Solid(100, 50, kColourWhite);
    Tarn_Window window(picture, 100, 100);
    window.AdoptBitmap(picture);
    window.Draggable = true;
    window.Confined = true;
    Tarn_Button child(nullptr, nullptr, 110, 110, nullptr);
    child.Sprite->Width = child.Sprite->Height = 10;
    child.SetParent(&window);
    Mouse(Input::kMouseDown, 150, 120);
    Mouse(Input::kMouseMove, 150, 400);
    FlushMouse();
    // Confined, the drag toward y 400 stops with the bottom at 309, so Y is 259, and the child
    // keeps its 10-pixel offset at 269.
    EXPECT_DOUBLE_EQ(window.Y() + window.Height(), 309);
    EXPECT_DOUBLE_EQ(child.Y(), 269);
    Mouse(Input::kMouseMove, 0, 400);
    Mouse(Input::kMouseUp, 0, 400);
    // The move after the button is released does not drag, so X stays where the drag to x 0 left
    // it.
    Mouse(Input::kMouseMove, 600, 0);
    FlushMouse();
    EXPECT_DOUBLE_EQ(window.X(), 0);
    // A press on a child does not start a drag; a press on the window does, with the left button.
    window.Confined = false;
    // (15, 272) lies on the child, which spans 10 to 19 and 269 to 278, so this press starts no
    // drag.
    Mouse(Input::kMouseDown, 15, 272);
    Mouse(Input::kMouseMove, 15, 300);
    Mouse(Input::kMouseUp, 15, 300);
    // A press with the other button does not drag either, so Y is still 259.
    Mouse(Input::kMouseDown, 50, 280, Input::kOtherButton);
    Mouse(Input::kMouseMove, 50, 300);
    FlushMouse();
    EXPECT_DOUBLE_EQ(window.Y(), 259);
    // Unconfined, the left-button drag of 200 pixels still stops where the bottom meets 480.
    Mouse(Input::kMouseDown, 50, 280);
    Mouse(Input::kMouseMove, 50, 480);
    FlushMouse();
    EXPECT_DOUBLE_EQ(window.Y() + window.Height(), 480);
}

TEST_F(ControlsTest, WindowCentresOnTheScreenOrInTheView) {
    Tarn_Window window(nullptr, 0, 0);
    window.Sprite->Width = 101;
    window.Sprite->Height = 60;
    // Centred on the screen, 320 - 101 / 2 = 270 with integer halves, and 240 - 60 / 2 = 210.
    window.Center();
    EXPECT_EQ(window.X(), 270);
    EXPECT_EQ(window.Y(), 210);
    window.Confined = true;
    // Confined, the window centres in the view instead, which puts Y at 124.
    window.Center();
    EXPECT_EQ(window.Y(), 124);
}

// ---- Password pad ---------------------------------------------------------------------------------

TEST_F(ControlsTest, PasswordPadTypesTheCellUnderTheCursor) {
    std::vector<int> sounds;
    // Records every sound number the pad asks for.
    SoundRequested.Subscribe([&](int n) { sounds.push_back(n); });
    Tarn_Password_Window pad(ui::RegistryPicture(assets::kPasswordPad), 250, 180);
    pad.SetFocus();
    // Presses Left and Up six times each before counting out the column and row.
    auto moveTo = [&](int column, int row) {
        for (int i = 0; i < 6; ++i) Press(Platform::VK_LEFT), Press(Platform::VK_UP);
        for (int i = 0; i < column; ++i) Press(Platform::VK_RIGHT);
        for (int i = 0; i < row; ++i) Press(Platform::VK_DOWN);
    };
    moveTo(2, 4);
    EXPECT_EQ(pad.CursorColumn, 2);
    EXPECT_EQ(pad.CursorRow, 4);
    EXPECT_FALSE(sounds.empty());
    // The last cursor move asked for sound 20.
    EXPECT_EQ(sounds.back(), 20);
    Press(VK_RETURN);
    // Cell (2, 4) types '0'.
    EXPECT_EQ(pad.Password, "0");
    // The cursor jumped after the first character (it may land anywhere); no jump after the second.
    moveTo(0, 0);
    Press(VK_RETURN);
    EXPECT_EQ(pad.CursorColumn, 0);
    EXPECT_EQ(pad.CursorRow, 0);
    EXPECT_EQ(pad.Password, "0a");
    // Twenty more presses of Enter stop at 15 characters; Backspace then removes one.
    for (int i = 0; i < 20; ++i) Press(VK_RETURN);
    EXPECT_EQ(pad.Password.size(), 15u);
    Press(VK_BACK);
    EXPECT_EQ(pad.Password.size(), 14u);
    EXPECT_EQ(Tarn_Password_Window::CellCharacter(5, 5), '9');
    EXPECT_EQ(Tarn_Password_Window::CellCharacter(5, 0), 'f');
    pad.KillFocus();
}

TEST_F(ControlsTest, PasswordPadRepeatsAHeldArrowEvery100Milliseconds) {
    Tarn_Password_Window pad(ui::RegistryPicture(assets::kPasswordPad), 250, 180);
    pad.SetFocus();
    for (int i = 0; i < 6; ++i) Press(Platform::VK_LEFT);
    // The tick is set by hand. A held Right steps only once more than 100 ms have passed since the
    // last step: +50 does nothing, +101 steps, +150 is 49 after that step, and +202 is 101 after
    // it.
    const uint32_t start = Host.GetTickCount();
    Input::KeyState[Platform::VK_RIGHT] = 1;
    Host.SetTick(start + 50);
    Passes(1);
    EXPECT_EQ(pad.CursorColumn, 0);
    Host.SetTick(start + 101);
    Passes(1);
    EXPECT_EQ(pad.CursorColumn, 1);
    Host.SetTick(start + 150);
    Passes(1);
    EXPECT_EQ(pad.CursorColumn, 1);
    Host.SetTick(start + 202);
    Passes(1);
    EXPECT_EQ(pad.CursorColumn, 2);
    Input::KeyState[Platform::VK_RIGHT] = 0;
    pad.KillFocus();
}

// ---- Labels, information bar, border --------------------------------------------------------------

TEST(ShortenText, FitsTheWidthWithDots) {
    // Synthetic pictures give text 5 pixels a character.
    uitest::UsePictures(TPictureSet::Synthetic);
    struct Case {
        const char* Text;
        int Width;
        const char* Expected;
    };
    const Case cases[] = {
        // text       width  result (5 pixels a character)
        {"abcd", 20, "abcd"}, {"abcde", 20, "a..."}, {"abcdef", 25, "ab..."},
        {"abcdef", 14, ""},   {"abcdef", 15, "..."}, {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenText(0, c.Text, c.Width), c.Expected) << c.Text << " " << c.Width;
}

TEST_F(ControlsTest, TextLabelClickHitsItsTextAndMaxWidthShortens) {
    int clicks = 0;
    // "abcd" spans x 100 to 120. A click at 120 counts, unlike a button's right edge, while one at
    // 121 does not, so only one click is counted.
    Tarn_TextLabel label(100, 100, 0, "abcd", kColourWhite, 0, [&](Tarn_TextLabel*) { ++clicks; });
    Click(120, 110);  // the far edges count
    Click(121, 105);
    FlushMouse();
    EXPECT_EQ(clicks, 1);
    label.MaxWidth = 20;
    EXPECT_EQ(label.ShownText(), "...");  // not bold: one pixel less room
    label.Bold = true;
    // Bold gives the one pixel that lets the full 20-pixel "abcd" fit.
    EXPECT_EQ(label.ShownText(), "abcd");
}

TEST_F(ControlsTest, TextLabelUnderlineBlendsWithTheScreen) {
    Tarn_TextLabel label(10, 10, 0, "ab", kColourWhite, 0);
    label.Underline = true;
    DrawAll();
    // The underline of "ab" covers x 10 to 19 on row 18.
    EXPECT_EQ(ScreenPixel(19, 18), kColourWhite);  // y + height - 2, x .. x + width - 1
    EXPECT_EQ(ScreenPixel(20, 18), 0u);
    Screen->Clear();
    // The screen is cleared first, so the half-transparent white blends with black: 255 * 127 >> 8
    // = 126 in each channel.
    label.Transparency = 128;
    DrawAll();
    EXPECT_EQ(ScreenPixel(12, 18), (255u * 127 >> 8) * 0x010101u);
}

TEST_F(ControlsTest, OnlyTheLastInformationBarStaysAndItExpires) {
    // The second bar replaces the first, so only one bar and its label stay registered.
    LoopTick = 10;
    ShowInformation("[Warning] first", 160);
    ShowInformation("[Warning] second", 160);
    ASSERT_NE(InformationBar, nullptr);
    EXPECT_EQ(InformationBar->TextLabel->Text, "[Warning] second");
    EXPECT_EQ(ControlList.Count(), 2);  // the bar and its label
    // The bar lasts 160 passes and is gone after the 161st.
    Passes(160);
    EXPECT_NE(InformationBar, nullptr);
    Passes(1);
    EXPECT_EQ(InformationBar, nullptr);
}

TEST_F(ControlsTest, BorderEdgesAndMinimumSize) {
    // The top edge spans 110 - 10 = 100 pixels and is 5 high.
    Tarn_Border border(10, 20, 110, 100);
    EXPECT_EQ(border.TopEdge->Width(), 100);
    EXPECT_EQ(border.TopEdge->Height(), 5);
    EXPECT_EQ(border.LeftEdge->Height(), 71);
    EXPECT_EQ(border.RightEdge->X(), 106);
    EXPECT_EQ(border.BottomEdge->Y(), 96);
    DrawAll();
    // Each piece of the synthetic border picture has its own grey, so these pixels show which
    // piece was drawn where.
    EXPECT_EQ(ScreenPixel(10, 20), 0x222222u);   // top-left piece
    EXPECT_EQ(ScreenPixel(109, 20), 0x111111u);  // top-right piece
    EXPECT_EQ(ScreenPixel(50, 20), 0x555555u);   // middle
    EXPECT_EQ(ScreenPixel(10, 25), 0x888888u);   // first side rows
    EXPECT_EQ(ScreenPixel(10, 60), 0x666666u);   // side fill
    EXPECT_EQ(ScreenPixel(10, 95), 0x777777u);   // last side rows
    EXPECT_EQ(ScreenPixel(10, 99), 0x333333u);   // bottom-left piece
    // A zero-sized border is widened: its top edge is 48 wide and its bottom edge sits at y 5.
    Tarn_Border tiny(0, 0, 0, 0);
    EXPECT_EQ(tiny.TopEdge->Width(), 48);
    EXPECT_EQ(tiny.BottomEdge->Y(), 5);
}
