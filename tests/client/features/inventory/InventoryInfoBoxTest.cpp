// The item information box: its lines, its size and place under the mouse, and how it draws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/features/inventory/Tarn_Inventory_InfoBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "support/GoldenImage.h"
#include "support/UiFixture.h"

using namespace inventory;

using namespace uitest;

namespace {

constexpr uint32_t kBackground = ui::Rgb(200, 100, 40);

/// A full-screen label of one colour under the box, so its translucency shows.
Tarn_Label* Backdrop(TSpriteBitmap* picture = nullptr) {
    if (!picture) picture = ui::MakePicture(640, 480, [](ui::TPictureCanvas& c) { c.Fill(kBackground); });
    auto* label = new Tarn_Label(picture, 0, 0);
    label->AdoptBitmap(picture);
    label->SetLayer(0);
    return label;
}

/// The box blends black over the colour below: each channel keeps 120/256 of itself.
uint32_t UnderBox(uint32_t colour) {
    auto channel = [](uint32_t c) { return (c * 120) >> 8; };
    return channel(colour & 0xFF) | channel(colour >> 8 & 0xFF) << 8 | channel(colour >> 16 & 0xFF) << 16;
}

class InfoBox : public UiTest {};

}  // namespace

TEST_F(InfoBox, LinesSizeAndPlace) {
    // Synthetic glyphs are 5 pixels wide: a box is 5 x (longest line) + 6 wide.
    struct Case {
        int Item;
        std::vector<std::string> Lines;
        int Width, Height;
    };
    const Case cases[] = {
        {31, {"Dark Blade", "", "Effects:", "+38% damage", "+1 STR"}, 5 * 11 + 6, 5 * 14 + 4},
        {205, {"Emerald Necklace", "", "Effects:", "+5 TP", "+1 CHA"}, 5 * 16 + 6, 5 * 14 + 4},
        {71, {"Dagger", "", "Effects:", "-10% damage"}, 5 * 11 + 6, 4 * 14 + 4},
        {4, {"Gold Plate", "", "Effects:", "40% chance of reducing damage by 20%"}, 5 * 36 + 6, 4 * 14 + 4},
        {0, {"Gold"}, 5 * 4 + 6, 14 + 4},  // no effects: the name alone, no header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        Tarn_Inventory_InfoBox box(c.Item, 300, 200);
        EXPECT_EQ(box.Lines, c.Lines);
        EXPECT_EQ(box.Width(), c.Width);
        EXPECT_EQ(box.Height(), c.Height);
        EXPECT_EQ(box.X(), 312);
        EXPECT_EQ(box.Y(), 198);
        EXPECT_EQ(box.Layer, Tarn_Inventory_InfoBox::kLayer);
    }
}

TEST_F(InfoBox, DrawsTranslucentBlackWithWhiteLines) {
    Tarn_Label* backdrop = Backdrop();
    auto* box = new Tarn_Inventory_InfoBox(31, 100, 50);
    DrawAll();
    // Box (112, 48)-(173, 122); the lines start at (115, 50), 14 apart; synthetic glyphs ink
    // their first column.
    EXPECT_EQ(ScreenPixel(112, 48), UnderBox(kBackground));
    EXPECT_EQ(ScreenPixel(172, 121), UnderBox(kBackground));
    EXPECT_EQ(ScreenPixel(111, 48), kBackground);
    EXPECT_EQ(ScreenPixel(173, 60), kBackground);
    EXPECT_EQ(ScreenPixel(112, 47), kBackground);
    EXPECT_EQ(ScreenPixel(140, 122), kBackground);
    for (int line : {0, 2, 3, 4}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ScreenPixel(115, 50 + 14 * line), kColourWhite);
        EXPECT_EQ(ScreenPixel(115, 59 + 14 * line), kColourWhite);
        EXPECT_EQ(ScreenPixel(114, 50 + 14 * line), UnderBox(kBackground));
    }
    EXPECT_EQ(ScreenPixel(115, 50 + 14), UnderBox(kBackground));  // the empty line

    // Following the mouse moves box and lines together.
    box->Place(300, 300);
    Screen->Clear();
    DrawAll();
    EXPECT_EQ(ScreenPixel(112, 48), kBackground);
    EXPECT_EQ(ScreenPixel(312, 298), UnderBox(kBackground));
    EXPECT_EQ(ScreenPixel(315, 300), kColourWhite);
    delete box;
    delete backdrop;
}

TEST_F(InfoBox, UnknownItemDrawsNothing) {
    Tarn_Label* backdrop = Backdrop();
    for (int id : {-1, 715, 1023}) {
        SCOPED_TRACE(id);
        Tarn_Inventory_InfoBox box(id, 100, 50);
        EXPECT_TRUE(box.Lines.empty());
        Screen->Clear();
        DrawAll();
        EXPECT_EQ(ScreenPixel(112, 48), kBackground);
        EXPECT_EQ(ScreenPixel(115, 50), kBackground);
    }
    delete backdrop;
}

namespace {

class InfoBoxGolden : public UiTest {
protected:
    TPictureSet Pictures() const override { return TPictureSet::Game; }
};

}  // namespace

TEST_F(InfoBoxGolden, WingsAndGoldOverTheTitlePicture) {
    // Over a busy picture: the wings' five effect lines and a box with the name alone.
    Tarn_Label* backdrop = Backdrop(ui::CutPicture(assets::kTitlePicture, 0, 0, 640, 480));
    auto* wings = new Tarn_Inventory_InfoBox(476, 40, 260);
    auto* gold = new Tarn_Inventory_InfoBox(0, 420, 120);
    Screen->Clear();
    DrawAll();
    EXPECT_TRUE(golden::MatchesGolden("info-box"));
    delete gold;
    delete wings;
    delete backdrop;
}
