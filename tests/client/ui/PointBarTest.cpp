/*
 * These tests cover Tarn_PointBar: how current and maximum values become filled segments, and the
 * press that opens a timed popup. The fixture gives the bar solid-colour pictures, so filled and
 * empty segments can be told apart by reading screen pixels. Subscribing to SoundRequested records
 * every sound the bar asks for. The tests also check that a press on the bar still reaches the
 * controls behind it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "client/runtime/Events.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_PointBar.h"
#include "client/ui/UiPictures.h"
#include "support/UiFixture.h"

using namespace uitest;

namespace {

// Two different solid colours, so a sampled pixel shows whether its segment was drawn filled or
// empty.
constexpr uint32_t kFilledColour = 0x0000C0, kEmptyColour = 0x303030;

class PointBarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto solid = [](uint32_t colour) {
            return ui::MakePicture(110, 14, [colour](ui::TPictureCanvas& c) { c.Fill(colour); });
        };
        Filled = solid(kFilledColour);
        Empty = solid(kEmptyColour);
        Popup = ui::MakePicture(110, 21, [](ui::TPictureCanvas& c) { c.Fill(0x402010); });
        // The bar sits at (101, 0), which the pixel positions and click points below rely on.
        Bar = new Tarn_PointBar(Filled, Empty, Popup, 101, 0);
        // The pictures are handed to the bar with AdoptBitmap, and the fixture never deletes them
        // itself.
        Bar->AdoptBitmap(Filled);
        Bar->AdoptBitmap(Empty);
        Bar->AdoptBitmap(Popup);
        SoundRequested.Subscribe([this](int n) { Sounds.push_back(n); });
    }
    void TearDown() override {
        delete Bar;
        UiTest::TearDown();
    }
    /// Segments drawn filled: the middle pixel of each block.
    int DrawnSegments() {
        Screen->Clear();
        DrawAll();
        int n = 0;
        // Segment s is sampled at x = 101 + 25 + 4s in row 6, so the first sample is at x 126.
        for (int s = 0; s < Tarn_PointBar::kSegments; ++s) n += ScreenPixel(101 + 25 + 4 * s, 6) == kFilledColour;
        return n;
    }

    TSpriteBitmap *Filled = nullptr, *Empty = nullptr, *Popup = nullptr;
    Tarn_PointBar* Bar = nullptr;
    std::vector<int> Sounds;
};

// Segments are the share of 20, rounded down and clamped. For 7 / 10: 7 * 20 / 10 = 14. For 1 /
// 21: 20 / 21 rounds down to 0. Two negatives give a half, so 10 segments. Values above the
// maximum fill all 20, negatives and a zero maximum fill none, and the extreme int values must not
// overflow. The text always shows the raw values.
TEST_F(PointBarTest, SegmentsFollowTheValuesAndStayWithinTheBar) {
    // current      maximum    filled
    const struct {
        int32_t Current, Maximum;
        int Filled;
    } kCases[] = {
        {7, 10, 14},           {0, 0, 0},        {-5, 10, 0},     {15, 10, 20},
        {10, 10, 20},          {1, 21, 0},       {40, 40, 20},    {5, -10, 0},
        {-5, -10, 10},         {INT_MAX, 1, 20}, {INT_MIN, 1, 0}, {INT_MAX, INT_MAX, 20},
        {INT_MIN, INT_MAX, 0}, {1, INT_MIN, 0},
    };
    for (const auto& c : kCases) {
        Bar->SetValues(c.Current, c.Maximum);
        EXPECT_EQ(Bar->FilledSegments(), c.Filled) << c.Current << " / " << c.Maximum;
        EXPECT_EQ(DrawnSegments(), c.Filled) << c.Current << " / " << c.Maximum;
    }
    Bar->SetValues(-5, 10);
    EXPECT_EQ(Bar->Text, "-5 / 10");
}

TEST_F(PointBarTest, APressOpensThePopupWhichClosesByItselfOrAtTheNextPress) {
    Bar->SetValues(7, 10);
    Mouse(Input::kMouseDown, 150, 5);
    FlushMouse();
    EXPECT_TRUE(Bar->PopupShown);
    // Opening plays sound 13.
    EXPECT_EQ(Sounds, std::vector<int>{13});
    Screen->Clear();
    DrawAll();
    EXPECT_EQ(ScreenPixel(101, 10 + 20), 0x402010u);  // the popup under the bar
    // The popup stays for 179 passes and closes on the 180th.
    Passes(179);
    EXPECT_TRUE(Bar->PopupShown);
    Passes(1);
    EXPECT_FALSE(Bar->PopupShown);
    // Open, then closed by the next press: no sound for closing.
    Click(150, 5);
    // The second press closes the popup without a second sound.
    Click(150, 5);
    FlushMouse();
    EXPECT_FALSE(Bar->PopupShown);
    EXPECT_EQ(Sounds, (std::vector<int>{13, 13}));
    // A press elsewhere does nothing; a hidden bar takes no press.
    Click(90, 5);
    FlushMouse();
    Bar->Hide();
    Click(150, 5);
    FlushMouse();
    EXPECT_FALSE(Bar->PopupShown);
}

// A button at the bar's own position still counts the click, so the bar does not swallow presses.
TEST_F(PointBarTest, ThePressGoesOnToTheControlsBehind) {
    int behind = 0;
    Tarn_Button under(nullptr, Filled, 101, 0, [&](Tarn_Button*) { ++behind; });
    Click(150, 5);
    FlushMouse();
    EXPECT_EQ(behind, 1);
}

}  // namespace
