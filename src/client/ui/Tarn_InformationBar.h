#pragma once
// The information bar at the bottom of the game screen (one at a time, expiring), and the
// decorative border built from the group-2 border pieces.

#include <string>

#include "client/ui/Tarn_Control.h"

class Tarn_Label;
class Tarn_TextLabel;

/// Type TARN_NONE. Deletes itself once its duration has passed.
class Tarn_InformationBar : public Tarn_Control {
public:
    Tarn_InformationBar(const std::string& text, int duration);
    ~Tarn_InformationBar() override;
    void Update() override;

    int32_t Created;
    int Duration;
    Tarn_TextLabel* TextLabel;
};

/// The bar on screen, or null.
extern Tarn_InformationBar* InformationBar;

/// Replaces the information bar with one showing text for duration passes.
void ShowInformation(const std::string& text, int duration);

/// A frame of four edge pictures around (left, top)-(right, bottom), at least 48 x 9.
class Tarn_Border : public Tarn_Control {
public:
    static constexpr int kMinWidth = 48, kMinHeight = 9;

    Tarn_Border(int left, int top, int right, int bottom);
    ~Tarn_Border() override;

    Tarn_Label* TopEdge;
    Tarn_Label* LeftEdge;
    Tarn_Label* RightEdge;
    Tarn_Label* BottomEdge;
};
