#pragma once
// One item row of the trade and container windows: the shared row background, the item's small
// picture centred on its left part, its name and "x " with the amount in groups of three. It lives
// in the game screen's module because two features show it and features do not meet.

#include <cstdint>
#include <string>

#include "client/ui/Tarn_Control.h"

class Tarn_Label;
class Tarn_TextLabel;

/// "1.234.567": full stops between groups of three digits from the right.
std::string GroupedAmount(uint32_t amount);

/// Type TARN_NONE; draws nothing itself (its labels draw).
class Tarn_TradeItem : public Tarn_Control {
public:
    Tarn_TradeItem(double x, double y, int itemType, uint32_t amount);
    ~Tarn_TradeItem() override;
    void Draw() override {}

    void MoveTo(double x, double y);
    void Set(int itemType, uint32_t amount);

    int ItemType = 0;
    uint32_t Amount = 0;
    Tarn_Label* Background;
    Tarn_Label* Picture;
    Tarn_TextLabel* NameLabel;
    Tarn_TextLabel* AmountLabel;

private:
    void PlacePicture();
};
