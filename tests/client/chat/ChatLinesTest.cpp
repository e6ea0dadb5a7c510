/*
 * Checks the chat area's lines through the ChatTest fixture: how AddChatLine builds a line's text
 * and look, which icon and colour ChatLineLook gives each kind, and how the shared scroll bar
 * follows the shown list as lines arrive or lists are switched. It also checks that system lines
 * reach the chat log file, and that the entry's first character picks the mode picture. Table
 * tests call ClearChatArea before every case, so one case's lines and hold state do not carry into
 * the next.
 */
#include "ChatFixture.h"

#include "client/runtime/ChatLog.h"
#include "client/runtime/ProgramFolder.h"
#include "client/runtime/Settings.h"
#include "support/TempFolder.h"

namespace chattest {
namespace {

// Adds count plain lines with no name, texts prefix0 to prefix(count-1), so a list reaches a known
// length; Fill(list, 27) gives 27 lines.
void Fill(Tarn_ChatList* list, int count, const std::string& prefix = "line") {
    for (int i = 0; i < count; ++i) AddChatLine(list, "", prefix + std::to_string(i), kLinePlain);
}

TEST_F(ChatTest, ALineShowsNameTwoSpacesAndTheMessageWithTheLookOfItsKind) {
    AddChatLine(ChatArea.Local, "Annabel", "hello", kLineOwn);
    AddChatLine(ChatArea.Local, "", "[Information] You dropped 3 gold", kLinePlain);
    AddChatLine(ChatArea.Local, "Bo\nb", "two\r\nlines\x7f", kLineWhisperProblem);
    // Name, two spaces, then the message; an empty name leaves the message alone, and each \n, \r
    // and \x7f becomes one space, so "two\r\nlines\x7f" reads "two  lines ".
    EXPECT_EQ(Texts(ChatArea.Local),
              (std::vector<std::string>{"Annabel  hello", "[Information] You dropped 3 gold", "Bo b  two  lines "}));
    const Tarn_ChatLine* problem = ChatArea.Local->Lines.Items(2);
    EXPECT_EQ(problem->Icon, ChatIcon(2));
    EXPECT_EQ(problem->Colour, ui::Rgb(128, 0, 0));
    EXPECT_EQ(ChatArea.Local->Lines.Items(0)->Icon, nullptr);
    AddChatLine(nullptr, "x", "nowhere", kLineOwn);  // no list: nothing happens
}

// Icon -1 is the no-icon result; 99, past every listed kind, gets icon -1 and colour 0 like kinds
// 1, 5, 7 and 17.
TEST(ChatLineLookTest, KindsChooseIconAndColour) {
    const uint32_t brown = ui::Rgb(80, 60, 0);
    // kind  icon  colour
    const struct {
        int Kind, Icon;
        uint32_t Colour;
    } kCases[] = {
        {0, 0, 0},
        {1, -1, 0},
        {2, 4, 0},
        {3, 19, brown},
        {4, 7, 0},
        {5, -1, 0},
        {6, 0, kColourWhite},
        {7, -1, 0},
        {9, 5, 0},
        {10, 16, 0},
        {11, 17, 0},
        {12, 1, 0},
        {13, 1, brown},
        {14, 2, ui::Rgb(128, 0, 0)},
        {15, 11, brown},
        {16, 6, kColourWhite},
        {17, -1, 0},
        {18, 3, 0},
        {99, -1, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ChatLineLook(c.Kind).Icon, c.Icon) << c.Kind;
        EXPECT_EQ(ChatLineLook(c.Kind).Colour, c.Colour) << c.Kind;
    }
}

// The bar's maximum is the line count minus 7: 20 lines give 13, one more gives 14. A list keeps
// at most 500 lines, so at 500 a new line drops the oldest, the count and maximum stay 500 and
// 493, and a held, scrolled-back view moves from 5 to 4.
TEST_F(ChatTest, TheShownListFollowsTheNewestLineUnlessHeldAndScrolledBack) {
    // hold  scrolled back  lines before  position after one more line
    const struct {
        bool Hold, Back;
        int Before;
        int Expected;
    } kCases[] = {
        {false, false, 20, 14},  // follows: 21 lines, max 14
        {false, true, 20, 14},   // without hold a new line brings the view back down
        {true, false, 20, 14},   // held at the newest: still follows
        {true, true, 20, 5},     // held and scrolled back: stays
        {false, false, 500, 493}, {true, false, 500, 493},
        {true, true, 500, 4},  // the oldest line went: one less keeps the same lines in view
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.Hold << c.Back << c.Before);
        ClearChatArea();
        // A nonzero Tag on the hold button is read as hold on; it is clicked only when that
        // differs from the case, so each case starts with the hold it names.
        if ((ChatArea.HoldButton->Tag != 0) != c.Hold) ClickOnHold();
        Fill(ChatArea.Local, c.Before);
        EXPECT_EQ(Bar().Max, c.Before - 7);
        if (c.Back) Bar().SetPosition(5);
        AddChatLine(ChatArea.Local, "", "new", kLinePlain);
        EXPECT_EQ(ChatArea.Local->Lines.Count(), std::min(c.Before + 1, 500));
        EXPECT_EQ(Bar().Max, std::min(c.Before + 1, 500) - 7);
        EXPECT_EQ(Bar().Position, c.Expected);
    }
}

// Local's 10 lines give a maximum of 3; a line in the hidden Global list leaves 3 and position 1,
// and Global's tab takes the unread look, white at transparency 100. Once Global is selected, its
// one line gives a maximum of 0, not a negative one.
TEST_F(ChatTest, AHiddenListMarksItsTabUnreadAndLeavesTheScrollBar) {
    Fill(ChatArea.Local, 10);
    Bar().SetPosition(1);
    AddChatLine(ChatArea.Global, "Bo", "hey", kLineGlobal);
    EXPECT_EQ(Bar().Max, 3);
    EXPECT_EQ(Bar().Position, 1);
    EXPECT_EQ(ChatArea.ChannelTabs[1]->NameLabel->Colour, kColourWhite);
    EXPECT_EQ(ChatArea.ChannelTabs[1]->NameLabel->Transparency, 100);
    // Selecting it: selected look, the range of its lines, the old list's tab idle.
    SelectList(ChatArea.Global);
    EXPECT_EQ(ChatArea.ChannelTabs[1]->NameLabel->Transparency, 0);
    EXPECT_EQ(ChatArea.ChannelTabs[0]->NameLabel->Colour, kColourBlack);
    EXPECT_EQ(Bar().Max, 0);
}

// The position keeps its share of the range: 5 of 20 is a quarter, and a quarter of Global's 40 is
// 10.
TEST_F(ChatTest, SelectingAListKeepsTheScrollFraction) {
    Fill(ChatArea.Local, 27);   // max 20
    Fill(ChatArea.Global, 47);  // max 40
    Bar().SetPosition(5);       // a quarter
    SelectList(ChatArea.Global);
    EXPECT_EQ(Bar().Max, 40);
    EXPECT_EQ(Bar().Position, 10);
    SelectList(nullptr);
    EXPECT_EQ(Bar().Max, 0);
    EXPECT_EQ(ChatArea.VisibleList(), nullptr);
}

// ProgramFolder points at a temporary folder, so OpenChatLog writes chatlog.txt there; the list
// line has no name, while the log line starts with "[SYS] " and ends in CRLF.
TEST_F(ChatTest, SystemLinesGoToSysAndToTheLog) {
    TTempFolder folder("chatlog");
    ProgramFolder = folder.Path();
    OpenChatLog();
    AddSystemLine("Bobby couldn't be found", kLineWhisperProblem);
    EXPECT_EQ(Texts(ChatArea.System), (std::vector<std::string>{"Bobby couldn't be found"}));
    EXPECT_NE(folder.Read("chatlog.txt").find("[SYS] Bobby couldn't be found\r\n"), std::string::npos);
    CloseChatLog();
}

// Only the first character counts: " !" starts with a space, so it gets 1 like any unlisted
// character.
TEST_F(ChatTest, TheModeIndicatorFollowsTheFirstCharacter) {
    // text  picture
    const std::pair<const char*, int> kCases[] = {
        {"", 0},     {"!Bob hi", 2}, {"~hi", 3},   {"%hi", 3},  {"'hi", 4}, {"$w x", 5},
        {"@all", 5}, {"&guild", 7},  {"hello", 1}, {"#loc", 1}, {" !", 1},
    };
    for (const auto& [text, picture] : kCases) {
        EXPECT_EQ(ChatModeFor(text), picture) << text;
        ChatArea.Entry->Text = text;
        // The text is set directly, so UpdateChatMode is called by hand; the indicator must then
        // show the picture at the index ChatModeFor returned.
        UpdateChatMode();
        EXPECT_EQ(ChatArea.ModeIndicator->Sprite->SBitmap, ChatArea.ModePictures[static_cast<size_t>(picture)]);
    }
}

// Keys typed into the focused entry move the indicator, and ChatEntryPrefill writes only into an
// empty entry. Return and SubmitChatText both raise ChatEntrySubmitted, which the subscriber
// records in order.
TEST_F(ChatTest, TypingUpdatesTheIndicatorAndTabPrefillsOnlyAnEmptyLine) {
    ChatArea.Entry->SetFocus();
    Type("hi");
    EXPECT_EQ(ChatArea.ModeIndicator->Sprite->SBitmap, ChatArea.ModePictures[1]);
    ChatEntryPrefill("~");
    EXPECT_EQ(ChatArea.Entry->Text, "hi");
    ChatArea.Entry->Text.clear();
    ChatEntryPrefill("~");
    EXPECT_EQ(ChatArea.Entry->Text, "~");
    EXPECT_EQ(ChatArea.ModeIndicator->Sprite->SBitmap, ChatArea.ModePictures[3]);
    std::vector<std::string> sent;
    ChatEntrySubmitted.Subscribe([&](Tarn_Edit* edit) { sent.push_back(edit->Text); });
    Press(Platform::VK_RETURN);
    SubmitChatText("$s x");
    EXPECT_EQ(sent, (std::vector<std::string>{"~", "$s x"}));
    ChatArea.Entry->KillFocus();
}

}  // namespace
}  // namespace chattest
