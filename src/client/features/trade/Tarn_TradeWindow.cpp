/*
 * Shows one trade as a window whose contents the server drives. The constructor builds the
 * buttons, labels and scroll bars as children, replaces any open window and sets TradeWindow and
 * TradeOpen; the destructor clears them only while it is still the current window. Trade updates
 * reach HandleMessage: an offer update rebuilds both sides' rows through ShowOffers and Fill, and
 * Layout places each side's five visible rows from its scroll position. Abort, completion and
 * Cancel delete the window from inside its own handlers, so nothing may touch it after those paths
 * return.
 */
#include "client/features/trade/Tarn_TradeWindow.h"

#include <algorithm>

#include "assets/AssetAddresses.h"
#include "client/net/Messages.h"
#include "client/net/Net.h"
#include "client/runtime/LoopState.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/ui/UiPictures.h"
#include "content/Content.h"
#include "library/TBitStream.h"
#include "library/TPixelSurface.h"
#include "library/TSprite.h"
#include "protocol/trade_messages.h"

namespace trade {

Tarn_TradeWindow* TradeWindow = nullptr;
bool TradeOpen = false;

namespace {

constexpr assets::PictureAddress kTradeFrame{2, 51};
constexpr int kFrameWidth = 548, kFrameHeight = 288;
constexpr int kTextTransparency = 50;
constexpr int kScrollLength = 186;
constexpr int kAbortInformationPasses = 160;

namespace S = Protocol::Server;
namespace C = Protocol::Client;

}  // namespace

Tarn_TradeWindow::Tarn_TradeWindow(const std::string& partnerName, const std::string& ownName)
    : Tarn_Window(ui::RegistryPicture(kTradeFrame), 0, 0) {
    // Without its picture the window keeps its size: its parts sit on it.
    if (!Sprite->SBitmap) {
        Sprite->Width = kFrameWidth;
        Sprite->Height = kFrameHeight;
    }
    Draggable = true;
    Confined = true;
    CenterInView(this);
    SetLayer(kLayer);
    const double x = X(), y = Y();
    // Agree only tells the server; the "Agreed" label changes when the server's agreement update
    // arrives.
    AgreeButton = MakeOkButton(x + 356, y + 252, [](Tarn_Button*) {
        SendToServer(C::TradeAction{C::TradeActionKind::Agree, 0, 0});
    });
    CancelButton = MakeCancelButton(x + 449, y + 252, [this](Tarn_Button*) {
        SendToServer(C::TradeAction{C::TradeActionKind::Cancel, 0, 0});
        // Cancel deletes the window from inside its own button callback, so the window is gone
        // when the callback returns.
        delete this;
    });
    PartnerName = new Tarn_TextLabel(x + 18, y + 16, 0, partnerName, kColourWhite, kTextTransparency);
    OwnName = new Tarn_TextLabel(x + 286, y + 16, 0, ownName, kColourWhite, kTextTransparency);
    PartnerStatus = new Tarn_TextLabel(x + 196, y + 16, 0, "Trading", kColourWhite, kTextTransparency);
    OwnStatus = new Tarn_TextLabel(x + 462, y + 16, 0, "Trading", kColourWhite, kTextTransparency);
    auto layout = [this](Tarn_ScrollBar*) { Layout(); };
    PartnerScrollBar = new Tarn_ScrollBar(static_cast<int>(x) + 252, static_cast<int>(y) + 42, kScrollLength, true, 0,
                                          0, false, layout);
    OwnScrollBar = new Tarn_ScrollBar(static_cast<int>(x) + 518, static_cast<int>(y) + 42, kScrollLength, true, 0, 0,
                                      false, layout);
    for (Tarn_Control* part : std::initializer_list<Tarn_Control*>{
             AgreeButton, CancelButton, PartnerName, OwnName, PartnerStatus, OwnStatus, PartnerScrollBar, OwnScrollBar})
        part->SetParent(this);
    // A second window replaces the first, which goes without a word to the server.
    delete TradeWindow;
    // Deleting the old window first ran its destructor while TradeWindow still named it, which
    // cleared the globals; they are set here for this window.
    TradeWindow = this;
    TradeOpen = true;
    RequestRedraw();
}

Tarn_TradeWindow::~Tarn_TradeWindow() {
    // A window that a newer one has replaced leaves the globals to its successor.
    if (TradeWindow == this) {
        TradeWindow = nullptr;
        TradeOpen = false;
    }
    for (Tarn_TradeItem* row : PartnerItems) delete row;
    for (Tarn_TradeItem* row : OwnItems) delete row;
    delete AgreeButton;
    delete CancelButton;
    delete PartnerName;
    delete OwnName;
    delete PartnerStatus;
    delete OwnStatus;
    delete PartnerScrollBar;
    delete OwnScrollBar;
    RequestRedraw();
}

void Tarn_TradeWindow::Fill(std::vector<Tarn_TradeItem*>& rows, const std::vector<Protocol::ItemEntry>& entries,
                            int x) {
    // Old rows are deleted before new ones are built, so each offer update replaces the list
    // instead of adding to it.
    for (Tarn_TradeItem* row : rows) delete row;
    rows.clear();
    for (const Protocol::ItemEntry& e : entries) {
        if (!Content::Item(e.Item)) continue;  // an item this client does not know
        // Each row starts at the first row's spot; Layout moves or hides it afterwards.
        auto* row = new Tarn_TradeItem(X() + x, Y() + kFirstRowY, e.Item, e.Amount);
        row->SetParent(this);
        rows.push_back(row);
    }
}

void Tarn_TradeWindow::ShowOffers(const std::vector<Protocol::ItemEntry>& partner,
                                  const std::vector<Protocol::ItemEntry>& own) {
    Fill(PartnerItems, partner, kPartnerX);
    Fill(OwnItems, own, kOwnX);
    for (auto [bar, count] : {std::pair{PartnerScrollBar, PartnerItems.size()}, {OwnScrollBar, OwnItems.size()}}) {
        // The scroll range is the count minus five, never below zero: eight items give positions 0
        // to 3, and two items give only 0.
        bar->Max = std::max(static_cast<int>(count) - kRows, 0);
        bar->SetPosition(0);
    }
    Layout();
}

void Tarn_TradeWindow::LayoutSide(std::vector<Tarn_TradeItem*>& rows, const Tarn_ScrollBar* bar, int x) {
    const int p = bar->Position;
    for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
        Tarn_TradeItem* row = rows[static_cast<size_t>(j)];
        // Row j shows when it lies in the five-row window that starts at position p: with p = 2,
        // rows 2 to 6 show, each kRowHeight lower than the one before, starting at kFirstRowY.
        const bool shown = j >= p && j < p + kRows;
        row->Visible = shown ? 1 : 0;
        if (shown) row->MoveTo(X() + x, Y() + kFirstRowY + kRowHeight * (j - p));
    }
}

void Tarn_TradeWindow::Layout() {
    LayoutSide(PartnerItems, PartnerScrollBar, kPartnerX);
    LayoutSide(OwnItems, OwnScrollBar, kOwnX);
    RequestRedraw();
}

void Tarn_TradeWindow::ShowAgreement(bool ownSide, bool trading) {
    (ownSide ? OwnStatus : PartnerStatus)->Text = trading ? "Trading" : "Agreed";
    // Only the "Agreed" state plays the sound.
    if (!trading) PlayInterfaceSound(kAgreedSound);
    RequestRedraw();
}

bool Tarn_TradeWindow::HandleMouse(const Input::TMouseEvent& event) {
    Drag(event);
    // A press with the other button on the own list asks the server to take that item back.
    if (event.Kind == Input::kMouseDown && event.Button == Input::kOtherButton && IsActive()) {
        const int rx = static_cast<int>(event.X - X()), ry = static_cast<int>(event.Y - Y());
        if (rx >= kOwnX && rx <= kOwnRight && ry >= kFirstRowY && ry <= kListBottom) {
            // The row under the pointer counts from the scroll position: at ry 130 with position
            // 1, (130 - 50) / 38 = 2, plus 1, gives row 3.
            const int row = (ry - kFirstRowY) / kRowHeight + OwnScrollBar->Position;
            // The press is not consumed: the window's own press handling below still sees it.
            if (row < static_cast<int>(OwnItems.size()))
                SendToServer(C::TradeAction{C::TradeActionKind::TakeBack,
                                            static_cast<uint16_t>(OwnItems[static_cast<size_t>(row)]->ItemType), 0});
        }
    }
    // The press counts as handled only when it falls on the window's own surface and not on one of
    // its children.
    return event.Kind == Input::kMouseDown && IsActive() && Contains(event.X, event.Y) &&
           !IsOverChild(event.X, event.Y);
}

void Tarn_TradeWindow::HandleMessage(ServerMessage& message) {
    if (message.Type != Protocol::TypeByte(S::TradeUpdate::kType)) return;
    S::TradeUpdate update;
    const bool read = update.Read(*message.Body);
    // The body is rewound whether or not the read worked, so whatever reads this message next
    // starts at its beginning.
    message.Body->Seek(0);
    if (!read) return;
    switch (update.Kind) {
        case S::TradeUpdateKind::Aborted:
            PlayInterfaceSound(kAbortSound);
            ShowInformation("[Warning] The trade has been aborted", kAbortInformationPasses);
            // The window has deleted itself here; the return right after keeps the handler from
            // touching it.
            delete this;
            return;
        case S::TradeUpdateKind::Completed:
            delete this;
            ShowNotice("The trade has been successful.", "Trade successful");
            return;
        case S::TradeUpdateKind::Offers:
            PlayInterfaceSound(kOffersSound);
            ShowOffers(update.PartnerItems, update.OwnItems);
            return;
        case S::TradeUpdateKind::Agreement: ShowAgreement(update.OwnSide, update.Trading); return;
    }
}

}  // namespace trade
