#pragma once
// The box of an item's name and effects, shown while the right mouse button is held on an
// inventory item.

#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/Tarn_Control.h"

/// A translucent black box under the mouse with the item's lines in white. Type TARN_NONE.
class Tarn_Inventory_InfoBox : public Tarn_Control {
public:
    static constexpr int kFont = 1;
    static constexpr int kLineHeight = 14;
    static constexpr uint8_t kTranslucency = 120;
    /// Held open under the mouse, it covers every window.
    static constexpr int kLayer = Control_Layers - 1;
    /// The box's corner from the mouse, and its padding around the text.
    static constexpr int kOffsetX = 12, kOffsetY = -2, kPadX = 3, kPadY = 2;

    /// The box of item itemId for the mouse at (mouseX, mouseY). An id outside the item table
    /// has no lines and the box draws nothing.
    Tarn_Inventory_InfoBox(int itemId, int mouseX, int mouseY);
    void Draw() override;
    /// Moves the box with the mouse.
    void Place(int mouseX, int mouseY);

    std::vector<std::string> Lines;
};
