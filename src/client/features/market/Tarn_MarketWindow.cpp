/*
 * Builds the market dialog and keeps it in step with a TMarketModel. The item rows list the
 * selected category's kinds, the buy entries show the selected kind's offers for the selected lot,
 * and the own entries and gold entry show the player's sales. Server messages, tab presses and
 * scroll-bar moves all change Model first and then call LayOut, which refills every row, entry,
 * tab and scroll-bar maximum from the model. Presses on rows and entries send requests to the
 * server, directly or after a yes in a prompt. The sell form checks its input against the
 * inventory before it sends.
 */
#include "client/features/market/Tarn_MarketWindow.h"

#include "assets/AssetAddresses.h"
#include "client/graphics/FrameTables.h"
#include "client/graphics/Graphics.h"
#include "client/net/Net.h"
#include "client/player/Inventory.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "library/TPixelSurface.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"

namespace market {

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;

// The item id the gold entry carries: LayOut gives it to GoldEntry, and a retrieve from the gold
// entry sends it as the item.
constexpr uint16_t kGold = 0;

// Half-open box test against a size the caller passes. For example, a row at x 67 with width 64
// takes x 67 to 130, but not 131.
bool Inside(const Tarn_Control& control, const Input::TMouseEvent& event, int width, int height) {
    return event.X >= control.X() && event.X < control.X() + width && event.Y >= control.Y() &&
           event.Y < control.Y() + height;
}

/// The item's small picture centred on (+32, +16) of a row at (x, y).
void PlaceIcon(Tarn_Label* icon, uint16_t item, double x, double y) {
    // Content::Item can give null for an unknown id. The icon is then cleared, w and h stay 0, and
    // the label lands exactly on (+32, +16).
    const Tarn_ItemData* data = Content::Item(item);
    icon->Sprite->SetBitmap(data ? WorldSprites.ItemPicture(data->IconGraphic) : nullptr, false);
    const TSpriteBitmap* bitmap = icon->Sprite->SBitmap;
    // Worked example: a 20×14 picture on a row at (67, 130) is moved to (67+32−10, 130+16−7) =
    // (89, 139).
    const int w = bitmap ? bitmap->Width : 0, h = bitmap ? bitmap->Height : 0;
    icon->Tarn_Control::MoveTo(x + 32 - w / 2, y + 16 - h / 2);
}

/// A label's x that centres its text on cx.
double Centred(const Tarn_TextLabel* label, double cx) {
    // Measures the text as shown, so Text must be set before this is called. For example, a
    // 40-pixel text centred on 97 starts at 77. The 2.0 keeps a half pixel.
    return cx - Fonts.TextWidth(label->Font, label->ShownText()) / 2.0;
}

}  // namespace

// ---- Item rows ------------------------------------------------------------------------------

Tarn_MarketListItem::Tarn_MarketListItem(double x, double y) {
    // The row's own box is kWidth×kHeight. The parts start at the corner, and Set places the icon
    // and name.
    Sprite->X = x;
    Sprite->Y = y;
    Sprite->Width = kWidth;
    Sprite->Height = kHeight;
    Background = new Tarn_Label(ui::RegistryPicture(assets::kItemRow), x, y);
    Icon = new Tarn_Label(nullptr, x, y);
    NameLabel = new Tarn_TextLabel(x, y + 32, 0, "", kColourWhite, 0);
    // The name may run wider than the 64-pixel row. Set centres it on x+30.
    NameLabel->MaxWidth = 104;
    CountLabel = new Tarn_TextLabel(x + 46, y + 20, 13, "", kColourWhite, 0);
    for (Tarn_Control* part : std::initializer_list<Tarn_Control*>{Background, Icon, NameLabel, CountLabel})
        part->SetParent(this);
    // The row starts empty and hidden until Set gives it a kind.
    Kind.Item = kNoItem;
    Visible = 0;
}

// Frees the four parts made in the constructor.
Tarn_MarketListItem::~Tarn_MarketListItem() {
    delete Background;
    delete Icon;
    delete NameLabel;
    delete CountLabel;
}

// LayOut pads the rows with kNoItem kinds, and such a row becomes invisible. The background
// switches to the selected picture for the model's selected kind.
void Tarn_MarketListItem::Set(const TMarketKind& kind, bool selected) {
    Kind = kind;
    Selected = selected;
    Visible = kind.Item != kNoItem;
    Background->Sprite->SetBitmap(ui::RegistryPicture(selected ? assets::kItemRowSelected : assets::kItemRow), false);
    PlaceIcon(Icon, kind.Item, X(), Y());
    // The name is set before it is centred, because Centred measures the shown text.
    NameLabel->Text = RowName(kind.Item);
    NameLabel->Tarn_Control::MoveTo(Centred(NameLabel, X() + 30), Y() + 32);
    // For example, a Count of 3 shows as "(3)".
    CountLabel->Text = "(" + std::to_string(kind.Count) + ")";
    RequestRedraw();
}

// A left press inside the row asks the server for this kind's offers. The event is never reported
// as consumed.
bool Tarn_MarketListItem::HandleMouse(const Input::TMouseEvent& event) {
    if (event.Kind == Input::kMouseDown && event.Button == Input::kLeftButton && IsActive() &&
        Inside(*this, event, kWidth, kHeight))
        SendToServer(C::MarketOffers{Kind.Item});
    return false;
}

// ---- Offer entries --------------------------------------------------------------------------

Tarn_MarketOfferItem::Tarn_MarketOfferItem(double x, double y, TRole role) {
    // Tag holds the role: Set and HandleMouse branch on it.
    Tag = role;
    Sprite->X = x;
    Sprite->Y = y;
    Sprite->Width = Tarn_MarketListItem::kWidth;
    Sprite->Height = Tarn_MarketListItem::kHeight;
    Background = new Tarn_Label(ui::RegistryPicture(assets::kItemRow), x, y);
    Icon = new Tarn_Label(nullptr, x, y);
    AmountLabel = new Tarn_TextLabel(x + 10, y, 13, "", Tarn_MarketWindow::kAmountColour, 0);
    PriceLabel = new Tarn_TextLabel(x, y + 31, 13, "", kColourWhite, 0);
    for (Tarn_Control* part : std::initializer_list<Tarn_Control*>{Background, Icon, AmountLabel, PriceLabel})
        part->SetParent(this);
    // The entry starts empty and hidden until Set gives it an offer.
    Offer.Item = kNoItem;
    Visible = 0;
}

// Frees the four parts made in the constructor.
Tarn_MarketOfferItem::~Tarn_MarketOfferItem() {
    delete Background;
    delete Icon;
    delete AmountLabel;
    delete PriceLabel;
}

// Visible only for a real item.
void Tarn_MarketOfferItem::Set(const Protocol::MarketOffer& offer) {
    Offer = offer;
    Visible = offer.Item != kNoItem;
    // The gold entry shows a pile that grows with the amount.
    PlaceIcon(Icon, Tag == kOwnGold ? static_cast<uint16_t>(Content::GoldDisplayItem(offer.Amount)) : offer.Item, X(),
              Y());
    // For the gold entry, the amount goes in the price label and the amount label is cleared.
    if (Tag == kOwnGold) {
        AmountLabel->Text.clear();
        PriceLabel->Text = PriceText(offer.Amount);
    } else {
        // Other entries leave the amount blank for a single item: an Amount of 5 shows "5", an
        // Amount of 1 shows nothing.
        AmountLabel->Text = offer.Amount == 1 ? "" : std::to_string(offer.Amount);
        PriceLabel->Text = PriceText(offer.Price);
    }
    // The price is centred on x+31 under the icon, after its text is set.
    PriceLabel->Tarn_Control::MoveTo(Centred(PriceLabel, X() + 31), Y() + 31);
    RequestRedraw();
}

bool Tarn_MarketOfferItem::HandleMouse(const Input::TMouseEvent& event) {
    if (event.Kind != Input::kMouseDown || !IsActive() ||
        !Inside(*this, event, Tarn_MarketListItem::kWidth, Tarn_MarketListItem::kHeight))
        return false;
    // The offer is copied into the callback. A later LayOut can reuse this entry for another
    // offer, but a yes still buys the offer the player was asked about. The prompt's tags record
    // its item, price and amount.
    if (Tag == kBuy && event.Button == Input::kLeftButton) {
        const TQuestion q = BuyQuestion(Offer);
        const Protocol::MarketOffer offer = Offer;
        auto* prompt = new Tarn_PromptWindow(q.Text, q.Caption, [offer](Tarn_PromptWindow*, bool yes) {
            if (yes) SendToServer(C::MarketPurchase{offer});
        });
        prompt->Tag = offer.Item;
        prompt->Tag3 = offer.Price;
        prompt->Tag4 = offer.Amount;
    } else if (Tag != kBuy && event.Button == Input::kOtherButton && Offer.Amount > 0) {
        // A retrieve from the gold entry sends item kGold with the whole gold amount. An own sale
        // sends its item and its amount.
        const uint16_t item = Tag == kOwnGold ? kGold : Offer.Item;
        const uint32_t number = Offer.Amount;
        const TQuestion q = RetrieveQuestion(item, number);
        new Tarn_PromptWindow(q.Text, q.Caption, [item, number](Tarn_PromptWindow*, bool yes) {
            if (yes) SendToServer(C::MarketRetrieve{item, number});
        });
    }
    return false;
}

// ---- Tabs -----------------------------------------------------------------------------------

Tarn_OfferCountLabel::Tarn_OfferCountLabel(double x, double y, const std::string& caption, bool showCount, int kind,
                                           int index, Tarn_MarketWindow* owner)
    : Caption(caption), ShowCount(showCount), Owner(owner) {
    // Tag 0 marks a lot tab and 1 a category tab, and Tag2 is the index. HandleMouse uses both to
    // call the owner.
    Tag = kind;
    Tag2 = index;
    Sprite->X = x;
    Sprite->Y = y;
    Text = new Tarn_TextLabel(x, y, 0, caption, kGrey, 0);
    Text->SetParent(this);
}

Tarn_OfferCountLabel::~Tarn_OfferCountLabel() { delete Text; }

// Measures the bare caption, so both the hit area and the category tabs' spacing ignore any "(n)"
// suffix.
int Tarn_OfferCountLabel::CaptionWidth() const { return Fonts.TextWidth(Text->Font, Caption); }

void Tarn_OfferCountLabel::Set(size_t count, bool selected) {
    Count = count;
    Selected = selected;
    // A caption C with count 4 becomes "C  (4)". A count of 0, or a tab made with showCount false,
    // shows just C.
    Text->Text = Caption + (ShowCount && count > 0 ? "  (" + std::to_string(count) + ")" : "");
    // White when selected, lit grey when it has entries, plain grey when empty.
    Text->Colour = selected ? kColourWhite : count > 0 ? kLitGrey : kGrey;
    RequestRedraw();
}

bool Tarn_OfferCountLabel::HandleMouse(const Input::TMouseEvent& event) {
    if (event.Kind != Input::kMouseDown || event.Button != Input::kLeftButton || !IsActive()) return false;
    // The hit box includes its far edges, unlike Inside, and covers only the caption's width and
    // height.
    if (event.X < X() || event.X > X() + CaptionWidth() || event.Y < Y() ||
        event.Y > Y() + Fonts.TextHeight(Text->Font, Caption))
        return false;
    // Lot tabs select a lot and category tabs select a category. Both calls end in the owner's
    // LayOut.
    if (Tag == 0)
        Owner->SelectLot(static_cast<int>(Tag2));
    else
        Owner->SelectCategory(static_cast<int>(Tag2));
    return false;
}

// ---- The window -----------------------------------------------------------------------------

Tarn_MarketWindow::Tarn_MarketWindow() {
    // The rows and entries use fixed coordinates. The side picture, tabs, borders, buttons and
    // scroll bars are offset from FrameX/FrameY.
    auto* frame = new Tarn_Window(ui::RegistryPicture(assets::kMarketFrame), kLeft, kTop);
    Open(frame);
    ModalControl = this;  // the window itself, so every part below it takes input
    const double x = FrameX(), y = FrameY();
    SidePicture = Part(new Tarn_Label(ui::RegistryPicture(assets::kMarketSide), x + 20, y + 20));
    Title = AddText(30, 27, 0, "Vazad Market", kColourWhite, 0);
    // Rows sit 57 apart: y 130, 187, 244 and so on.
    for (size_t i = 0; i < kItemRows; ++i) ItemRows[i] = Part(new Tarn_MarketListItem(67, 130 + 57.0 * i));
    for (size_t i = 0; i < kBuyEntries; ++i)
        BuyEntries[i] = Part(new Tarn_MarketOfferItem(187 + 67.0 * i, 324, Tarn_MarketOfferItem::kBuy));
    // Lot tabs are 80 apart and show their counts.
    for (size_t i = 0; i < LotTabs.size(); ++i)
        LotTabs[i] = Part(
            new Tarn_OfferCountLabel(x + 190 + 80.0 * i, y + 238, kLotCaptions[i], true, 0, static_cast<int>(i), this));
    // Each category tab starts 23 pixels after the previous caption. For example, a 50-pixel
    // caption at x+24 puts the next tab at x+97.
    double tabX = x + 24;
    for (size_t i = 0; i < CategoryTabs.size(); ++i) {
        CategoryTabs[i] =
            Part(new Tarn_OfferCountLabel(tabX, y + 52, kCategoryNames[i], false, 1, static_cast<int>(i), this));
        tabX += CategoryTabs[i]->CaptionWidth() + 23;
    }
    // Own entries are 67 apart on the row at y 131, and the gold entry closes that row at 522.
    for (size_t j = 0; j < kOwnEntries; ++j)
        OwnEntries[j] = Part(new Tarn_MarketOfferItem(187 + 67.0 * j, 131, Tarn_MarketOfferItem::kOwnSale));
    GoldEntry = Part(new Tarn_MarketOfferItem(522, 131, Tarn_MarketOfferItem::kOwnGold));
    // The kinds, the own sales, the offers with their lot tabs: each border keeps clear of the
    // tab captions, the entries and the scroll bars it frames.
    const int left = static_cast<int>(x), top = static_cast<int>(y);
    Borders = {Part(new Tarn_Border(left + 54, top + 70, left + 153, top + 375)),
               Part(new Tarn_Border(left + 158, top + 70, left + 600, top + 168)),
               Part(new Tarn_Border(left + 158, top + 222, left + 600, top + 326))};
    // Sends LeaveMarket, then deletes the window. Nothing in the callback touches this after the
    // delete.
    CloseButton = Part(MakeOkButton(x + 480, y + 347, [this](Tarn_Button*) {
        SendToServer(C::LeaveMarket{});
        delete this;
    }));
    SellButton = Part(MakeCutButton(assets::kButtons, {0, 174, 91, 203}, {91, 174, 182, 203}, x + 165, y + 170,
                                    [this](Tarn_Button*) { OpenSellForm(); }));
    // Vertical bar for the item rows. Its Max stays 0 until LayOut sets it. A move scrolls the
    // model and lays the window out again.
    ItemScroll = Part(new Tarn_ScrollBar(static_cast<int>(x) + 131, static_cast<int>(y) + 77, 278, true, 0, 0, true,
                                         [this](Tarn_ScrollBar* bar) {
                                             Model.ScrollItems(static_cast<size_t>(bar->Position));
                                             LayOut();
                                         }));
    // Horizontal bar for the own entries, handled the same way.
    OwnScroll = Part(new Tarn_ScrollBar(static_cast<int>(x) + 162, static_cast<int>(y) + 147, 320, false, 0, 0, true,
                                        [this](Tarn_ScrollBar* bar) {
                                            Model.ScrollOwn(static_cast<size_t>(bar->Position));
                                            LayOut();
                                        }));
    // Fills every part from the model before any message arrives.
    LayOut();
}

Tarn_MarketWindow::~Tarn_MarketWindow() { Hide(); }

// Any other sub-kind returns before LayOut, leaving the window unchanged.
void Tarn_MarketWindow::Apply(const S::Market& m) {
    switch (m.Sub) {
        case S::MarketUpdate::Items: Model.SetKinds(m.Items); break;
        case S::MarketUpdate::OfferAdded: Model.OfferAdded(m.Item); break;
        case S::MarketUpdate::OfferRemoved: Model.OfferRemoved(m.Item); break;
        default: return;
    }
    LayOut();
}

void Tarn_MarketWindow::Apply(const S::OwnMarketOffers& m) {
    // Only sub-kind 0 is applied.
    if (m.Sub != 0) return;
    Model.SetOwn(m.Gold, m.Offers);
    LayOut();
}

void Tarn_MarketWindow::Apply(const S::MarketOffersOfOneKind& m) {
    // Only sub-kind 0 is applied.
    if (m.Sub != 0) return;
    Model.SetOffers(m.Item, m.Offers);
    LayOut();
}

void Tarn_MarketWindow::SelectLot(int lot) {
    Model.SelectLot(lot);
    LayOut();
}

// The item scroll goes back to 0, so a new category starts at its first kind. SelectLot does not
// touch any scroll bar.
void Tarn_MarketWindow::SelectCategory(int category) {
    Model.SelectCategory(category);
    ItemScroll->SetPosition(0);
    LayOut();
}

void Tarn_MarketWindow::LayOut() {
    const auto kinds = Model.ShownKinds();
    for (size_t i = 0; i < kItemRows; ++i) {
        // Rows past the shown kinds get a kNoItem kind and hide.
        const TMarketKind kind = i < kinds.size() ? kinds[i] : TMarketKind{kNoItem, 0};
        ItemRows[i]->Set(kind, kind.Item == Model.SelectedItem);
    }
    // Counts the whole selected category, not the shown slice. For example, 12 kinds over 5 rows
    // gives a Max of 7, and 5 or fewer kinds give 0.
    const size_t kindCount = Model.CategoryKinds(Model.Category).size();
    ItemScroll->Max = static_cast<int>(kindCount > kItemRows ? kindCount - kItemRows : 0);
    // Category tabs get their counts only for colour, because they were built with showCount
    // false.
    for (size_t i = 0; i < CategoryTabs.size(); ++i)
        CategoryTabs[i]->Set(Model.CategoryKinds(static_cast<int>(i)).size(), static_cast<int>(i) == Model.Category);
    const auto offers = Model.ShownOffers();
    for (size_t i = 0; i < kBuyEntries; ++i)
        BuyEntries[i]->Set(i < offers.size() ? offers[i] : Protocol::MarketOffer{kNoItem, 0, 0});
    // Each lot tab gets the size of its lot and is selected when its index equals Model.Lot.
    for (size_t i = 0; i < LotTabs.size(); ++i) LotTabs[i]->Set(Model.Lots[i].size(), static_cast<int>(i) == Model.Lot);
    const auto own = Model.ShownOwn();
    for (size_t j = 0; j < kOwnEntries; ++j)
        OwnEntries[j]->Set(j < own.size() ? own[j] : Protocol::MarketOffer{kNoItem, 0, 0});
    // Same rule as the item bar: own sales beyond kOwnEntries set how far the bar can move.
    OwnScroll->Max = static_cast<int>(Model.Own.size() > kOwnEntries ? Model.Own.size() - kOwnEntries : 0);
    // The gold entry carries item kGold, the amount OwnGold and price 0. Its Set shows the amount
    // in the price label.
    GoldEntry->Set({kGold, Model.OwnGold, 0});
    RequestRedraw();
}

// The form's OK looks up its box two parents above the button. It collects the inventory as (item,
// amount) pairs and passes them to CheckSale with the three edit texts. A failed check shows a
// notice and leaves the form open for correction. A passed check sends the sale and deletes the
// form.
void Tarn_MarketWindow::OpenSellForm() {
    auto* form = new Tarn_MultipleInputBox(
        "Sell items [temporary window]", "Please enter details below:", {"Item name:", "Amount:", "Price/each:"},
        [](Tarn_Button* caller) {
            auto* box = static_cast<Tarn_MultipleInputBox*>(caller->Parent->Parent);
            std::vector<THeld> held;
            for (const TInventoryEntry& e : Inventory.Entries())
                held.push_back({static_cast<uint16_t>(e.ItemType), e.Amount});
            const TSellCheck check = CheckSale(box->Edits[0]->Text, box->Edits[1]->Text, box->Edits[2]->Text, held);
            if (!check.Sale) {
                ShowNotice(check.Text, check.Caption);
                return;
            }
            SendToServer(*check.Sale);
            delete box;
        },
        0);
    // The name edit takes letters, digits and spaces. Amount and price take digits only.
    form->Edits[0]->Filter = kFilterLower | kFilterUpper | kFilterDigits | kFilterSpace;
    form->Edits[1]->Filter = kFilterDigits;
    form->Edits[2]->Filter = kFilterDigits;
}

}  // namespace market
