/*
 * Draws the text boxes beside the mouse: the base box fills a black picture sized to the widest
 * line and the number of lines, draws it translucently, then writes each line over it in white.
 * The subclasses only supply the lines: an item's info lines from the content, or a single name
 * line built by TextFor.
 */
#include "client/features/inventory/Tarn_Inventory_InfoBox.h"

#include <algorithm>

#include "client/graphics/Graphics.h"
#include "client/graphics/ScreenSurface.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "content/EffectLines.h"
#include "library/TSprite.h"

namespace inventory {

Tarn_Inventory_TextBox::Tarn_Inventory_TextBox(std::vector<std::string> lines, int mouseX, int mouseY)
    : Lines(std::move(lines)) {
    SetLayer(kLayer);
    Place(mouseX, mouseY);
    // With no lines, no picture is made and Draw returns at once.
    if (Lines.empty()) return;
    int widest = 0;
    for (const std::string& line : Lines) widest = std::max(widest, Fonts.TextWidth(kFont, line));
    // Three lines give 3 * 14 + 2 * 2 = 46 pixels of height; a widest line of 100 gives 106 of
    // width.
    const int height = static_cast<int>(Lines.size()) * kLineHeight + 2 * kPadY;
    TSpriteBitmap* box =
        ui::MakePicture(widest + 2 * kPadX, height, [](ui::TPictureCanvas& c) { c.Fill(kColourBlack); });
    Sprite->SetBitmap(box, false);
    // The control takes the picture over, so it goes when the box goes.
    AdoptBitmap(box);
    Sprite->Translucency = kTranslucency;
}

void Tarn_Inventory_TextBox::Place(int mouseX, int mouseY) { MoveTo(mouseX + kOffsetX, mouseY + kOffsetY); }

void Tarn_Inventory_TextBox::Draw() {
    if (!Visible || !IsShown() || Lines.empty()) return;
    // The backing picture is drawn first, then the text over it.
    Tarn_Control::Draw();
    const int x = static_cast<int>(Sprite->X) + kPadX, y = static_cast<int>(Sprite->Y) + kPadY;
    for (size_t i = 0; i < Lines.size(); ++i)
        Fonts.DrawText(ScreenView, x, y + kLineHeight * static_cast<int>(i), kFont, Lines[i], kColourWhite);
}

Tarn_Inventory_InfoBox::Tarn_Inventory_InfoBox(int itemId, int mouseX, int mouseY)
    : Tarn_Inventory_TextBox(Content::InfoBoxLines(itemId), mouseX, mouseY) {}

Tarn_Inventory_ItemName::Tarn_Inventory_ItemName(const std::string& text, int mouseX, int mouseY)
    : Tarn_Inventory_TextBox({text}, mouseX, mouseY) {}

std::string Tarn_Inventory_ItemName::TextFor(int itemId, int64_t amount) {
    const Tarn_ItemData* data = Content::Item(itemId);
    if (!data) return "";
    std::string text(data->Name);
    // An amount of 1 shows the bare name; any other amount, 0 included, adds " x " and the number.
    if (amount != 1) text += " x " + std::to_string(amount);
    return text;
}

}  // namespace inventory
