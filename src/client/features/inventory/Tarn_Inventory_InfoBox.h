#pragma once
// The boxes shown at the mouse over an inventory item: its name while hovered, and its name and
// effects while the right mouse button is held on it.

#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/Tarn_Control.h"

namespace inventory {

/// A translucent black box beside the mouse with lines of white text. Type TARN_NONE.
class Tarn_Inventory_TextBox : public Tarn_Control {
public:
    static constexpr int kFont = 1;
    static constexpr int kLineHeight = 14;
    static constexpr uint8_t kTranslucency = 120;
    /// Shown at the mouse, it covers every window.
    static constexpr int kLayer = Control_Layers - 1;
    /// The box's corner from the mouse, and its padding around the text.
    static constexpr int kOffsetX = 12, kOffsetY = -2, kPadX = 3, kPadY = 2;

    /// No lines: the box draws nothing.
    Tarn_Inventory_TextBox(std::vector<std::string> lines, int mouseX, int mouseY);
    void Draw() override;
    /// Moves the box with the mouse.
    void Place(int mouseX, int mouseY);

    std::vector<std::string> Lines;
};

/// The item's name and effects while the right button is held.
class Tarn_Inventory_InfoBox : public Tarn_Inventory_TextBox {
public:
    /// The box of item itemId for the mouse at (mouseX, mouseY). An id outside the item table
    /// has no lines and the box draws nothing.
    Tarn_Inventory_InfoBox(int itemId, int mouseX, int mouseY);
};

/// The hovered stack's name, "name" or "name x amount" when the amount is not 1.
class Tarn_Inventory_ItemName : public Tarn_Inventory_TextBox {
public:
    Tarn_Inventory_ItemName(const std::string& text, int mouseX, int mouseY);
    /// The label's text for a stack.
    static std::string TextFor(int itemId, int64_t amount);
};

}  // namespace inventory
