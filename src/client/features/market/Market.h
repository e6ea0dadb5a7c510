#pragma once
// The market (server 98 sub 0 opens its window): the feature owns 98-103. Each of 98, 99 and 100
// reaches the open window exactly once, in arrival order, including those that arrive in the
// same pass as the 98 that opened it; 101-103 show their texts on the information bar.

#include "client/runtime/Module.h"

namespace market {

class Tarn_MarketWindow;

/// The open market window, or null.
Tarn_MarketWindow* MarketWindow();

extern const TClientModule MarketFeature;

}  // namespace market
