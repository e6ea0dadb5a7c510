#pragma once
// The market window: the kinds on sale in five item rows under eight category tabs, the selected
// kind's offers in six buy entries under five lot tabs, the player's own sales in five entries
// with the own-gold entry beside them, the sell and close buttons and two scroll bars. Its data is
// a TMarketModel; every message that changes it lays the window out again.

#include "client/features/market/MarketModel.h"
#include "client/ui/Tarn_Dialog.h"

#include <array>
#include <cstdint>
#include <string>

class Tarn_Label;
class Tarn_ScrollBar;
class Tarn_TextLabel;
class Tarn_Border;

namespace market {

class Tarn_MarketWindow;

/// An item row: background (selected twin for the selected kind), icon, name and "(count)". A
/// left press inside it asks for the kind's offers (64).
class Tarn_MarketListItem : public Tarn_Control {
public:
    static constexpr int kWidth = 64, kHeight = 42;
    Tarn_MarketListItem(double x, double y);
    ~Tarn_MarketListItem() override;
    bool HandleMouse(const Input::TMouseEvent& event) override;
    void Draw() override {}
    void Set(const TMarketKind& kind, bool selected);

    bool Selected = false;
    TMarketKind Kind;
    Tarn_Label* Background;
    Tarn_Label* Icon;
    Tarn_TextLabel* NameLabel;
    Tarn_TextLabel* CountLabel;
};

/// An offer entry; Tag is its role: 0 buy, 1 own sale, 2 own gold. A left press on a buy entry
/// asks to buy it (68); a right press on an own entry with something in it asks to retrieve (67).
class Tarn_MarketOfferItem : public Tarn_Control {
public:
    enum TRole { kBuy = 0, kOwnSale = 1, kOwnGold = 2 };
    Tarn_MarketOfferItem(double x, double y, TRole role);
    ~Tarn_MarketOfferItem() override;
    bool HandleMouse(const Input::TMouseEvent& event) override;
    void Draw() override {}
    void Set(const Protocol::MarketOffer& offer);

    Protocol::MarketOffer Offer;
    Tarn_Label* Background;
    Tarn_Label* Icon;
    Tarn_TextLabel* AmountLabel;
    Tarn_TextLabel* PriceLabel;
};

/// A tab: Tag 0 a lot tab, 1 a category tab; Tag2 its index. A left press on its caption
/// selects it.
class Tarn_OfferCountLabel : public Tarn_Control {
public:
    static constexpr uint32_t kLitGrey = 13158600, kGrey = 8421504;
    Tarn_OfferCountLabel(double x, double y, const std::string& caption, bool showCount, int kind, int index,
                         Tarn_MarketWindow* owner);
    ~Tarn_OfferCountLabel() override;
    bool HandleMouse(const Input::TMouseEvent& event) override;
    void Draw() override {}
    void Set(size_t count, bool selected);
    /// The caption's width in the tab's font.
    int CaptionWidth() const;

    std::string Caption;
    size_t Count = 0;
    bool Selected = false;
    bool ShowCount;
    Tarn_TextLabel* Text;
    Tarn_MarketWindow* Owner;
};

class Tarn_MarketWindow : public Tarn_Dialog {
public:
    /// The frame's corner: the frame is centred on the screen.
    static constexpr int kLeft = 0, kTop = 52;
    static constexpr uint32_t kAmountColour = 14474460;

    Tarn_MarketWindow();
    ~Tarn_MarketWindow() override;

    void Apply(const Protocol::Server::Market& message);
    void Apply(const Protocol::Server::OwnMarketOffers& message);
    void Apply(const Protocol::Server::MarketOffersOfOneKind& message);
    void SelectLot(int lot);
    void SelectCategory(int category);
    /// Every list, tab and scroll bar from the model.
    void LayOut();
    /// The sell button: the form whose OK checks and sends 66.
    void OpenSellForm();

    TMarketModel Model;
    Tarn_Label* SidePicture;
    Tarn_TextLabel* Title;
    std::array<Tarn_MarketListItem*, kItemRows> ItemRows;
    std::array<Tarn_MarketOfferItem*, kBuyEntries> BuyEntries;
    std::array<Tarn_MarketOfferItem*, kOwnEntries> OwnEntries;
    Tarn_MarketOfferItem* GoldEntry;
    std::array<Tarn_OfferCountLabel*, 5> LotTabs;
    std::array<Tarn_OfferCountLabel*, 8> CategoryTabs;
    std::array<Tarn_Border*, 3> Borders;
    Tarn_Control* CloseButton;
    Tarn_Control* SellButton;
    Tarn_ScrollBar* ItemScroll;
    Tarn_ScrollBar* OwnScroll;
};

}  // namespace market
