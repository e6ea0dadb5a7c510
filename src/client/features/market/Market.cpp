/*
 * Registers the market's server handlers and tracks the single open market window. Open pairs the
 * window with a kill check from its Reference, so MarketWindow can tell when the window was
 * destroyed elsewhere and forget it. An open message creates the window and joins it to the game
 * windows, a close message deletes it, and every other market update, own-offers list or one-kind
 * offer list goes to the open window's Apply. Purchase, retrieve and sale-refused results become
 * information-bar texts.
 */
#include "client/features/market/Market.h"

#include "client/features/market/Tarn_MarketWindow.h"
#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/runtime/Log.h"
#include "client/ui/Tarn_Control.h"
#include "client/ui/Tarn_InformationBar.h"

namespace market {

namespace {

namespace S = Protocol::Server;

// How long each result text stays on the information bar.
constexpr int kInformationTicks = 160;

struct TOpenMarket {
    Tarn_MarketWindow* Window = nullptr;
    Tarn_KillCheck* Check = nullptr;
};
TOpenMarket Open;

void Forget() {
    if (Open.Check) ReleaseKillCheck(Open.Check);
    Open = {};
}

void OpenMarket() {
    // An open message while a window exists is only logged, so at most one market window is open.
    if (MarketWindow()) {
        Log("market: 98 sub 0 while the market is open ignored (GMarketWindow==NULL)");
        return;
    }
    auto* window = new Tarn_MarketWindow();
    Open = {window, window->Reference()};
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = kind.BlocksMapDrop = kind.ClosesOnLostConnection = true;
    // The game-window set deletes the window through this callback; the kill check then lets
    // MarketWindow notice it is gone.
    JoinGameWindows(window, std::move(kind), [window] { delete window; });
}

void OnMarket(const S::Market& m) {
    if (m.Sub == S::MarketUpdate::Open) return OpenMarket();
    Tarn_MarketWindow* window = MarketWindow();
    if (!window) return;
    if (m.Sub == S::MarketUpdate::Close) {
        delete window;
        Forget();
        return;
    }
    window->Apply(m);
}

// An empty text means a result code without a known text, so it is logged instead of shown.
void ShowText(const std::string& text, int type, uint32_t result) {
    if (text.empty()) {
        Log("market: message %d with result %u ignored\n", type, result);
        return;
    }
    ShowInformation(text, kInformationTicks);
}

void RegisterMarket() {
    OnServer<S::Market>(OnMarket);
    OnServer<S::OwnMarketOffers>([](const S::OwnMarketOffers& m) {
        if (Tarn_MarketWindow* window = MarketWindow()) window->Apply(m);
    });
    OnServer<S::MarketOffersOfOneKind>([](const S::MarketOffersOfOneKind& m) {
        if (Tarn_MarketWindow* window = MarketWindow()) window->Apply(m);
    });
    OnServer<S::MarketPurchaseResult>(
        [](const S::MarketPurchaseResult& m) { ShowText(PurchaseText(m), 102, m.Result); });
    OnServer<S::MarketRetrieveResult>(
        [](const S::MarketRetrieveResult& m) { ShowText(RetrieveText(m), 101, m.Result); });
    OnServer<S::MarketSaleRefused>([](const S::MarketSaleRefused& m) {
        // Code 0 shows nothing and is not logged.
        if (m.Code != 0) ShowText(SaleRefusedText(m.Code), 103, m.Code);
    });
}

void ResetMarket() { Forget(); }

}  // namespace

Tarn_MarketWindow* MarketWindow() {
    // A window killed elsewhere is forgotten here, so callers get null rather than a destroyed
    // window.
    if (Open.Check && Open.Check->Killed) Forget();
    return Open.Window;
}

const TClientModule MarketFeature{"market", RegisterMarket, ResetMarket};

}  // namespace market
