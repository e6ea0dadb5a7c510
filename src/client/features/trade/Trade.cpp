/*
 * Opens trade prompts and windows from server messages. A start opens the window and joins it to
 * the game windows with a drop target over the map view, so items released there become offers. A
 * request shows a yes/no prompt whose answer goes back naming the requester, and a refusal becomes
 * a warning on the information bar.
 */
#include "client/features/trade/Trade.h"

#include "client/hud/GameWindows.h"
#include "client/net/MessageRegistry.h"
#include "client/net/Net.h"
#include "client/player/Player.h"
#include "client/ui/Tarn_InformationBar.h"
#include "client/ui/Tarn_NoticeWindow.h"

namespace trade {

namespace {

namespace C = Protocol::Client;
namespace S = Protocol::Server;

/// Stacks released here go to the trade: the map view above the chat entry line.
constexpr int kViewRight = 639, kViewBottom = 304;
constexpr int kInformationPasses = 160;

void Offer(int item, int amount) {
    // A release of zero items or fewer sends nothing.
    if (amount <= 0) return;
    SendToServer(C::TradeAction{C::TradeActionKind::Offer, static_cast<uint16_t>(item), static_cast<uint32_t>(amount)});
}

}  // namespace

Tarn_TradeWindow* OpenTradeWindow(const std::string& partner) {
    auto* window = new Tarn_TradeWindow(partner, CharacterState.Name);
    TGameWindowKind kind;
    kind.HoldsInput = kind.BlocksTab = kind.ClosesOnLostConnection = kind.BlocksMapDrop = true;
    // The drop target accepts a point only within 0 to 639 across and 0 to 304 down, bounds
    // included.
    kind.Drop = TDropTarget{[](int x, int y) { return x >= 0 && x <= kViewRight && y >= 0 && y <= kViewBottom; },
                            nullptr, Offer, true, "trade"};
    JoinGameWindows(window, std::move(kind), CloseTradeWindow);
    return window;
}

void CloseTradeWindow() { delete TradeWindow; }

std::string RefusalText(uint32_t reason) {
    switch (reason) {
        case 0: return "[Warning] You already requested a trade";
        case 1: return "[Warning] This player ignores you";
        case 2: return "[Warning] You're not allowed to trade with this player";
        case 3: return "[Warning] This player is currently trading with someone else";
        // Any code above 3 gets the general refusal.
        default: return "[Warning] You can't trade with this player";
    }
}

void HandleTradeRequestOrStart(const S::TradeRequestOrStart& message) {
    if (message.Mode == S::TradeOpening::Start) {
        OpenTradeWindow(message.Name);
        return;
    }
    // Modes other than start and request are ignored.
    if (message.Mode != S::TradeOpening::Request) return;
    const std::string name = message.Name;
    auto* prompt = new Tarn_PromptWindow(
        name + " requests to trade with you.\nDo you accept?", "Trade request", [name](Tarn_PromptWindow*, bool yes) {
            SendToServer(C::TradeRequest{yes ? C::TradeRequestMode::Accept : C::TradeRequestMode::Decline, name});
        });
    TGameWindowKind kind;
    kind.ClosesOnLostConnection = true;
    JoinGameWindows(prompt, std::move(kind));
}

void HandleTradeRequestRefused(const S::TradeRequestRefused& message) {
    ShowInformation(RefusalText(message.Code), kInformationPasses);
}

void RegisterTrade() {
    OnServer<S::TradeRequestOrStart>(HandleTradeRequestOrStart);
    OnServer<S::TradeRequestRefused>(HandleTradeRequestRefused);
}

void ResetTrade() {
    // Reset forgets the window without deleting it.
    TradeWindow = nullptr;
    TradeOpen = false;
}

const TClientModule TradeFeature{"trade", RegisterTrade, ResetTrade};

}  // namespace trade
