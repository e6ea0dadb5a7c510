#pragma once
// The trade window: the partner's offer on the left, the player's own on the right, each with its
// name, its "Trading" or "Agreed" state and its scroll bar of five rows; Agree and Cancel. The
// server holds the trade: the window shows what message 49 tells it and never agrees by itself.

#include <string>
#include <vector>

#include "client/hud/Tarn_TradeItem.h"
#include "client/ui/Tarn_Window.h"
#include "protocol/item_entries.h"

class Tarn_Button;
class Tarn_ScrollBar;
class Tarn_TextLabel;

namespace trade {

/// Type TARN_WINDOW, layer 8; not modal, takes no focus.
class Tarn_TradeWindow : public Tarn_Window {
public:
    static constexpr int kLayer = 8;
    static constexpr int kRows = 5, kRowHeight = 38, kFirstRowY = 50;
    static constexpr int kPartnerX = 20, kOwnX = 286;
    /// The own list's area for taking an item back, relative to the frame.
    static constexpr int kOwnRight = 500, kListBottom = 240;
    static constexpr int kAbortSound = 3, kOffersSound = 4, kAgreedSound = 17;

    Tarn_TradeWindow(const std::string& partnerName, const std::string& ownName);
    ~Tarn_TradeWindow() override;
    bool HandleMouse(const Input::TMouseEvent& event) override;
    void HandleMessage(ServerMessage& message) override;

    /// Replaces both offers (unknown items are left out), scrolled back to the top.
    void ShowOffers(const std::vector<Protocol::ItemEntry>& partner, const std::vector<Protocol::ItemEntry>& own);
    /// One side's state: "Trading" or "Agreed" (with its sound).
    void ShowAgreement(bool ownSide, bool trading);
    /// The rows shown from each side's scroll position.
    void Layout();

    Tarn_Button* AgreeButton;
    Tarn_Button* CancelButton;
    Tarn_TextLabel* PartnerName;
    Tarn_TextLabel* OwnName;
    Tarn_TextLabel* PartnerStatus;
    Tarn_TextLabel* OwnStatus;
    Tarn_ScrollBar* PartnerScrollBar;
    Tarn_ScrollBar* OwnScrollBar;
    std::vector<Tarn_TradeItem*> PartnerItems;
    std::vector<Tarn_TradeItem*> OwnItems;

private:
    void Fill(std::vector<Tarn_TradeItem*>& rows, const std::vector<Protocol::ItemEntry>& entries, int x);
    void LayoutSide(std::vector<Tarn_TradeItem*>& rows, const Tarn_ScrollBar* bar, int x);
};

/// The open trade window (the trade-open pointer), or none; TradeOpen is set while it exists.
extern Tarn_TradeWindow* TradeWindow;
extern bool TradeOpen;

}  // namespace trade
