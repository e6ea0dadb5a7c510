/*
 * Builds one item row from four child labels placed from the row's corner: the background at the
 * corner, the picture centred on point 32,16, the name at 64,2 and the amount at 64,16. Set
 * refills them from the content data. MoveTo moves the row, then centres the picture again.
 */
#include "client/hud/Tarn_TradeItem.h"

#include "assets/AssetAddresses.h"
#include "client/graphics/FrameTables.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "library/TPixelSurface.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

// A stop goes before digit i when the digits left, size minus i, divide by three: 1234567 has 7
// digits, so stops go before i=1 and i=4, giving 1.234.567. Below 1000 there is no stop.
std::string GroupedAmount(uint32_t amount) {
    std::string digits = std::to_string(amount), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

Tarn_TradeItem::Tarn_TradeItem(double x, double y, int itemType, uint32_t amount) {
    Sprite->X = x;
    Sprite->Y = y;
    Sprite->Width = assets::kItemRowWidth;
    Sprite->Height = assets::kItemRowHeight;
    Background = new Tarn_Label(ui::RegistryPicture(assets::kItemRow), x, y);
    Picture = new Tarn_Label(nullptr, x, y);
    NameLabel = new Tarn_TextLabel(x + 64, y + 2, 0, "", kColourWhite, 0);
    AmountLabel = new Tarn_TextLabel(x + 64, y + 16, 0, "", kColourWhite, 0);
    for (Tarn_Control* part : std::initializer_list<Tarn_Control*>{Background, Picture, NameLabel, AmountLabel})
        part->SetParent(this);
    Set(itemType, amount);
}

Tarn_TradeItem::~Tarn_TradeItem() {
    delete Background;
    delete Picture;
    delete NameLabel;
    delete AmountLabel;
}

// A missing bitmap counts as 0×0. A 20×14 picture in a row at x 100 goes to x 100+32-10 = 122.
void Tarn_TradeItem::PlacePicture() {
    const TSpriteBitmap* bitmap = Picture->Sprite->SBitmap;
    const int w = bitmap ? bitmap->Width : 0, h = bitmap ? bitmap->Height : 0;
    Picture->Tarn_Control::MoveTo(X() + 32 - w / 2, Y() + 16 - h / 2);
}

void Tarn_TradeItem::MoveTo(double x, double y) {
    Tarn_Control::MoveTo(x, y);
    PlacePicture();
}

void Tarn_TradeItem::Set(int itemType, uint32_t amount) {
    ItemType = itemType;
    Amount = amount;
    const Tarn_ItemData* data = Content::Item(itemType);
    // An unknown item gets no picture and an empty name, but its amount is still shown.
    Picture->Sprite->SetBitmap(data ? WorldSprites.ItemPicture(data->IconGraphic) : nullptr, false);
    PlacePicture();
    NameLabel->Text = data ? std::string(data->Name) : "";
    AmountLabel->Text = "x " + GroupedAmount(amount);
    RequestRedraw();
}
