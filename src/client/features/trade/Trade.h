#pragma once
// The trade feature: the request prompt (server 47 mode 0, answered with 27), the trade window
// (47 mode 1) with its updates (49, the window's own), the refusals (48), and the offers the item
// release makes over the view while the window is open (28).

#include "client/features/trade/Tarn_TradeWindow.h"
#include "client/runtime/Module.h"
#include "protocol/trade_messages.h"

namespace trade {

/// Opens the window for a trade with partner, replacing an open one without telling the server;
/// it joins the game's windows as a drop target over the view.
Tarn_TradeWindow* OpenTradeWindow(const std::string& partner);
void CloseTradeWindow();
/// The text of message 48 on the information bar.
std::string RefusalText(uint32_t reason);

void HandleTradeRequestOrStart(const Protocol::Server::TradeRequestOrStart& message);
void HandleTradeRequestRefused(const Protocol::Server::TradeRequestRefused& message);

void RegisterTrade();
void ResetTrade();
extern const TClientModule TradeFeature;

}  // namespace trade
